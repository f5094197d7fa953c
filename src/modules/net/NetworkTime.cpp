/*
 * Runs one network time check and an optional clock correction, keeping the window's display state
 * in m_view. It emits changed() on each update and idle() on each return to rest. press starts a
 * check or, once a difference is shown, corrects the clock. A check asks the Daytime servers first
 * and falls back to SNTP when none connects, replies or answers within the watchdog time. Both
 * answers end in evaluate, which stores system time minus server time. tick must be called
 * regularly, because it refreshes the shown times and runs the watchdog.
 */
#include "modules/net/NetworkTime.h"

#include "modules/net/HttpFetch.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace bramblet::net {
namespace {

// The watchdog limit for the Daytime stage, measured with the monotonic clock from startCheck.
constexpr qint64 kWatchdogMs = 10000;
/// A difference below this counts as exact.
constexpr qint64 kExactBelowMs = 2100;

// Decodes the UTF-8 status texts of timetext.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// QDateTime gives the local time for the UTC milliseconds; the date uses the Chinese (China) short
// format and the time is always 24-hour HH:mm:ss.
QString localDateTimeText(qint64 utcMs) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(utcMs);
    return QLocale(QLocale::Chinese, QLocale::China).toString(at.date(), QLocale::ShortFormat) +
           QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm:ss"));
}

// A positive difference means the system clock is ahead. For example, -3500 ms gives
// "系统时间走慢3.500秒" with milliseconds and "系统时间走慢3秒" without, since whole seconds are truncated.
QString differenceText(qint64 differenceMs, bool milliseconds) {
    const qint64 magnitude = std::abs(differenceMs);
    const QString amount = milliseconds ? QString::number(magnitude / 1000.0, 'f', 3)
                                        : QString::number(magnitude / 1000);
    return (differenceMs >= 0 ? QStringLiteral("系统时间走快") : QStringLiteral("系统时间走慢")) + amount +
           QStringLiteral("秒");
}

// Both checks read the wall clock through the SystemClock; the Daytime check's monotonic lambda
// reads m_monotonic each time it is called, so it follows setMonotonicClock.
NetworkTimeSession::NetworkTimeSession(const NetSettings& settings, SystemClock& clock, QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock),
      m_daytime([&clock] { return clock.nowUtcMs(); }, [this] { return m_monotonic(); }),
      m_sntp([&clock] { return clock.nowUtcMs(); }) {
    m_monotonic = steadyMilliseconds();
    m_view.caption = text(timetext::kConnect);
    m_view.status = text(timetext::kInitial);
    connect(&m_daytime, &DaytimeCheck::connectionResult, this, [this](bool connected) {
        if (connected) {
            m_view.status = text(timetext::kConnected);
            update();
        } else {
            askNtp(text(timetext::kConnectFailed));
        }
    });
    // Daytime answers in whole seconds, so this difference is shown without milliseconds.
    connect(&m_daytime, &DaytimeCheck::replied, this,
            [this](qint64 seconds) { evaluate(seconds * 1000, false, {}); });
    connect(&m_daytime, &DaytimeCheck::noReply, this, [this] { askNtp(text(timetext::kNoTime)); });
    // evaluate takes system time minus server time, so the measured offset enters negated; the
    // note names the server and the round-trip delay rounded to whole milliseconds.
    connect(&m_sntp, &SntpQuery::measured, this, [this](const QString& server, const SntpMeasurement& m) {
        evaluate(-std::llround(m.offsetMs), true,
                 QStringLiteral("（NTP 服务器 ") + server + QStringLiteral("，往返延迟 ") +
                     QString::number(std::llround(m.delayMs)) + QStringLiteral(" 毫秒）"));
    });
    // The message joins the Daytime problem saved by askNtp with SNTP's own.
    connect(&m_sntp, &SntpQuery::failed, this, [this](const QString& problem) {
        endCheck(m_pendingFailure + QStringLiteral("\nNTP：") + problem);
    });
    // Only a correction started by correct() is answered. Afterwards the view returns to the
    // connect state and the stored difference is dropped, so a new check is needed before the next
    // correction.
    connect(&m_clock, &SystemClock::setFinished, this, [this](bool ok, const QString& reason) {
        if (!m_setting)
            return;
        m_setting = false;
        m_view.status = ok ? text(timetext::kCorrected) : text(timetext::kCorrectFailed) + QLatin1Char('\n') + reason;
        m_view.caption = text(timetext::kConnect);
        m_view.difference.clear();
        m_view.serverTime = QStringLiteral(" ");
        m_view.buttonEnabled = true;
        m_difference.reset();
        update();
        emit idle();
    });
}

