// The three network windows offscreen, driven through their widgets against loopback servers:
// 天气预报 (default region, 查看, icons, cache, 设为默认, closing while busy), 网络校时 (连接, 校对)
// and 检查新版本 (the offer, 确定, 取消).

#include "FakeServers.h"
#include "WeatherFixtures.h"
#include "modules/net/NetModule.h"
#include "modules/net/NetworkTime.h"
#include "modules/net/NetworkTimeWindow.h"
#include "modules/net/RegionFetch.h"
#include "modules/net/UpdateWindow.h"
#include "modules/net/WeatherCache.h"
#include "modules/net/WeatherSession.h"
#include "modules/net/WeatherWindow.h"
#include "support/ModuleFixture.h"
#include "support/UiExpect.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QtTest>

using namespace bramblet;
using test::u;

namespace {

// Finds a control by object name. qFatal ends the whole run at once rather than letting a missing
// control crash later on null.
template <typename T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QString labelText(QWidget* w, const char* name) {
    return child<QLabel>(w, name)->text();
}

class FakeClock : public net::SystemClock {
public:
    // Four seconds past the instant in the daytime reply used below, so the window reports the
    // system clock 3 or 4 seconds fast, depending on the round trip.
    qint64 now = QDateTime(QDate(2009, 12, 7), QTime(2, 0, 4), QTimeZone::utc()).toMSecsSinceEpoch();
    QList<qint64> setTo;
    qint64 nowUtcMs() const override { return now; }
    // Records the time asked for and reports success on the next event-loop turn, so setFinished
    // arrives asynchronously.
    void setTime(qint64 ms) override {
        setTo << ms;
        QTimer::singleShot(0, this, [this] { emit setFinished(true, {}); });
    }
};

} // namespace

class NetWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt runs init before every test slot; resetting WeatherSession's fallback state keeps one
    // slot from influencing the next.
    void init() { net::WeatherSession::resetFallbackForTests(); }

    void weatherOpensOnTheDefaultRegionAndShowsAForecast() {
        test::ModuleFixture f({2009, 12, 7, 10, 0, 0, 1});
        test::FakeHttpServer service(
            [](const QByteArray&) { return test::FakeAnswer{test::httpResponse(test::serviceXml(test::serviceValues(5)))}; });
        net::NetSettings s = net::NetSettings::defaults();
        s.weatherServiceHost = service.host();
        QPointer<WeatherWindow> w = new WeatherWindow(f.ctx, s);
        // This service sends a forecast for every request, so 湖北's region list fails,
        // before or after the forecast comes in.
        QSignalSpy regionsFailed(w->findChild<net::RegionFetch*>(), &net::RegionFetch::failed);
        w->show();
        // Showing the window stores the default region, province "13" and region "12", and selects
        // 湖北 and 鄂州.
        QCOMPARE(SettingsRecord::read(f.ctx.db)->raw("天气省"), std::string("13"));
        QCOMPARE(SettingsRecord::read(f.ctx.db)->raw("天气地区"), std::string("12"));
        QCOMPARE(child<QComboBox>(w, "省名组合框")->currentText(), u("湖北"));
        QCOMPARE(child<QComboBox>(w, "地区组合框")->currentText(), u("鄂州"));

        QTest::mouseClick(child<QPushButton>(w, "查看天气按钮"), Qt::LeftButton);
        // The button stays disabled while the forecast request runs and comes back once it is
        // shown.
        QVERIFY(!child<QPushButton>(w, "查看天气按钮")->isEnabled());
        QTRY_COMPARE(labelText(w, "状态文字"), u("湖北 鄂州 天气情况  更新时间：2009-12-07 10:00:00"));
        QCOMPARE(labelText(w, "日期标签1"), u("12月7日"));
        QCOMPARE(labelText(w, "星期标签1"), u("星期一"));
        QCOMPARE(labelText(w, "天气标签2"), u("多云转阴"));
        QCOMPARE(labelText(w, "风向标签2"), u("东北风3-4级转微风"));
        QVERIFY(!child<QLabel>(w, "天气图片框1")->pixmap().isNull());
        // Equal icons for a day collapse into one, so the second frame hides. a.gif maps to an
        // empty pixmap.
        QVERIFY2(child<QLabel>(w, "天气图片框2")->isHidden(), "two equal icons are one");
        QVERIFY(child<QLabel>(w, "天气图片框4")->isVisible());
        QVERIFY2(child<QLabel>(w, "天气图片框6")->pixmap().isNull(), "a.gif: the blank icon");
        QVERIFY(child<QPushButton>(w, "查看天气按钮")->isEnabled());
        // The region list fails, yet the status text stays the forecast's.
        QTRY_COMPARE(regionsFailed.count(), 1);
        QCOMPARE(labelText(w, "状态文字"), u("湖北 鄂州 天气情况  更新时间：2009-12-07 10:00:00"));
        w->close();
        // The QPointer turning null shows the closed window deletes itself.
        QTRY_VERIFY(!w);

        // Opened again with no server at all, it shows the cached forecast.
        net::NetSettings none = s;
        // An empty host means no server. The second window still shows the forecast the first one
        // cached.
        none.weatherServiceHost.clear();
        auto* again = new WeatherWindow(f.ctx, none);
        QCOMPARE(labelText(again, "天气标签2"), u("多云转阴"));
        QCOMPARE(labelText(again, "状态文字"), u("湖北 鄂州 天气情况  更新时间：2009-12-07 10:00:00"));
        delete again;
    }

    void weatherRegionsDefaultAndAnotherCache() {
        test::ModuleFixture f({2009, 12, 7, 10, 0, 0, 1});
        const QString home = QString::fromStdString(f.ctx.paths.home);
        // The cache is written for region (1, 0), not the default (13, 12), so the window ignores
        // it.
        net::writeWeatherCache(net::weatherCacheFile(home), 1, 0, net::Forecast{{net::DayForecast{u("12月7日")}}, u("x")});
        auto* w = new WeatherWindow(f.ctx, net::NetSettings::defaults());
        w->show();
        QVERIFY2(labelText(w, "日期标签1").isEmpty(), "a cache of another region is ignored");
        auto* province = child<QComboBox>(w, "省名组合框");
        province->setFocus();
        // Seven Down presses move the province from index 13 to 20, 澳门, which has one region. 设置地区
        // then stores "20" and "0" and shows the information message.
        for (int i = 13; i < 20; ++i)
            QTest::keyClick(province, Qt::Key_Down);
        QCOMPARE(province->currentText(), u("澳门"));
        QCOMPARE(child<QComboBox>(w, "地区组合框")->count(), 1);
        QTest::mouseClick(child<QPushButton>(w, "设置地区按钮"), Qt::LeftButton);
        test::expectLastCall(f.ui, u("设置成功！"), u("天气预报"), MsgIcon::Information);
        QCOMPARE(SettingsRecord::read(f.ctx.db)->raw("天气省"), std::string("20"));
        QCOMPARE(SettingsRecord::read(f.ctx.db)->raw("天气地区"), std::string("0"));
        delete w;
    }

    void weatherClosedWhileBusyHidesThenGoes() {
        test::ModuleFixture f;
        test::FakeAnswer silent;
        silent.silent = true;
        // This server never answers, so the forecast request stays pending.
        test::FakeHttpServer service([&](const QByteArray&) { return silent; });
        net::NetSettings s = net::NetSettings::defaults();
        s.weatherServiceHost = service.host();
        QPointer<WeatherWindow> w = new WeatherWindow(f.ctx, s);
        qint64 now = 0;
        // The session's elapsed-time clock is driven by hand. Closing while busy only hides the
        // window. Moving the clock 10001 past the start and ticking lets the session give up, and
        // then the window deletes itself.
        w->session().setMonotonicClock([&now] { return now; });
        w->show();
        QTest::mouseClick(child<QPushButton>(w, "查看天气按钮"), Qt::LeftButton);
        QTRY_VERIFY(!service.requests().isEmpty() && test::requestLine(service.requests().last()).contains("getWeather"));
        w->close();
        QVERIFY(w && w->isHidden());
        now += 10001;
        w->session().tick();
        QTRY_VERIFY(!w);
    }

    void networkTimeConnectsAndCorrects() {
        test::ModuleFixture f;
        test::FakeLineServer nist({"\n55172 09-12-07 02:00:00 00 0 0  50.0 UTC(NIST) * \n"});
        net::NetSettings s = net::NetSettings::defaults();
        s.daytimeServers = {nist.host()};
        // With no SNTP servers only the daytime server is asked.
        s.sntpServers.clear();
        FakeClock clock;
        auto* w = new NetworkTimeWindow(f.ctx, s, clock);
        w->show();
        QCOMPARE(labelText(w, "状态标签"), u("请按连接获得原子钟时间。"));
        auto* button = child<QPushButton>(w, "连接按钮");
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(button->text(), u("校对"));
        QVERIFY(labelText(w, "时间差标签") == u("系统时间走快3秒") || labelText(w, "时间差标签") == u("系统时间走快4秒"));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(labelText(w, "状态标签"), u("系统时间已被校正！"));
        // 校对 sets the clock exactly once, then the caption returns to 连接.
        QCOMPARE(clock.setTo.size(), 1);
        QCOMPARE(button->text(), u("连接"));
        delete w;
    }

    void updateOffersAndCancels() {
        test::ModuleFixture f;
        test::FakeHttpServer server([](const QByteArray&) {
            // The list names two files after the version field, matching "共2个文件需要更新".
            return test::FakeAnswer{test::httpResponse("1.7;bramblet.zip;help.chm;", "text/plain")};
        });
        net::NetSettings s = net::NetSettings::defaults();
        s.updateHost = server.host();
        net::UpdateEnvironment env;
        env.programDir = QString::fromStdString(f.dir.path());
        env.executablePath = env.programDir + u("/bramblet");
        env.canReplaceProgram = [] { return true; };
        QPointer<UpdateWindow> w = new UpdateWindow(f.ctx, s, env, [] {});
        w->show();
        w->start();
        QTRY_VERIFY(labelText(w, "标签1").contains(u("共2个文件需要更新。")));
        QVERIFY(child<QPushButton>(w, "确定检查按钮")->isVisible());
        // 取消 hides the window at once; it then deletes itself.
        QTest::mouseClick(child<QPushButton>(w, "取消检查按钮"), Qt::LeftButton);
        QVERIFY(w->isHidden());
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(NetWindowsTest)
#include "net_windows_test.moc"
