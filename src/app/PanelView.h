#pragma once
// What the application needs from the main panel window. The placeholder panel
// implements it today; the real panel replaces it without touching start-up.

#include "data/Settings.h"

class QWidget;

namespace bramblet {

class PanelView {
public:
    virtual ~PanelView() = default;
    /// The panel's top-level window (shown, hidden, moved by the application).
    virtual QWidget* window() = 0;
    /// The display style changed (0, 1 or 2).
    virtual void applyStyle(int style) = 0;
    /// Draws the padlock canvas for the lock state (no password: cleared).
    virtual void showLockState(LockState state, bool hasPassword) = 0;
};

} // namespace bramblet
