// The network module's speed: a 10 MB download over loopback through the request routine
// (kept in memory and saved to a file), with the window thread's event latency measured by a
// 5 ms timer during the transfer; and the weather parse of a full service answer.
//
//   build/bench/net_bench [runs]

#include "FakeServers.h"
#include "modules/net/HttpFetch.h"
#include "WeatherFixtures.h"
#include "modules/net/WeatherParse.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

using namespace bramblet;

namespace {

struct Transfer {
    double megabytesPerSecond = 0;
    double worstLatencyMs = 0;
    double p99LatencyMs = 0;
    int progressUpdates = 0;
};

/// A timer due every 5 ms: how late it fires is the latency a window would feel.
class LatencyProbe {
public:
    LatencyProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_late.push_back(std::max<qint64>(0, now - m_expected) / 1e6);
            m_expected = now + 5'000'000;
        });
        m_clock.start();
        m_expected = 5'000'000;
        m_timer.start();
    }
    double seconds() const { return m_clock.nsecsElapsed() / 1e9; }
    /// Stops and gives the 99th percentile and the worst lateness in milliseconds.
    std::pair<double, double> stop() {
        m_timer.stop();
        std::sort(m_late.begin(), m_late.end());
        if (m_late.empty())
            return {0, 0};
        return {m_late[m_late.size() * 99 / 100], m_late.back()};
    }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_expected = 0;
    std::vector<double> m_late;
};

/// The probe with nothing else to do for `ms`: what the machine's load alone costs.
std::pair<double, double> idleLatency(int ms) {
    LatencyProbe probe;
    test::pump(ms);
    return probe.stop();
}

Transfer download(const QString& url, const QString& saveFile) {
    net::HttpFetch fetch;
    Transfer t;
    bool done = false;
    QObject::connect(&fetch, &net::HttpFetch::progress, [&](const net::FetchProgress&) { ++t.progressUpdates; });
    QObject::connect(&fetch, &net::HttpFetch::finished, [&](const net::FetchResult& r) {
        done = true;
        if (!r.ok)
            std::fprintf(stderr, "fetch failed\n");
    });
    LatencyProbe probe;
    fetch.start({url, saveFile});
    test::waitUntil([&] { return done; }, 60000);
    t.megabytesPerSecond = 10.0 / probe.seconds();
    std::tie(t.p99LatencyMs, t.worstLatencyMs) = probe.stop();
    return t;
}

template <class T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QByteArray body(10 << 20, 'x');
    // The server runs on a thread of its own, so only the client's work shares the window thread.
    QThread serverThread;
    serverThread.start();
    QObject serverContext;
    serverContext.moveToThread(&serverThread);
    test::FakeHttpServer* server = nullptr;
    QMetaObject::invokeMethod(
        &serverContext,
        [&] {
            server = new test::FakeHttpServer([&](const QByteArray&) {
                return test::FakeAnswer{test::httpResponse(body, "application/octet-stream"), 64 << 10, 0};
            });
        },
        Qt::BlockingQueuedConnection);
    const QString url = QStringLiteral("http://") + server->host() + QStringLiteral("/big.bin");
    test::TempDir dir;
    for (const bool toFile : {false, true}) {
        std::vector<double> speed, worst, p99;
        int updates = 0;
        for (int i = 0; i < runs; ++i) {
            const Transfer t = download(url, toFile ? QString::fromStdString(dir.file("big.bin")) : QString());
            speed.push_back(t.megabytesPerSecond);
            worst.push_back(t.worstLatencyMs);
            p99.push_back(t.p99LatencyMs);
            updates = t.progressUpdates;
        }
        std::printf("10 MB %s: median %.0f MB/s, event latency p99 %.2f ms, worst %.2f ms (median of %d runs), "
                    "%d progress updates\n",
                    toFile ? "saved to a file" : "kept in memory", median(speed), median(p99), median(worst), runs,
                    updates);
    }

    const auto [idleP99, idleWorst] = idleLatency(2000);
    std::printf("the same probe with no transfer (2 s): p99 %.2f ms, worst %.2f ms\n", idleP99, idleWorst);

    const QByteArray answer = test::serviceXml(test::serviceValues(5));
    const net::CivilDate today{2009, 12, 7};
    const int parses = 2000;
    std::vector<double> perParse;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        int days = 0;
        for (int i = 0; i < parses; ++i) {
            const auto f = net::forecastFromServiceValues(net::stringValues(net::decodeWeatherBody(answer)), today);
            days += f ? static_cast<int>(f->days.size()) : 0;
        }
        perParse.push_back(t.nsecsElapsed() / 1e3 / parses);
        if (days != 5 * parses)
            std::fprintf(stderr, "parse failed\n");
    }
    QMetaObject::invokeMethod(&serverContext, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    std::printf("weather parse of a full answer (%lld bytes): median %.1f us\n", static_cast<long long>(answer.size()),
                median(perParse));
    return 0;
}
