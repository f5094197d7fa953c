/*
 * Runs the reminders while the program is up. runPass loads and plans today's schedules, then
 * delivers them as a tray reminder, a deferred start-up popup and alarm tasks. A one-second timer
 * ticks the alarms, which may add text to the shared popup and play music through the single
 * ReminderMusic. The musicPlaying flag passed in is kept in step with that player by playMusic,
 * stopMusic and the player's failed signal. The tray and popup are replaced or deleted here as
 * plans change.
 */
#include "modules/schedule/ReminderSession.h"
#include "ui/QtText.h"

#include "data/Clock.h"
#include "modules/schedule/CivilTime.h"
#include "modules/schedule/ReminderMusic.h"
#include "modules/schedule/ReminderPopup.h"
#include "modules/schedule/TrayReminder.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <ctime>

namespace bramblet {

namespace {

bool fileExists(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).isFile();
}

} // namespace

std::int64_t secondsSinceBoot() {
    timespec t{};
    // CLOCK_MONOTONIC is used only when the CLOCK_BOOTTIME reading fails.
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0)
        clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec;
}

// The alarms' view of the shared player.
class ReminderSession::Sound : public AlarmSound {
public:
    // A Sound is built for each tick and reaches the session's private player and flag directly.
    explicit Sound(ReminderSession& session) : m_session(session) {}
    bool musicPlaying() const override { return m_session.m_musicPlaying; }
    bool playMusic(const std::string& path) override { return m_session.playMusic(qs(path)); }
    void beep() override { QApplication::beep(); }

private:
    ReminderSession& m_session;
};

ReminderSession::ReminderSession(Database& db, bool& musicPlaying, QObject* parent)
    : QObject(parent), m_db(db), m_musicPlaying(musicPlaying) {
    m_music = new ReminderMusic(this);
    connect(m_music, &ReminderMusic::failed, this, [this] {
        // The shared flag must drop when the player gives up, and the tray is told so that its
        // state matches.
        m_musicPlaying = false;
        if (m_tray)
            m_tray->musicStoppedElsewhere();
    });
    // The default reading pairs civil wall seconds with seconds since boot; setClockReader
    // replaces it.
    m_clock = [] { return AlarmClockReading{civilSeconds(clock().now()), secondsSinceBoot()}; };
    m_alarmTimer = new QTimer(this);
    m_alarmTimer->setObjectName(QStringLiteral("定时时钟"));
    m_alarmTimer->setInterval(1000);
    connect(m_alarmTimer, &QTimer::timeout, this, &ReminderSession::tickAlarms);
    m_startUpTimer = new QTimer(this);
    m_startUpTimer->setObjectName(QStringLiteral("启动提醒时钟"));
    m_startUpTimer->setSingleShot(true);
    connect(m_startUpTimer, &QTimer::timeout, this, &ReminderSession::deliverStartUp);
}

ReminderSession::~ReminderSession() {
    delete m_popup;
    delete m_tray;
}

ReminderPopup* ReminderSession::messageWindow() const {
    return m_popup;
}

TrayReminder* ReminderSession::trayReminder() const {
    return m_tray;
}

void ReminderSession::setClockReader(std::function<AlarmClockReading()> reader) {
    m_clock = std::move(reader);
}

AlarmClockReading ReminderSession::readClock() const {
    return m_clock();
}

bool ReminderSession::playMusic(const QString& path) {
    // The flag takes play()'s result, so a missing file or no sound output leaves it false.
    m_musicPlaying = m_music->play(path);
    return m_musicPlaying;
}

void ReminderSession::stopMusic() {
    m_music->stop();
    m_musicPlaying = false;
}

