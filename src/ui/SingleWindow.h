#pragma once
// A module window that exists at most once: the command that opens it creates it the first time
// and afterwards brings the open one forward, restored when it was minimised.

#include "ui/WorkingSet.h"

#include <QPointer>
#include <QWidget>

#include <utility>

namespace bramblet {

/// Shows a window, restores it from minimised and puts it in front with the keyboard focus.
inline void presentWindow(QWidget* window) {
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

template <typename Window> class SingleWindow {
public:
    /// The open window, or nullptr.
    Window* opened() const { return m_window.data(); }
    /// The open window, or a new one from `make()` (nullptr when it could not be made), not yet
    /// shown. A new window comes after the working set is trimmed, as module windows do.
    template <typename Make> Window* ensure(Make&& make) {
        if (!m_window) {
            trimWorkingSet();
            m_window = make();
        }
        return m_window.data();
    }
    /// ensure(), then the window brought forward.
    template <typename Make> Window* open(Make&& make) {
        Window* window = ensure(std::forward<Make>(make));
        if (window)
            presentWindow(window);
        return window;
    }

private:
    QPointer<Window> m_window;
};

} // namespace bramblet
