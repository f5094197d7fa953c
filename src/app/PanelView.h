#pragma once
// What the application needs from the main panel window. The placeholder panel
// implements it today; the real panel replaces it without touching start-up.

#include "data/Settings.h"

#include <QString>

class QWidget;

namespace bramblet {

/// The panel's title, "Brambletv1.6" (the product name and "v" with the version); a second start
/// looks for it.
inline QString panelTitle() {
    return QStringLiteral("Bramblet") + QStringLiteral("v") + QLatin1String(kProgramVersionText);
}
/// The panel's version label, "V1.6".
inline QString versionLabelText() {
    return QStringLiteral("V") + QLatin1String(kProgramVersionText);
}

class PanelView {
public:
    virtual ~PanelView() = default;
    /// The panel's top-level window (shown, hidden, moved by the application).
    virtual QWidget* window() = 0;
    /// The display style changed (0, 1 or 2).
    virtual void applyStyle(int style) = 0;
    /// Draws the padlock canvas for the lock state (no password: cleared).
    virtual void showLockState(LockState state, bool hasPassword) = 0;
    /// Notes, schedules or anniversaries changed (or the data file was reloaded): today's mark
    /// icon and the calendar display are drawn again from the calendar-mark lists.
    virtual void refreshToday() {}
    /// Brings a panel hidden behind a screen edge back out (the tray icon was clicked).
    virtual void slideOut() {}
};

} // namespace bramblet