void ReminderSession::runPass(PassMoment moment) {
    const AlarmClockReading now = readClock();
    const LocalDateTime today = civilTime(now.wall);
    const ReminderPlan plan =
        planReminders(loadRemindingSchedules(m_db), scheduleDayOn({today.year, today.month, today.day}),
                      startOfDay(now.wall), reminderCutoff(moment, now.wall), fileExists);
    const ReminderDelivery delivery = deliveryOf(plan, moment, m_scheduleWindowOpened);

    if (delivery.tray) {
        showTray(qs(delivery.trayMessage), qs(delivery.trayMusic));
        // Tray music starts only when nothing plays, so an alarm's or the start-up music is not
        // cut off.
        if (!m_trayMusic.isEmpty() && !m_musicPlaying)
            playMusic(m_trayMusic);
    } else {
        removeTrayReminder();
        // No tray reminder today: whatever music plays stops, an alarm's too.
        stopMusic();
    }

    if (delivery.startUp) {
        m_startMessage = qs(delivery.startMessage);
        m_startMusic = qs(delivery.startMusic);
        // The single-shot timer defers the popup to the event loop, and stopMessageWindow can
        // still cancel it.
        m_startUpTimer->start(1);
    }

    // The timer starts only when there are rows; tickAlarms stops it once none remain.
    m_alarms.setScheduleTasks(plan.timeReminders, now);
    if (m_alarms.rowCount() > 0)
        m_alarmTimer->start();
    emit alarmsChanged();
}

void ReminderSession::dayChanged() {
    // Ticking first lets alarms still pending fire before the pass hands over the new day's tasks.
    tickAlarms();
    runPass(PassMoment::DayChanged);
}

void ReminderSession::showTray(const QString& message, const QString& music) {
    // The same message and music keep the current tray, so a repeated pass does not rebuild it.
    if (m_tray && message == m_trayMessage && music == m_trayMusic)
        return;
    delete m_tray;
    m_trayMessage = message;
    m_trayMusic = music;
    // The tray's play and stop callbacks go through the session, so the shared flag stays correct.
    m_tray = new TrayReminder(message, music,
                              {[this] { return playMusic(m_trayMusic); }, [this] { stopMusic(); }}, this);
}

void ReminderSession::removeTrayReminder() {
    if (!m_tray)
        return;
    delete m_tray; // its icon goes with it
    m_trayMessage.clear();
    m_trayMusic.clear();
}

void ReminderSession::deliverStartUp() {
    // Start-up music does not interrupt music that is already playing.
    if (!m_musicPlaying && !m_startMusic.isEmpty())
        playMusic(m_startMusic);
    showMessage(m_startMessage);
    emit startUpReminderShown();
}

void ReminderSession::showMessage(const QString& text) {
    // A popup that is rising or standing gets the text appended. One that is sliding out is left
    // alone, and a new popup is made.
    if (m_popup && !m_popup->isDismissing()) {
        m_popup->addText(text);
        return;
    }
    m_popup = new ReminderPopup(text, m_popupStepMs);
    connect(m_popup, &ReminderPopup::dismissed, this, &ReminderSession::messageWindowGone);
    m_popup->show();
}

void ReminderSession::messageWindowGone() {
    // Closing the message window silences any reminder music, the tray's included, so the tray is
    // told.
    stopMusic();
    if (m_tray)
        m_tray->musicStoppedElsewhere();
}

void ReminderSession::stopMessageWindow() {
    m_startUpTimer->stop();
    if (m_popup) {
        // Disconnecting first means this popup can no longer reach messageWindowGone.
        m_popup->disconnect(this);
        delete m_popup;
    }
    stopMusic();
}

void ReminderSession::tickAlarms() {
    // An empty list stops the timer here, so runPass and alarmsEdited only ever need to start it.
    if (m_alarms.rowCount() == 0) {
        m_alarmTimer->stop();
        return;
    }
    Sound sound(*this);
    const AlarmTickOutcome outcome = m_alarms.tick(readClock(), sound);
    // Text returned by a tick joins the current message window or opens a new one.
    if (!outcome.popupText.empty())
        showMessage(qs(outcome.popupText));
    emit alarmsChanged();
}

void ReminderSession::alarmsEdited() {
    if (m_alarms.rowCount() > 0)
        m_alarmTimer->start();
    emit alarmsChanged();
}

void ReminderSession::dropAllAlarms() {
    m_alarms.clear();
    m_alarmTimer->stop();
    emit alarmsChanged();
}

} // namespace bramblet
