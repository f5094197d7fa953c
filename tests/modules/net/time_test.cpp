// Network time: the NIST reply, the five Daytime clients against loopback servers with the
// difference rules and texts, SNTP against a real chronyd and a fake that answers wrongly,
// and setting the clock through a fake (tests never touch the real clock).

#include "FakeServers.h"
#include "modules/net/NetworkTime.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace bramblet::net {
namespace {

using test::FakeLineServer;
using test::u;
using test::waitUntil;

// Parses an ISO text with a zone suffix into Unix milliseconds.
qint64 utcMs(const char* isoUtc) {
    return QDateTime::fromString(QString::fromLatin1(isoUtc), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

/// The NIST reply of 7 December 2009, 02:00:00 UTC.
const QByteArray kNistReply = "\n55172 09-12-07 02:00:00 00 0 0  50.0 UTC(NIST) * \n";

// Replaces the real clock. `succeed` and `reason` choose the reported outcome, and a reason is
// sent only on failure.
class FakeSystemClock : public SystemClock {
public:
    qint64 now = 0;
    QList<qint64> setTo;
    bool succeed = true;
    QString reason;
    qint64 nowUtcMs() const override { return now; }
    void setTime(qint64 ms) override {
        setTo << ms;
        // singleShot(0) delays setFinished to the next event-loop turn, as a real clock change
        // would.
        QTimer::singleShot(0, this, [this] { emit setFinished(succeed, succeed ? QString() : reason); });
    }
};

TEST(DaytimeReply, NistFormatGivesTheServerInstant) {
    // The second argument moves the result: with 1400 the instant is 02:00:01 UTC, 10:00:01 in
    // Asia/Shanghai; with 1600 it is 02:00:02.
    const std::optional<qint64> at = daytimeServerInstant(kNistReply, 1400);
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, utcMs("2009-12-07T02:00:01Z"));
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(*at, QTimeZone("Asia/Shanghai")).toString("yyyy-MM-dd HH:mm:ss"),
              "2009-12-07 10:00:01");
    EXPECT_EQ(daytimeServerInstant(kNistReply, 1600), utcMs("2009-12-07T02:00:02Z"));
    // Rejected replies: empty text, too few fields, month 13, hour 25, a four-digit year, and
    // non-text bytes.
    for (const char* garbage : {"", "hello world", "55172 09-12 02:00:00", "55172 09-13-07 02:00:00 x",
                                "55172 09-12-07 25:61:00 x", "55172 2009-12-07 02:00:00 x", "\x01\x02 \xff-\xfe-\xfd x"})
        EXPECT_FALSE(daytimeServerInstant(garbage, 0)) << garbage;
}

class NetworkTimeTest : public ::testing::Test {
protected:
    // Every session shares m_clock. Its elapsed-time clock reads m_monotonic so tests move time by
    // hand. A 300 SNTP timeout keeps unanswered queries short, and each idle signal is counted.
    std::unique_ptr<NetworkTimeSession> session(const QStringList& daytime, const QStringList& sntp = {}) {
        NetSettings s = NetSettings::defaults();
        s.daytimeServers = daytime;
        s.sntpServers = sntp;
        auto t = std::make_unique<NetworkTimeSession>(s, m_clock);
        t->setMonotonicClock([this] { return m_monotonic; });
        t->setSntpTimeoutMs(300);
        QObject::connect(t.get(), &NetworkTimeSession::idle, [this] { ++m_idle; });
        return t;
    }
    /// Presses 连接 and lets the reply arrive 1.4 s later on the elapsed-time clock.
    void check(NetworkTimeSession& t) {
        // Reset before pressing, so the wait below ends on this press's idle and not an earlier
        // one.
        m_idle = 0;
        t.press();
        // Moved before the reply can arrive, so the elapsed time measured for the exchange is
        // 1400.
        m_monotonic += 1400;
        ASSERT_TRUE(waitUntil([&] { return m_idle > 0; }, 8000));
    }

