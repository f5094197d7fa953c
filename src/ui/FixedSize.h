#pragma once
// Windows whose layout is laid out once: a form of fields and buttons with nothing that would
// use more room. A fixed size keeps them as designed: the window manager offers no maximise,
// and nothing stretches apart.

#include <QWidget>

namespace bramblet {

/// Fixes `window` at its present size, or larger where its layout needs more.
inline void keepFixedSize(QWidget& window) {
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize(); // never sized: as large as its layout asks
    window.setFixedSize(window.size().expandedTo(window.minimumSizeHint()));
}

} // namespace bramblet
