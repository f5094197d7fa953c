#pragma once
// The network-time window's rules: 连接 asks five Daytime servers at once (SNTP when none
// answers), the difference is judged and shown, 校对 sets the clock. The window shows the
// view and forwards its button and its once-a-second timer.

#include "modules/net/Daytime.h"
#include "modules/net/NetSettings.h"
#include "modules/net/Sntp.h"
#include "modules/net/SystemClock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace bramblet::net {

namespace timetext {
inline constexpr const char* kConnect = "连接";
inline constexpr const char* kCorrect = "校对";
inline constexpr const char* kInitial = "请按连接获得原子钟时间。";
inline constexpr const char* kConnecting = "正在连接服务器...";
inline constexpr const char* kConnected = "连接成功！等待下传数据...";
inline constexpr const char* kConnectFailed = "连接服务器失败！请检查...";
inline constexpr const char* kNoTime = "获取服务器时间失败...";
inline constexpr const char* kTimeout = "传送数据超时，请重新连接。";
inline constexpr const char* kPressCorrect = "请按校对按钮校准本机时间";
inline constexpr const char* kExact = "系统时间准确，无须校对。";
inline constexpr const char* kCorrected = "系统时间已被校正！";
inline constexpr const char* kCorrectFailed = "系统时间校正失败！";
inline constexpr const char* kAskingNtp = "原子钟服务器没有回答，正在询问 NTP 服务器...";
inline constexpr const char* kSetting = "正在校正系统时间...";
} // namespace timetext

/// What the window shows.
struct NetworkTimeView {
    QString localTime;  ///< 本地时间标签
    QString serverTime; ///< 服务器时间标签
    QString difference; ///< 时间差标签
    QString status;     ///< 状态标签
    QString caption;    ///< 连接按钮
    bool buttonEnabled = true;
};

/// Date and time text of an instant in the local time zone: "2009/12/7 10:00:01".
QString localDateTimeText(qint64 utcMs);

/// "系统时间走快3秒" / "系统时间走慢75秒" (whole seconds), or with milliseconds "系统时间走快1.234秒".
QString differenceText(qint64 differenceMs, bool milliseconds);

class NetworkTimeSession : public QObject {
    Q_OBJECT
public:
    NetworkTimeSession(const NetSettings& settings, SystemClock& clock, QObject* parent = nullptr);

    void setMonotonicClock(std::function<qint64()> clock);
    /// How long each SNTP server is waited for.
    void setSntpTimeoutMs(int ms) { m_sntp.setTimeoutMs(ms); }

    const NetworkTimeView& view() const { return m_view; }
    /// Local minus server time, once a reply has been judged (0 = exact).
    std::optional<qint64> differenceMs() const { return m_difference; }
    /// A check or a clock setting is running (closing the window only hides it).
    bool busy() const;

    /// 连接按钮, whatever its caption says.
    void press();
    /// 本地时钟, once a second (the window also runs it once when it opens).
    void tick();

signals:
    void changed();
    /// Nothing runs any more.
    void idle();

private:
    void startCheck();
    void askNtp(const QString& daytimeProblem);
    void evaluate(qint64 differenceMs, bool milliseconds, const QString& note);
    void endCheck(const QString& status);
    void correct();
    void update();

    NetSettings m_settings;
    SystemClock& m_clock;
    std::function<qint64()> m_monotonic;
    DaytimeCheck m_daytime;
    SntpQuery m_sntp;
    NetworkTimeView m_view;
    std::optional<qint64> m_start; ///< the watchdog runs while this is set
    std::optional<qint64> m_difference;
    bool m_setting = false;
    QString m_pendingFailure; ///< why the Daytime servers gave no time
};

} // namespace bramblet::net
