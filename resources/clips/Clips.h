#pragma once
// The announcement clips compiled in from the build's espeak-ng output (see CMakeLists.txt).

#include <QString>
#include <QUrl>

namespace bramblet::clips {

/// ":/clips/<file>", e.g. clipPath("ten.wav").
QString clipPath(const QString& file);
/// The same as a "qrc:" URL for QSoundEffect.
QUrl clipUrl(const QString& file);

} // namespace bramblet::clips
