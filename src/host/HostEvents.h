#pragma once
// What happened, for whoever cares: any number of listeners connect to these signals without
// knowing each other or the sender. Connect with the listening window as context object, so the
// connection ends with the window:
//     connect(&ctx.events, &HostEvents::marksChanged, this, &MyWindow::reload);
// Senders emit after the change is complete (stored and the mark lists in step).

#include <QObject>

namespace bramblet {

/// The calendar-mark list that changed.
enum class MarkKind { Notes, Anniversaries, Schedules };

class HostEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    /// Notes, anniversaries or schedules were added, changed or deleted, and
    /// ctx.settings.marks follows the tables. The panel redraws today's mark, the calendar
    /// window its month, open lists re-read what they show.
    void marksChanged(bramblet::MarkKind kind);
    /// A setting the calendar's texts depend on changed (小年, the sexagenary mode, the marks
    /// switch): months are computed again.
    void calendarSettingsChanged();
    /// A restore put another data file in place: the settings and the mark lists are loaded
    /// again, every open view reads it afresh.
    void settingsReloaded();
    /// The login gate unlocked the panel.
    void unlocked();
    /// The panel's clock saw a new date.
    void dayChanged();
};

} // namespace bramblet