void NetworkTimeSession::setMonotonicClock(std::function<qint64()> clock) {
    m_monotonic = std::move(clock);
}

// True while either query or a correction runs.
bool NetworkTimeSession::busy() const {
    return m_daytime.isRunning() || m_sntp.isRunning() || m_setting;
}

void NetworkTimeSession::update() {
    emit changed();
}

// Ignored while the button is disabled; the caption decides whether a press corrects the clock or
// starts a check.
void NetworkTimeSession::press() {
    if (!m_view.buttonEnabled)
        return;
    if (m_view.caption == text(timetext::kCorrect))
        correct();
    else
        startCheck();
}

void NetworkTimeSession::startCheck() {
    m_view.status = text(timetext::kConnecting);
    m_view.buttonEnabled = false;
    m_view.difference.clear();
    // Starts the watchdog that tick checks.
    m_start = m_monotonic();
    m_difference.reset();
    update();
    m_daytime.start(m_settings.daytimeServers);
}

// Stops the Daytime check before SNTP starts and keeps its problem text for the message in case
// SNTP fails too; with no SNTP servers the check ends at once with that text.
void NetworkTimeSession::askNtp(const QString& daytimeProblem) {
    m_daytime.abandon();
    m_pendingFailure = daytimeProblem;
    if (m_settings.sntpServers.isEmpty()) {
        endCheck(daytimeProblem);
        return;
    }
    m_start.reset(); // each NTP server has its own time limit
    m_view.status = text(timetext::kAskingNtp);
    update();
    m_sntp.start(m_settings.sntpServers);
}

// Clears the watchdog, abandons both queries, shows the status and re-enables the button.
void NetworkTimeSession::endCheck(const QString& status) {
    m_start.reset();
    m_daytime.abandon();
    m_sntp.abandon();
    m_view.status = status;
    m_view.buttonEnabled = true;
    update();
    emit idle();
}

// For example, a difference of 1500 ms counts as 0 and shows as exact. A difference of 3500 ms
// shows the server time as now minus 3.5 s, switches the caption to correct, and keeps 3500 for
// correct().
void NetworkTimeSession::evaluate(qint64 differenceMs, bool milliseconds, const QString& note) {
    m_start.reset();
    m_daytime.abandon();
    m_sntp.abandon();
    m_view.buttonEnabled = true;
    if (std::abs(differenceMs) < kExactBelowMs)
        differenceMs = 0;
    m_difference = differenceMs;
    const QString suffix = note.isEmpty() ? QString() : QLatin1Char('\n') + note;
    if (differenceMs == 0) {
        m_view.status = text(timetext::kExact) + suffix;
        m_view.serverTime = QStringLiteral(" ");
        m_view.caption = text(timetext::kConnect);
    } else {
        m_view.serverTime = localDateTimeText(m_clock.nowUtcMs() - differenceMs);
        m_view.status = text(timetext::kPressCorrect) + suffix;
        m_view.caption = text(timetext::kCorrect);
        m_view.difference = differenceText(differenceMs, milliseconds);
    }
    update();
    emit idle();
}

// Does nothing without a stored difference. For example, with a difference of 3500 (system 3.5 s
// ahead) the clock is set to now - 3500, and the outcome comes back through setFinished.
void NetworkTimeSession::correct() {
    if (!m_difference)
        return;
    m_setting = true;
    m_view.buttonEnabled = false;
    m_view.status = text(timetext::kSetting);
    update();
    m_clock.setTime(m_clock.nowUtcMs() - *m_difference);
}

// While a difference awaits correction, the shown server time keeps moving with the local clock.
// The watchdog runs only while m_start is set, from startCheck until the Daytime stage ends.
void NetworkTimeSession::tick() {
    const qint64 now = m_clock.nowUtcMs();
    m_view.localTime = localDateTimeText(now);
    if (m_view.caption == text(timetext::kCorrect) && m_difference)
        m_view.serverTime = localDateTimeText(now - *m_difference);
    if (m_start && m_monotonic() - *m_start > kWatchdogMs) {
        m_start.reset();
        askNtp(text(timetext::kTimeout));
        return;
    }
    update();
}

} // namespace bramblet::net
