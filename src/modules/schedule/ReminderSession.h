#pragma once
// The running reminders of one program run: the shared reminder player and its music flag, the
// tray reminder, the message window, the alarm list with its once-a-second step, and the reminder
// pass that fills them from today's schedules.

#include "modules/schedule/AlarmTimers.h"
#include "modules/schedule/ReminderPass.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QTimer;

namespace bramblet {

class Database;
class ReminderMusic;
class ReminderPopup;
class TrayReminder;

class ReminderSession : public QObject {
    Q_OBJECT
public:
    /// `musicPlaying` is the program's flag, set while reminder or alarm music plays.
    ReminderSession(Database& db, bool& musicPlaying, QObject* parent = nullptr);
    ~ReminderSession() override;

    /// The clocks the alarms read each second (tests set their own).
    void setClockReader(std::function<AlarmClockReading()> reader);
    AlarmClockReading readClock() const;

    // ---- The shared player ---------------------------------------------------------------
    ReminderMusic& music() { return *m_music; }
    /// Plays `path` looping and sets the music flag from the result.
    bool playMusic(const QString& path);
    /// Stops the player and clears the music flag.
    void stopMusic();
    bool musicPlaying() const { return m_musicPlaying; }

    // ---- The reminder pass ---------------------------------------------------------------
    void runPass(PassMoment moment);
    /// The schedule window was opened in this run: closing it never shows the start-up window.
    void scheduleWindowOpened() { m_scheduleWindowOpened = true; }
    /// The date changed while the program ran: due alarms fire first, then the new day's pass.
    void dayChanged();

    // ---- The pop-ups ---------------------------------------------------------------------
    /// Shows the message window with `text`, or adds the text to the one already showing.
    void showMessage(const QString& text);
    ReminderPopup* messageWindow() const;
    TrayReminder* trayReminder() const;
    /// "退出图标" from outside (a restore, the end of the program).
    void removeTrayReminder();
    /// A restore: the message window goes at once and its music stops.
    void stopMessageWindow();
    /// How fast the message window moves (tests make it quick).
    void setMessageWindowStep(int ms) { m_popupStepMs = ms; }

    // ---- The alarms ----------------------------------------------------------------------
    AlarmList& alarms() { return m_alarms; }
    /// One step of the once-a-second alarm timer.
    void tickAlarms();
    /// The alarm window added or removed alarms: the step runs while there are any.
    void alarmsEdited();
    /// Drops every alarm (a restore).
    void dropAllAlarms();

signals:
    /// The alarm rows changed (added, counted down, fired, dropped).
    void alarmsChanged();
    /// The start-up reminder window was shown.
    void startUpReminderShown();

private:
    class Sound;
    void deliverStartUp();
    void messageWindowGone();
    void showTray(const QString& message, const QString& music);

    Database& m_db;
    bool& m_musicPlaying;
    ReminderMusic* m_music = nullptr;
    AlarmList m_alarms;
    QTimer* m_alarmTimer = nullptr;
    QTimer* m_startUpTimer = nullptr;
    std::function<AlarmClockReading()> m_clock;
    QPointer<ReminderPopup> m_popup;
    QPointer<TrayReminder> m_tray;
    QString m_trayMessage;
    QString m_trayMusic;
    QString m_startMessage;
    QString m_startMusic;
    bool m_scheduleWindowOpened = false;
    int m_popupStepMs = 10;
};

/// Seconds since boot, counting suspend: the alarms' measure of real time.
std::int64_t secondsSinceBoot();

} // namespace bramblet
