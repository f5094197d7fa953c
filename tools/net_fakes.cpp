// Loopback stand-ins for the network module's servers, for screenshots and trying the windows
// by hand: the weather service (getWeather, getRegionProvince, getSupportCityString), a
// Daytime server in the NIST format, and an update server offering version 1.7.
//
//   bramblet-net-fakes [--weather PORT] [--daytime PORT] [--update PORT]
//                      [--date YYYY-MM-DD] [--now YYYY-MM-DDTHH:MM:SS] [--clock-ahead SECONDS]
//
// It listens on 127.0.0.1 only, prints "weather=127.0.0.1:P daytime=… update=…" once it is
// ready, and runs until it is ended. --date is the first forecast day (default today). The
// Daytime server's clock starts at --now (local time, as the program's BRAMBLET_NOW) or the
// real time, less --clock-ahead seconds, so the network-time window finds a difference.

#include "FakeServers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>

#include <cstdio>
#include <memory>

using namespace bramblet;

namespace {

QByteArray xmlOf(const QStringList& values) {
    QByteArray x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ArrayOfString xmlns=\"http://WebXml.com.cn/\">\r\n";
    for (const QString& v : values)
        x += "  <string>" + v.toUtf8() + "</string>\r\n";
    return x + "</ArrayOfString>";
}

QByteArray forecast(const QDate& first) {
    struct Day {
        const char* weather;
        const char* temperature;
        const char* wind;
        int icon1;
        int icon2;
    };
    const Day days[] = {{"多云转晴", "18℃/27℃", "南风3-4级", 1, 0},
                        {"小雨转中雨", "17℃/23℃", "东南风4-5级转3-4级", 7, 8},
                        {"雷阵雨", "19℃/26℃", "微风", 4, 4},
                        {"阴转多云", "18℃/25℃", "北风3-4级", 2, 1},
                        {"晴", "19℃/29℃", "微风", 0, 0}};
    QStringList v = {QStringLiteral("湖北"), QStringLiteral("鄂州"), QStringLiteral("1583"),
                     first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:20:00"),
                     QStringLiteral("今日天气实况：气温：21℃；风向/风力：南风 2级；湿度：68%"),
                     QStringLiteral("紫外线强度：中等。空气质量：良。"), QStringLiteral("穿衣指数：建议着薄外套。")};
    for (int d = 0; d < 5; ++d) {
        const QDate date = first.addDays(d);
        v << QString::number(date.month()) + QStringLiteral("月") + QString::number(date.day()) + QStringLiteral("日 ") +
                 QString::fromUtf8(days[d].weather)
          << QString::fromUtf8(days[d].temperature) << QString::fromUtf8(days[d].wind)
          << QString::number(days[d].icon1) + QStringLiteral(".gif") << QString::number(days[d].icon2) + QStringLiteral(".gif");
    }
    return xmlOf(v);
}

test::FakeAnswer weatherAnswer(const QByteArray& request, const QDate& first) {
    const QByteArray line = test::requestLine(request);
    if (line.contains("getRegionProvince"))
        return {test::httpResponse(xmlOf({QStringLiteral("安徽,3119"), QStringLiteral("湖北,3124"),
                                          QStringLiteral("湖南,3125"), QStringLiteral("浙江,3140")}))};
    if (line.contains("getSupportCityString")) {
        const QByteArray body = test::requestBody(request);
        QStringList cities;
        if (body.endsWith("3119"))
            cities = {QStringLiteral("合肥,2052"), QStringLiteral("芜湖,2059"), QStringLiteral("安庆,2061"),
                      QStringLiteral("黄山,2069"), QStringLiteral("蚌埠,2056")};
        else if (body.endsWith("3124"))
            cities = {QStringLiteral("武汉,1582"), QStringLiteral("宜昌,1561"), QStringLiteral("襄阳,1520"),
                      QStringLiteral("鄂州,1583"), QStringLiteral("恩施,1603")};
        return {test::httpResponse(xmlOf(cities))};
    }
    return {test::httpResponse(forecast(first))};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption weatherPort("weather", "weather service port", "PORT", "0");
    const QCommandLineOption daytimePort("daytime", "Daytime port", "PORT", "0");
    const QCommandLineOption updatePort("update", "update server port", "PORT", "0");
    const QCommandLineOption date("date", "first forecast day", "YYYY-MM-DD");
    const QCommandLineOption ahead("clock-ahead", "seconds the Daytime time lags", "SECONDS", "0");
    const QCommandLineOption now("now", "the Daytime clock's start (local time)", "YYYY-MM-DDTHH:MM:SS");
    options.addOptions({weatherPort, daytimePort, updatePort, date, ahead, now});
    options.process(app);
    const QDate first = options.isSet(date) ? QDate::fromString(options.value(date), Qt::ISODate) : QDate::currentDate();
    const qint64 lag = options.value(ahead).toLongLong();
    // The Daytime clock: from --now on, ticking with the real one.
    const qint64 shift = options.isSet(now)
                             ? QDateTime::currentDateTime().secsTo(QDateTime::fromString(options.value(now), Qt::ISODate))
                             : 0;

    test::FakeHttpServer weather([first](const QByteArray& r) { return weatherAnswer(r, first); }, nullptr,
                                 static_cast<quint16>(options.value(weatherPort).toUInt()));
    test::FakeHttpServer update(
        [](const QByteArray& r) {
            if (test::requestLine(r).contains("uplist.txt"))
                return test::FakeAnswer{test::httpResponse("1.7;bramblet.zip;help.chm;", "text/plain")};
            return test::FakeAnswer{test::httpResponse("not found", "text/plain", -2, "404 Not Found")};
        },
        nullptr, static_cast<quint16>(options.value(updatePort).toUInt()));

    QTcpServer daytime;
    daytime.listen(QHostAddress::LocalHost, static_cast<quint16>(options.value(daytimePort).toUInt()));
    QObject::connect(&daytime, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = daytime.nextPendingConnection()) {
            const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(shift - lag);
            const qint64 mjd = at.date().toJulianDay() - 2400001;
            s->write("\n" + QByteArray::number(mjd) + " " + at.toString("yy-MM-dd HH:mm:ss").toLatin1() +
                     " 00 0 0  50.0 UTC(NIST) * \n");
            s->disconnectFromHost();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });

    std::printf("weather=127.0.0.1:%u daytime=127.0.0.1:%u update=127.0.0.1:%u\n", weather.port(), daytime.serverPort(),
                update.port());
    std::fflush(stdout);
    return app.exec();
}
