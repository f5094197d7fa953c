// The request routine against servers on loopback: the bytes of each request, the URL rules,
// saving through a temporary file, the limit, the stop rules and the failures.

#include "FakeServers.h"
#include "modules/net/HttpFetch.h"
#include "modules/net/NetSettings.h"
#include "modules/net/Signature.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <gtest/gtest.h>

#include <optional>

namespace bramblet::net {
namespace {

using test::FakeAnswer;
using test::FakeHttpServer;
using test::httpResponse;
using test::waitUntil;

// The Accept line HttpFetch sends when the caller's extra headers carry none of their own. Header
// lines are compared whole, so every character and space must match.
const QByteArray kAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                           "application/x-shockwave-flash, application/vnd.ms-excel, "
                           "application/vnd.ms-powerpoint, application/msword, */*";
// The User-Agent line expected in every request. It stays even when the caller adds headers, as
// the GET case below shows.
const QByteArray kAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

/// Runs one fetch to its end.
FetchResult fetch(HttpFetch& f, const FetchRequest& r, QList<FetchProgress>* seen = nullptr) {
    // Stays empty until finished fires. waitUntil polls it, so an empty value means the fetch has
    // not ended within the 10000 limit.
    std::optional<FetchResult> result;
    // The lambda captures locals by reference. That only works because of the disconnect at the
    // end of this function.
    QObject::connect(&f, &HttpFetch::finished, [&](const FetchResult& x) { result = x; });
    if (seen)
        QObject::connect(&f, &HttpFetch::progress, [seen](const FetchProgress& p) { seen->append(p); });
    EXPECT_TRUE(f.start(r));
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    // Drops every connection on f, including these lambdas that point into this stack frame.
    // Several tests reuse one HttpFetch for a second fetch; without this, later signals would
    // write into dead locals or append to an old list.
    f.disconnect();
    // On a timeout a default FetchResult comes back, so the caller's expectations fail instead of
    // value() throwing.
    return result.value_or(FetchResult{});
}

// The expected header lines are sorted so they can be compared with test::headerLines without
// depending on the order the cases list them in.
QList<QByteArray> sorted(QList<QByteArray> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The table fixes the URL rules. An empty path becomes "/". Default ports are 80 and 443. A last
// segment without a dot gains a trailing slash before any query: "getWeather" becomes
// "getWeather/" and "method?x=1.5" becomes "method/?x=1.5". "b.txt", "uplist.txt" and "/a/" are
// left alone. The scheme must be lower case, the port numeric and the host non-empty.
TEST(FetchUrl, IsTakenApartByTheRequestRules) {
    struct Case {
        const char* url;
        bool valid;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://example.org", true, "example.org", 80, "/"},
        {"http://example.org:8080/a/b.txt", true, "example.org", 8080, "/a/b.txt"},
        {"http://h/WebServices/WeatherWS.asmx/getWeather", true, "h", 80, "/WebServices/WeatherWS.asmx/getWeather/"},
        {"http://h/brambletupdata/uplist.txt", true, "h", 80, "/brambletupdata/uplist.txt"},
        {"http://h/a/", true, "h", 80, "/a/"},
        {"http://h/svc/method?x=1.5", true, "h", 80, "/svc/method/?x=1.5"},
        {"https://h/x.bin", true, "h", 443, "/x.bin"},
        {"https://h:8443", true, "h", 8443, "/"},
        {"ftp://h/x.txt", false, "", 0, ""},
        {"HTTP://h/", false, "", 0, ""},
        {"http://h:port/", false, "", 0, ""},
        {"http:///x", false, "", 0, ""},
    };
    // For invalid URLs only `valid` is checked; the other fields carry no promise.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const FetchUrl u = parseFetchUrl(QString::fromUtf8(c.url));
        EXPECT_EQ(u.valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(u.host, QString::fromUtf8(c.host));
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.path, QString::fromUtf8(c.path));
    }
}

// Each case sends a real request to the loopback server, then compares the request line, the set
// of header lines and the body that arrived.
TEST(FetchRequestBytes, AreTheDesignedHeaderLines) {
    // The server answers "ok" to anything, so each fetch succeeds and only the bytes sent matter.
    FakeHttpServer server([](const QByteArray&) { return FakeAnswer{httpResponse("ok")}; });
    const QString base = QStringLiteral("http://") + server.host();
    // server.host() includes the port, as the URLs built from it show, so the expected Host line
    // carries the port too.
    const QByteArray hostLine = "Host: " + server.host().toUtf8();
    struct Case {
        const char* name;
        FetchRequest request;
        QByteArray line;
        QList<QByteArray> headers;
        QByteArray body;
    };
    const QString service = base + QStringLiteral("/WebServices/WeatherWS.asmx/getWeather");
    const QString list = base + QStringLiteral("/brambletupdata/uplist.txt");
    // Content-Length 28 counts the trailing space: "theCityCode=1583" is 16 bytes, "&theUserID="
    // 11 more, the space 1. An empty method means GET. The caller's CRLF-separated extra lines are
    // sent as given. Its lower-case "accept:" line replaces kAccept, so the check for an existing
    // Accept ignores case. Referer repeats the full URL. A POST with no body sends neither
    // Content-Type nor Content-Length.
    const Case cases[] = {
        {"POST with a body",
         {service, {}, 100, QStringLiteral("POST"), {}, "theCityCode=1583&theUserID= "},
         "POST /WebServices/WeatherWS.asmx/getWeather/ HTTP/1.1",
         {kAgent, kAccept, "Referer: " + service.toUtf8(), "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded", "Content-Length: 28", hostLine,
          "Connection: Keep-Alive", "Accept-Encoding: identity"},
         "theCityCode=1583&theUserID= "},
        {"POST without a body sends neither Content-Type nor Content-Length",
         {service, {}, 100, QStringLiteral("POST"), {}, {}},
         "POST /WebServices/WeatherWS.asmx/getWeather/ HTTP/1.1",
         {kAgent, kAccept, "Referer: " + service.toUtf8(), "Accept-Language: zh-cn", hostLine,
          "Connection: Keep-Alive", "Accept-Encoding: identity"},
         {}},
        {"GET (empty method) with the caller's own Accept line",
         {list, {}, 100, {}, "accept: text/plain\r\nX-Extra: 1\r\n", {}},
         "GET /brambletupdata/uplist.txt HTTP/1.1",
         {kAgent, "accept: text/plain", "X-Extra: 1", "Referer: " + list.toUtf8(), "Accept-Language: zh-cn",
          hostLine, "Connection: Keep-Alive", "Accept-Encoding: identity"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpFetch f;
        // Counting requests before and after proves each fetch makes exactly one request.
        const qsizetype before = server.requests().size();
        EXPECT_TRUE(fetch(f, c.request).ok);
        ASSERT_EQ(server.requests().size(), before + 1);
        const QByteArray& got = server.requests().last();
        EXPECT_EQ(test::requestLine(got), c.line);
        EXPECT_EQ(test::headerLines(got), sorted(c.headers));
        EXPECT_EQ(test::requestBody(got), c.body);
    }
}

// buildRawGetRequest is a fixed text with its own Accept, Accept-Encoding and User-Agent lines,
// separate from HttpFetch's. The path is kept as parsed, so "ezhou.htm" gains no slash.
TEST(RawGetRequest, IsTheFallbackText) {
    const QByteArray expected = "GET /weather/hubei/ezhou.htm HTTP/1.1\r\n"
                                "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
                                "application/x-shockwave-flash, */*\r\n"
                                "Referer: http://tq.example.cn/\r\n"
                                "Accept-Language: zh-cn\r\n"
                                "Accept-Encoding: gzip, deflate\r\n"
                                "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR "
                                "1.1.4322)\r\n"
                                "Host: tq.example.cn:8080\r\n"
                                "Connection: Keep-Alive\r\n"
                                "\r\n";
    EXPECT_EQ(buildRawGetRequest(parseFetchUrl(QStringLiteral("http://tq.example.cn:8080/weather/hubei/ezhou.htm"))),
              expected);
    const QByteArray plain = buildRawGetRequest(parseFetchUrl(QStringLiteral("http://tq.example.cn/x.htm")));
    // Host carries a port only when the URL named one: without ":8080" the line is the bare host.
    EXPECT_TRUE(plain.contains("\r\nHost: tq.example.cn\r\n"));
}

// The download goes to a temporary file, and the target is replaced only once the whole body has
// arrived.
TEST(FetchToFile, ReplacesTheTargetOnlyWhenComplete) {
    test::TempDir dir;
    const QString target = QString::fromStdString(dir.file("Bramblettmp.exe"));
    const QByteArray body(300000, 'b');
    QByteArray answer = httpResponse(body, "application/octet-stream");
    FakeHttpServer whole([&](const QByteArray&) { return FakeAnswer{answer, 65536, 1}; });
    // This server declares the full 300000-byte length but sends only the first 1000 bytes, so the
    // transfer ends short.
    FakeHttpServer shortBody([&](const QByteArray&) {
        return FakeAnswer{httpResponse(body.left(1000), "application/octet-stream", body.size())};
    });

    // Writing "old" first shows an existing target is replaced. It also gives the failing case
    // something that must survive.
    test::writeAll(target.toStdString(), "old");
    HttpFetch f;
    QList<FetchProgress> seen;
    FetchResult r = fetch(f, {QStringLiteral("http://") + whole.host() + "/x.bin", target}, &seen);
    EXPECT_TRUE(r.ok);
    // When saving to a file the body is not kept in the result.
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(test::readAll(target.toStdString()), body.toStdString());
    ASSERT_FALSE(seen.isEmpty());
    // The last progress report carries the full count, the length from the header and exactly 100
    // percent.
    EXPECT_EQ(seen.last().received, body.size());
    EXPECT_EQ(seen.last().contentLength, body.size());
    EXPECT_DOUBLE_EQ(seen.last().percent, 100.0);
    // Progress never goes backwards across reports.
    for (qsizetype i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].received, seen[i - 1].received);

    test::writeAll(target.toStdString(), "old");
    r = fetch(f, {QStringLiteral("http://") + shortBody.host() + "/x.bin", target});
    EXPECT_FALSE(r.ok);
    // The short transfer fails, leaves the old contents and leaves no temporary file: the
    // directory holds only the target.
    EXPECT_EQ(test::readAll(target.toStdString()), "old");
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files), QStringList{"Bramblettmp.exe"});
}

// limitPercent 30 of a 200000-byte body is 60000 bytes. The fetch ends once at least that much has
// arrived and reports success with the partial body, which is never the whole.
TEST(FetchLimit, StopsOnceTheShareHasArrivedAndSucceeds) {
    const QByteArray body(200000, 'x');
    FakeHttpServer server([&](const QByteArray&) { return FakeAnswer{httpResponse(body), 20000, 20}; });
    HttpFetch f;
    FetchRequest r{QStringLiteral("http://") + server.host() + "/big.txt"};
    r.limitPercent = 30;
    const FetchResult result = fetch(f, r);
    EXPECT_TRUE(result.ok);
    EXPECT_GE(result.body.size(), 60000);
    EXPECT_LT(result.body.size(), body.size());
}

TEST(FetchStops, OnCancelTheReadTimeLimitAndStop) {
    const QByteArray body(100000, 'x');
    FakeHttpServer slow([&](const QByteArray&) { return FakeAnswer{httpResponse(body), 1000, 30}; });
    const QString url = QStringLiteral("http://") + slow.host() + "/slow.txt";
    test::TempDir dir;
    const QString target = QString::fromStdString(dir.file("help.chm"));

    {
        // cancel() sets a lasting flag. The running fetch ends Cancelled, the target keeps "old",
        // and the next start fails Cancelled without opening a connection.
        SCOPED_TRACE("cancel flag: fails, keeps the old file, and later fetches fail at once");
        test::writeAll(target.toStdString(), "old");
        HttpFetch f;
        // Uses f as the context object, so the handler runs only while f exists. It cancels from
        // inside a progress report once 3000 bytes are in.
        QObject::connect(&f, &HttpFetch::progress, &f, [&f](const FetchProgress& p) {
            if (p.received >= 3000)
                f.cancel();
        });
        FetchResult r = fetch(f, {url, target});
        EXPECT_EQ(r.error, FetchError::Cancelled);
        EXPECT_EQ(test::readAll(target.toStdString()), "old");
        const int before = slow.connections();
        r = fetch(f, {url});
        EXPECT_EQ(r.error, FetchError::Cancelled);
        EXPECT_EQ(slow.connections(), before);
    }
    {
        SCOPED_TRACE("read time limit on a moved clock");
        HttpFetch f;
        qint64 now = 1000;
        // An injected clock replaces real elapsed time. Each progress report moves it 3000
        // forward, so within a few reports more than the 8000 read limit has passed and the fetch
        // ends TimeLimit with no body.
        f.setMonotonicClock([&now] { return now; });
        QObject::connect(&f, &HttpFetch::progress, &f, [&now](const FetchProgress&) { now += 3000; });
        FetchRequest r{url};
        r.readTimeLimitMs = 8000;
        const FetchResult result = fetch(f, r);
        EXPECT_EQ(result.error, FetchError::TimeLimit);
        EXPECT_TRUE(result.body.isEmpty());
    }
    {
        SCOPED_TRACE("stopped by the caller");
        HttpFetch f;
        // stop() from responseStarted ends the fetch with Stopped, a result distinct from
        // Cancelled.
        QObject::connect(&f, &HttpFetch::responseStarted, &f, [&f] { f.stop(); });
        EXPECT_EQ(fetch(f, {url}).error, FetchError::Stopped);
    }
}

TEST(FetchHttps, WorksWithATrustedCertificateAndRefusesAnUnknownOne) {
    QFile certFile(QStringLiteral(BRAMBLET_SOURCE_DIR "/tests/modules/net/data/loopback-cert.pem"));
    QFile keyFile(QStringLiteral(BRAMBLET_SOURCE_DIR "/tests/modules/net/data/loopback-key.pem"));
    // The server's certificate and EC private key are read from PEM files next to this test.
    ASSERT_TRUE(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    const QSslCertificate cert(&certFile, QSsl::Pem);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(cert);
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
    FakeHttpServer server([](const QByteArray&) { return FakeAnswer{httpResponse("1.7;bramblet.zip", "text/plain")}; },
                          &tls);
    const QString url = QStringLiteral("https://") + server.host() + "/brambletupdata/uplist.txt";

    HttpFetch untrusting;
    // With the default configuration the loopback certificate is not trusted, and the failure is
    // reported as Network.
    EXPECT_EQ(fetch(untrusting, {url}).error, FetchError::Network) << "a certificate nobody vouches for";

    // Adds the certificate as a CA to the process-wide default configuration. The HttpFetch
    // created afterwards picks it up. The old default is put back right after the fetch and before
    // any ASSERT, so a failure here cannot leave later tests trusting it.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
    HttpFetch f;
    const FetchResult r = fetch(f, {url});
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_TRUE(r.ok) << r.detail.toStdString();
    EXPECT_EQ(r.body, "1.7;bramblet.zip");
    ASSERT_FALSE(server.requests().isEmpty());
    // Over TLS the request line has the same form; "uplist.txt" keeps no trailing slash.
    EXPECT_EQ(test::requestLine(server.requests().last()), "GET /brambletupdata/uplist.txt HTTP/1.1");
}

TEST(FetchFailures, AreReportedWithoutABody) {
    FakeHttpServer notFound([](const QByteArray&) {
        return FakeAnswer{httpResponse("<html>gone</html>", "text/html", -2, "404 Not Found")};
    });
    FakeHttpServer hangUp([](const QByteArray&) {
        FakeAnswer a;
        a.hangUp = true;
        return a;
    });
    FakeHttpServer noLength([](const QByteArray&) { return FakeAnswer{httpResponse("1.6;bramblet.zip", "text/plain", -1)}; });
    // test::refusingPort gives a loopback port expected to refuse connections.
    const QString refused = QStringLiteral("http://127.0.0.1:") + QString::number(test::refusingPort()) + "/x.txt";
    test::TempDir dir;

    struct Case {
        const char* name;
        FetchRequest request;
        FetchError error;
    };
    // Each case fails with its own error and no body. PUT is refused as BadMethod. A 404 counts as
    // a Network failure, not a success with an HTML body. A save path whose folder cannot be made
    // gives SaveFileNotCreatable.
    const Case cases[] = {
        {"unknown method", {QStringLiteral("http://") + notFound.host() + "/", {}, 100, QStringLiteral("PUT")},
         FetchError::BadMethod},
        {"not http", {QStringLiteral("ftp://127.0.0.1/x")}, FetchError::BadUrl},
        {"refused", {refused}, FetchError::Network},
        {"HTTP 404", {QStringLiteral("http://") + notFound.host() + "/x.txt"}, FetchError::Network},
        {"connection dropped", {QStringLiteral("http://") + hangUp.host() + "/x.txt"}, FetchError::Network},
        {"save file in a folder that cannot be made",
         {QStringLiteral("http://") + notFound.host() + "/x.txt", QString::fromStdString(dir.file("f/x"))},
         FetchError::SaveFileNotCreatable},
    };
    // A plain file named "f" is put where the save path "f/x" needs a folder. dir.file only builds
    // paths, so writing it after the cases are built is enough.
    test::writeAll(dir.file("f"), "a file where the folder should be");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpFetch f;
        const FetchResult r = fetch(f, c.request);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_TRUE(r.body.isEmpty());
    }
    // Without Content-Length the body runs until the connection closes, and that counts as
    // success.
    HttpFetch f;
    const FetchResult r = fetch(f, {QStringLiteral("http://") + noLength.host() + "/uplist.txt"});
    EXPECT_TRUE(r.ok) << "a body without Content-Length ends with the connection";
    EXPECT_EQ(r.body, "1.6;bramblet.zip");
}

TEST(NetSettings, DefaultsAndAFileThatChangesSomeOfThem) {
    test::TempDir dir;
    // The settings file does not exist yet; its folder is made only later. Loading a missing file
    // gives the defaults checked below.
    const QString file = netSettingsFile(QString::fromStdString(dir.path()));
    const NetSettings d = NetSettings::load(file);
    EXPECT_EQ(d.weatherServiceHost, "ws.webxml.com.cn");
    EXPECT_TRUE(d.weatherPageHost.isEmpty());
    EXPECT_TRUE(d.updateHost.isEmpty());
    EXPECT_EQ(d.daytimeServers.size(), 10);
    EXPECT_FALSE(d.sntpServers.isEmpty());
    EXPECT_FALSE(d.useSystemProxy);
    // The built-in release key decodes to 32 bytes.
    EXPECT_EQ(decodePublicKey(d.releaseKey).value_or(QByteArray()).size(), 32) << "the built-in release key";

    QDir().mkpath(QFileInfo(file).absolutePath());
    // The file names only some keys. Those keys change, and the rest keep their defaults: the
    // weather service host and release key compare equal below. Host text with a port is kept as a
    // string, and the comma list is split with spaces trimmed.
    test::writeAll(file.toStdString(), "[update]\nhost=updates.example.cn:8080\n[time]\n"
                                       "daytimeServers=127.0.0.1:1313, 10.0.0.1\n[network]\nuseSystemProxy=true\n");
    const NetSettings changed = NetSettings::load(file);
    EXPECT_EQ(changed.updateHost, "updates.example.cn:8080");
    EXPECT_EQ(changed.daytimeServers, (QStringList{"127.0.0.1:1313", "10.0.0.1"}));
    EXPECT_EQ(changed.weatherServiceHost, d.weatherServiceHost);
    EXPECT_EQ(changed.releaseKey, d.releaseKey);
    EXPECT_TRUE(changed.useSystemProxy);

    // save writes every field, so loading the saved file gives back the changed and the unchanged
    // values alike.
    NetSettings mine = changed;
    mine.weatherPageHost = QStringLiteral("tq.example.cn");
    ASSERT_TRUE(mine.save(file));
    const NetSettings back = NetSettings::load(file);
    EXPECT_EQ(back.weatherPageHost, mine.weatherPageHost);
    EXPECT_EQ(back.daytimeServers, mine.daytimeServers);
    EXPECT_EQ(back.sntpServers, mine.sntpServers);
}

} // namespace
} // namespace bramblet::net