    FakeSystemClock m_clock;
    qint64 m_monotonic = 50000;
    int m_idle = 0;
};

// Whole seconds of the difference decide the result. 2900 truncates to 2 and counts as exact; 3000
// reads "走快3秒"; -75000 reads "走慢75秒". Only when correction is offered is the server time shown;
// otherwise serverTime is a single space.
TEST_F(NetworkTimeTest, DifferenceRulesAndTexts) {
    FakeLineServer nist({kNistReply});
    const qint64 server = utcMs("2009-12-07T02:00:01Z");
    struct Case {
        const char* name;
        qint64 localMinusServerMs;
        const char* status;
        const char* difference;
        const char* caption;
    };
    const Case cases[] = {
        {"on time", 0, "系统时间准确，无须校对。", "", "连接"},
        {"2 s ahead is exact", 2000, "系统时间准确，无须校对。", "", "连接"},
        {"2.9 s ahead reads as 2 whole seconds", 2900, "系统时间准确，无须校对。", "", "连接"},
        {"3 s ahead", 3000, "请按校对按钮校准本机时间", "系统时间走快3秒", "校对"},
        {"75 s behind", -75000, "请按校对按钮校准本机时间", "系统时间走慢75秒", "校对"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_clock.now = server + c.localMinusServerMs;
        auto t = session({nist.host()});
        // A tick before any press leaves the opening texts.
        t->tick();
        EXPECT_EQ(t->view().status, u("请按连接获得原子钟时间。"));
        EXPECT_EQ(t->view().caption, u("连接"));
        t->press();
        EXPECT_EQ(t->view().status, u("正在连接服务器..."));
        EXPECT_FALSE(t->view().buttonEnabled);
        m_monotonic += 1400;
        ASSERT_TRUE(waitUntil([&] { return t->view().buttonEnabled; }));
        EXPECT_EQ(t->view().status, u(c.status));
        EXPECT_EQ(t->view().difference, u(c.difference));
        EXPECT_EQ(t->view().caption, u(c.caption));
        if (t->view().caption == u("连接"))
            EXPECT_EQ(t->view().serverTime, " ");
        else
            EXPECT_EQ(t->view().serverTime, localDateTimeText(server + (m_clock.now - server) % 1000));
    }

    // The shown server time follows the local clock. Five seconds after the measurement it reads
    // 10:00:06, and 校对 sets the server instant plus those 5000 ms.
    SCOPED_TRACE("校对 some seconds later sets the server time plus those seconds");
    m_clock.now = server - 75000;
    auto t = session({nist.host()});
    check(*t);
    m_clock.now += 5000;
    t->tick();
    EXPECT_EQ(t->view().serverTime, u("2009/12/7 10:00:06"));
    t->press();
    EXPECT_FALSE(t->view().buttonEnabled);
    ASSERT_TRUE(waitUntil([&] { return t->view().buttonEnabled; }));
    EXPECT_EQ(m_clock.setTo, (QList<qint64>{server + 5000}));
    EXPECT_EQ(t->view().status, u("系统时间已被校正！"));
    EXPECT_EQ(t->view().caption, u("连接"));
    EXPECT_EQ(t->view().difference, "");
    EXPECT_EQ(t->view().serverTime, " ");

    // A failing clock adds its reason on a new line after "系统时间校正失败！".
    m_clock.succeed = false;
    m_clock.reason = u("没有修改系统时间的权限，请以管理员身份校对。");
    check(*t);
    t->press();
    ASSERT_TRUE(waitUntil([&] { return t->view().buttonEnabled; }));
    EXPECT_EQ(t->view().status, u("系统时间校正失败！\n没有修改系统时间的权限，请以管理员身份校对。"));
    EXPECT_EQ(t->view().caption, u("连接"));
}

TEST_F(NetworkTimeTest, FiveServersAtOnceAndTheirFaults) {
    m_clock.now = utcMs("2009-12-07T02:00:11Z");
    const QString refused = QStringLiteral("127.0.0.1:") + QString::number(test::refusingPort());
    FakeLineServer nist({kNistReply});
    // The reply arrives in three pieces and must be put back together before parsing.
    FakeLineServer split({"\n551", "72 09-12-07 02:", "00:00 00 0 0  50.0 UTC(NIST) * \n"}, 20);
    FakeLineServer garbage({"HELLO THERE\r\n"});
    FakeLineServer silent({}, 0, false);
    FakeLineServer sixth({kNistReply});

    {
        SCOPED_TRACE("four refuse, the fifth answers");
        // A text that is no address fails like a refusal. The one answer, 02:00:01 against a local
        // 02:00:11, gives "走快10秒".
        auto t = session({refused, refused, u("not an address"), refused, nist.host()});
        check(*t);
        EXPECT_EQ(t->view().difference, u("系统时间走快10秒"));
    }
    {
        SCOPED_TRACE("a reply split over several reads");
        auto t = session({split.host()});
        check(*t);
        EXPECT_EQ(t->view().difference, u("系统时间走快10秒"));
    }
    {
        SCOPED_TRACE("only the first five are asked, all at once");
        // Only the first five entries are tried, all started together. The silent and garbage
        // servers each see one connection while split's answer wins, and the sixth is never
        // contacted.
        auto t = session({silent.host(), garbage.host(), refused, split.host(), refused, sixth.host()});
        check(*t);
        EXPECT_EQ(t->view().difference, u("系统时间走快10秒"));
        EXPECT_EQ(silent.connections(), 1);
        EXPECT_EQ(garbage.connections(), 1);
        EXPECT_EQ(sixth.connections(), 0);
    }
    struct Failure {
        const char* name;
        QStringList servers;
        const char* status;
    };
    // No server reached, or an empty list, gives the connection failure. Only unreadable replies
    // gives "获取服务器时间失败". These sessions have no SNTP servers to fall back on.
    const Failure failures[] = {
        {"every server refuses", {refused, refused, refused}, "连接服务器失败！请检查..."},
        {"garbage only", {garbage.host(), refused}, "获取服务器时间失败..."},
        {"no servers", {}, "连接服务器失败！请检查..."},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        auto t = session(f.servers);
        check(*t);
        EXPECT_EQ(t->view().status, u(f.status));
        EXPECT_EQ(t->view().caption, u("连接"));
        EXPECT_TRUE(t->view().buttonEnabled);
        EXPECT_FALSE(t->busy());
    }
    {
        // The watchdog needs strictly more than 10000 after connecting. At exactly 10000 the
        // session is still busy; one more ends it with the timeout text.
        SCOPED_TRACE("connected but silent: the watchdog after 10 s");
        auto t = session({silent.host()});
        t->press();
        ASSERT_TRUE(waitUntil([&] { return t->view().status == u("连接成功！等待下传数据..."); }));
        EXPECT_TRUE(t->busy());
        m_monotonic += 10000;
        t->tick();
        EXPECT_FALSE(t->view().buttonEnabled);
        m_monotonic += 1;
        t->tick();
        EXPECT_EQ(t->view().status, u("传送数据超时，请重新连接。"));
        EXPECT_TRUE(t->view().buttonEnabled);
        EXPECT_FALSE(t->busy());
    }
}

/// A fake SNTP server answering each request through `script`.
class FakeSntpServer {
public:
    // Binds an ephemeral loopback port. Each readyRead drains every pending datagram. Every
    // request is counted, and an empty script result sends nothing, which makes a silent server.
    explicit FakeSntpServer(std::function<QByteArray(const QByteArray&)> script) : m_script(std::move(script)) {
        m_socket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] {
            while (m_socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = m_socket.receiveDatagram();
                ++requests;
                const QByteArray reply = m_script(d.data());
                if (!reply.isEmpty())
                    m_socket.writeDatagram(reply, d.senderAddress(), d.senderPort());
            }
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(m_socket.localPort()); }
    int requests = 0;

private:
    QUdpSocket m_socket;
    std::function<QByteArray(const QByteArray&)> m_script;
};

void putTimestamp(QByteArray& p, int at, qint64 unixMs) {
    // Stores the 64-bit timestamp most significant byte first: the loop fills from the last byte
    // back, shifting 8 bits each time.
    quint64 v = ntpTimestampFromUnixMs(unixMs);
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[at + i] = static_cast<char>(v & 0xff);
}

/// A server reply to `request`: received at t2, sent at t3 (Unix ms).
QByteArray serverReply(const QByteArray& request, qint64 t2, qint64 t3, int first = 0x24, int stratum = 2,
                       const QByteArray& refId = "GPS\0") {
    // A 48-byte reply. Byte 0 is `first` and byte 1 the stratum. The reference id goes at 12. The
    // request's transmit time at 40 is echoed at 24 as the origin. t2 and t3 go at 32 and 40.
    QByteArray p(48, '\0');
    p[0] = static_cast<char>(first);
    p[1] = static_cast<char>(stratum);
    p.replace(12, 4, refId.leftJustified(4, '\0', true));
    p.replace(24, 8, request.mid(40, 8));
    putTimestamp(p, 32, t2);
    putTimestamp(p, 40, t3);
    return p;
}

TEST(SntpReply, OffsetDelayAndRefusals) {
    const qint64 t1 = utcMs("2024-05-01T08:00:00.000Z");
    const QByteArray request = sntpRequest(t1, 0xbeef);
    EXPECT_EQ(static_cast<unsigned char>(request.at(0)), 0x23);
    EXPECT_EQ(request.size(), 48);

    // Offset is ((t2-t1)+(t3-t4))/2 = (1510+1490)/2 = 1500, and delay is (t4-t1)-(t3-t2) = 30-10 =
    // 20.
    const SntpMeasurement good = evaluateSntpReply(request, t1, serverReply(request, t1 + 1510, t1 + 1520), t1 + 30);
    ASSERT_TRUE(good.ok) << good.problem.toStdString();
    EXPECT_NEAR(good.offsetMs, 1500.0, 0.01);
    EXPECT_NEAR(good.delayMs, 20.0, 0.01);

    // Behind: (-2993 + (-2992-13))/2 = -2999 offset and 13-1 = 12 delay.
    const SntpMeasurement behind = evaluateSntpReply(request, t1, serverReply(request, t1 - 2993, t1 - 2992), t1 + 13);
    ASSERT_TRUE(behind.ok);
    EXPECT_NEAR(behind.offsetMs, -2999.0, 0.01);
    EXPECT_NEAR(behind.delayMs, 12.0, 0.01);

    QByteArray otherOrigin = serverReply(request, t1 + 5, t1 + 6);
    // Flipping the last byte of the echoed origin makes the reply not answer this request.
    otherOrigin[31] = static_cast<char>(otherOrigin[31] ^ 1);
    QByteArray noTransmit = serverReply(request, t1 + 5, t1 + 6);
    noTransmit.replace(40, 8, QByteArray(8, '\0'));
    struct Case {
        const char* name;
        QByteArray reply;
        const char* kiss;
    };
    // Every refusal sets a problem text. Only stratum 0 with a code in the reference id fills
    // kissCode. 0x23 as first byte is a client's packet, 0xe4 unsynchronised, stratum 16 and 47
    // bytes are refused too.
    const Case refused[] = {
        {"kiss-of-death RATE", serverReply(request, 0, 0, 0x24, 0, "RATE"), "RATE"},
        {"kiss-of-death DENY", serverReply(request, 0, 0, 0xe4, 0, "DENY"), "DENY"},
        {"unsynchronised", serverReply(request, t1 + 5, t1 + 6, 0xe4, 2), ""},
        {"stratum 16", serverReply(request, t1 + 5, t1 + 6, 0x24, 16), ""},
        {"a client's packet", serverReply(request, t1 + 5, t1 + 6, 0x23, 2), ""},
        {"not our request", otherOrigin, ""},
        {"no transmit time", noTransmit, ""},
        {"short", serverReply(request, t1 + 5, t1 + 6).left(47), ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const SntpMeasurement m = evaluateSntpReply(request, t1, c.reply, t1 + 10);
        EXPECT_FALSE(m.ok);
        EXPECT_FALSE(m.problem.isEmpty());
        EXPECT_EQ(m.kissCode, QString::fromLatin1(c.kiss));
    }
    // Timestamps after the NTP era rolls over (2036) still convert.
    const qint64 late = utcMs("2040-01-01T00:00:00.250Z");
    EXPECT_NEAR(unixMsFromNtpTimestamp(ntpTimestampFromUnixMs(late)), static_cast<double>(late), 0.01);
}

TEST_F(NetworkTimeTest, SntpWhenNoDaytimeServerAnswers) {
    m_clock.now = utcMs("2024-05-01T08:00:00.000Z");
    FakeSntpServer kiss([](const QByteArray& r) { return serverReply(r, 0, 0, 0x24, 0, "RATE"); });
    FakeSntpServer silent([](const QByteArray&) { return QByteArray(); });
    // Three seconds and a quarter ahead of our clock (which stands still here).
    FakeSntpServer ahead([this](const QByteArray& r) { return serverReply(r, m_clock.now + 3250, m_clock.now + 3250); });
    const QString refused = QStringLiteral("127.0.0.1:") + QString::number(test::refusingPort());

    // Daytime fails, so the SNTP servers are asked. The kiss and silent servers are each asked
    // once before the third answers. The difference is shown to the millisecond, "走慢3.250秒",
    // because local is behind.
    auto t = session({refused}, {kiss.host(), silent.host(), ahead.host()});
    check(*t);
    EXPECT_EQ(kiss.requests, 1);
    EXPECT_EQ(silent.requests, 1);
    EXPECT_EQ(t->view().caption, u("校对"));
    EXPECT_EQ(t->view().difference, u("系统时间走慢3.250秒"));
    EXPECT_EQ(t->view().status, u("请按校对按钮校准本机时间\n（NTP 服务器 ") + ahead.host() + u("，往返延迟 0 毫秒）"));
    EXPECT_EQ(t->differenceMs(), -3250);

    // With only the refusing server the status appends the kiss code after the connection failure.
    auto failing = session({refused}, {kiss.host()});
    check(*failing);
    EXPECT_EQ(failing->view().status, u("连接服务器失败！请检查...\nNTP：服务器拒绝了请求（RATE）"));
    EXPECT_TRUE(failing->view().buttonEnabled);
}

/// chronyd serving time on a loopback port, from a configuration of its own; it never
/// touches the system clock (-x) and ends with the test.
class Chronyd {
public:
    Chronyd() {
        const QString chronyd = QStandardPaths::findExecutable(QStringLiteral("chronyd"), {"/usr/sbin", "/usr/bin", "/sbin"});
        if (chronyd.isEmpty()) {
            m_problem = "chronyd is not installed (package chrony)";
            return;
        }
        // refusingPort serves here as a free loopback port for chronyd to take.
        m_port = test::refusingPort();
        const QString dir = QString::fromStdString(m_dir.path());
        // The configuration serves only loopback, at stratum 8, which the test expects back, with
        // pid and drift files in the temporary directory.
        const std::string conf = "port " + std::to_string(m_port) +
                                 "\nbindaddress 127.0.0.1\nallow 127.0.0.1\nlocal stratum 8\ncmdport 0\n"
                                 "pidfile " + m_dir.file("chronyd.pid") + "\ndriftfile " + m_dir.file("drift") + "\n";
        test::writeAll(m_dir.file("chrony.conf"), conf);
        QStringList args{"-f", dir + "/chrony.conf", "-d", "-x"};
        // Running as root needs "-u root" passed explicitly.
        if (::geteuid() == 0)
            args << "-u" << "root";
        m_process.start(chronyd, args);
        if (!m_process.waitForStarted(3000))
            m_problem = "chronyd did not start";
    }
    ~Chronyd() {
        // terminate first, kill if it has not ended within 3000, then wait for the process to be
        // gone.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
    /// Empty when it runs; otherwise why not (with its own output).
    QString problem() {
        // Notices a process that has ended since starting and keeps its standard error as the
        // reason.
        if (m_problem.isEmpty() && m_process.state() == QProcess::NotRunning)
            m_problem = "chronyd ended: " + QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_problem;
    }
    QString host() const { return QStringLiteral("127.0.0.1:") + QString::number(m_port); }

private:
    test::TempDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_problem;
};

TEST(SntpChronyd, MeasuresARealServerToTheMillisecond) {
    Chronyd chronyd;
    // Without chronyd, or if it exits, the test is skipped rather than failed.
    if (!chronyd.problem().isEmpty())
        GTEST_SKIP() << chronyd.problem().toStdString();
    // The query reads the real wall clock, so both ends share one clock.
    SntpQuery query([] { return QDateTime::currentMSecsSinceEpoch(); });
    query.setTimeoutMs(500);
    std::optional<SntpMeasurement> got;
    QString failure;
    QObject::connect(&query, &SntpQuery::measured, [&](const QString&, const SntpMeasurement& m) { got = m; });
    QObject::connect(&query, &SntpQuery::failed, [&](const QString& p) { failure = p; });
    // chronyd needs a moment before it answers; ask until it does.
    for (int attempt = 0; attempt < 20 && !got; ++attempt) {
        failure.clear();
        query.start({chronyd.host()});
        ASSERT_TRUE(waitUntil([&] { return got.has_value() || !failure.isEmpty(); }, 3000));
        if (!chronyd.problem().isEmpty())
            GTEST_SKIP() << chronyd.problem().toStdString();
    }
    ASSERT_TRUE(got) << failure.toStdString();
    EXPECT_EQ(got->stratum, 8);
    // The same machine's clock on both ends: the offset is the measuring error.
    EXPECT_LT(std::abs(got->offsetMs), 50.0);
    EXPECT_GE(got->delayMs, 0.0);
    EXPECT_LT(got->delayMs, 200.0);
}

// RealSystemClock first calls the privileged setter with a timespec. A nonzero error such as EPERM
// falls back to the command. Its standard error picks the reason: automatic synchronisation maps
// to "自动时间同步", authentication to "权限", anything else is passed through.
TEST(RealSystemClock, FallsBackToTimedatectlAndExplainsItsRefusal) {
    test::TempDir dir;
    const std::string script = dir.file("timedatectl");
    const std::string args = dir.file("args");
    struct Case {
        const char* name;
        int privileged;
        const char* stderrText;
        int exitCode;
        bool ok;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"privileged", 0, "", 0, true, ""},
        {"timedatectl sets it", EPERM, "", 0, true, ""},
        {"automatic synchronisation on", EPERM, "Failed to set time: Automatic time synchronization is enabled", 1,
         false, "自动时间同步"},
        {"not authorised", EPERM, "Failed to set time: Interactive authentication required.", 1, false, "权限"},
        {"something else", EPERM, "Failed to set time: Connection timed out", 1, false, "Connection timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake command records its arguments, prints the case's error text and exits with the
        // case's code.
        test::writeAll(script, "#!/bin/sh\necho \"$@\" > '" + args + "'\necho '" + c.stderrText + "' >&2\nexit " +
                                   std::to_string(c.exitCode) + "\n");
        QFile::setPermissions(QString::fromStdString(script), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Removing the old argument file keeps an earlier case's record from being read.
        std::remove(args.c_str());
        RealSystemClock clock;
        std::optional<timespec> privileged;
        clock.setPrivilegedSetter([&](const timespec& ts) {
            privileged = ts;
            return c.privileged;
        });
        clock.setCommand(QString::fromStdString(script), {QStringLiteral("set-time")});
        std::optional<std::pair<bool, QString>> result;
        QObject::connect(&clock, &SystemClock::setFinished, [&](bool ok, const QString& r) { result = {ok, r}; });
        const qint64 wanted = utcMs("2009-12-07T02:00:06.250Z");
        clock.setTime(wanted);
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->first, c.ok);
        EXPECT_TRUE(result->second.contains(u(c.reasonPart))) << result->second.toStdString();
        ASSERT_TRUE(privileged);
        // 250 ms past the second becomes tv_nsec 250000000.
        EXPECT_EQ(privileged->tv_sec, wanted / 1000);
        EXPECT_EQ(privileged->tv_nsec, 250000000);
        if (c.privileged != 0) {
            // The command gets "set-time" and the local wall time to the second, in Asia/Shanghai
            // as set in main, with the milliseconds dropped.
            EXPECT_EQ(test::readAll(args), "set-time 2009-12-07 10:00:06\n");
        }
    }
}

} // namespace
} // namespace bramblet::net
