// Month navigation in the perpetual calendar window and the memory of the program with the
// window open.
//
// Steps: 下月 pressed, then the pending paints processed, so each step includes computing the
// month, drawing the day detail, the rise-and-set text and repainting the grid. The data file
// holds 1000 notes, 50 anniversaries and 50 weekly schedules so that every month has marks.
// Memory: the real program's resident set once the panel is up, with and without the calendar
// window open (BRAMBLET_TEST_UI=headless, --test-command report / calendar-report).
// Runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//   calendar_window_bench [steps]

#include "calendar/CalendarDate.h"
#include "data/DataFile.h"
#include "data/Settings.h"
#include "host/AppContext.h"
#include "host/SharedCalendar.h"
#include "modules/perpetual/CalendarWindow.h"
#include "modules/perpetual/CalendarWindowCanvases.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace bramblet;

namespace {

using Clock = std::chrono::steady_clock;

struct Stats {
    double median = 0;
    double mean = 0;
    double p95 = 0;
    double max = 0;
};

Stats summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Stats s;
    if (ms.empty())
        return s;
    double sum = 0;
    for (double v : ms)
        sum += v;
    s.mean = sum / static_cast<double>(ms.size());
    s.median = ms[ms.size() / 2];
    s.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    s.max = ms.back();
    return s;
}

void print(const char* what, const Stats& s) {
    std::printf("%-44s %8.2f %8.2f %8.2f %8.2f\n", what, s.median, s.mean, s.p95, s.max);
}

Stats timeSteps(int steps, const std::function<void()>& step) {
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(steps));
    for (int i = 0; i < steps; ++i) {
        const auto start = Clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return summarise(std::move(ms));
}

bool seed(Database& db) {
    Transaction tx(db);
    const int first = calendar::dayValue({2024, 1, 1});
    for (int i = 0; i < 1000; ++i) {
        if (!db.execute("insert into 记事(日期值,记事年,记事月,记事日,标题,内容) values (?,2024,1,1,'t',?)",
                        {std::int64_t{first + i * 7 % 3650}, std::string(200, 'x')}))
            return false;
    }
    for (int i = 0; i < 50; ++i) {
        if (!db.execute(
                "insert into 纪念日(方式,参数1,参数2,起始年,起始日期值,名称) values (?,?,?,'1990',?,?)",
                {std::to_string(1 + i % 2), std::to_string(1 + i % 12), std::to_string(1 + i % 28),
                 std::int64_t{726468}, "纪念日" + std::to_string(i)}) ||
            !db.execute(
                "insert into 安排(类别,方式,参数3,起始日期值,终止日期值,内容) values ('1','6',?,?,?,?)",
                {std::to_string(i % 7), std::int64_t{first}, std::int64_t{first + 36500},
                 "每周安排" + std::to_string(i)}))
            return false;
    }
    return tx.commit();
}

/// Median resident set (KB) of the real program after `command`, over `runs` runs.
long programRss(const QString& home, const QString& command, int runs) {
    std::vector<long> rss;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRAMBLET_TEST_UI"), QStringLiteral("headless"));
        env.insert(QStringLiteral("BRAMBLET_INSTANCE_NAME"), home + QStringLiteral("/instance"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral(BRAMBLET_BINARY),
                      {QStringLiteral("--home"), home, QStringLiteral("--test-command"), command});
        process.waitForFinished(30000);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const qsizetype at = out.indexOf(QStringLiteral("REPORT rss_kb="));
        if (at >= 0)
            rss.push_back(out.mid(at + 14).section(QLatin1Char('\n'), 0, 0).toLong());
    }
    std::sort(rss.begin(), rss.end());
    return rss.empty() ? -1 : rss[rss.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;

    test::TempDir dir;
    test::FakeUi ui;
    AppContext ctx(ui);
    ctx.paths = HomePaths::at(dir.path());
    if (!createDataFile(ctx.paths) || !openDataFile(ctx.db, ctx.paths.dataFile) || !seed(ctx.db) ||
        !loadCalendarMarks(ctx.db, ctx.settings.marks)) {
        std::fprintf(stderr, "could not prepare the data file\n");
        return 1;
    }
    CalendarWindow* window = openCalendarWindow(ctx);
    if (!window)
        return 1;
    QApplication::processEvents();
    auto* nextMonth = window->findChild<QPushButton*>(QStringLiteral("下月按钮"));
    auto* grid = window->findChild<calendarwindow::DateGrid*>(QStringLiteral("日期画板"));

    const auto pressNextMonth = [&] {
        nextMonth->click();
        QApplication::processEvents();
    };
    std::printf("%d steps per line, milliseconds per step\n", steps);
    std::printf("%-44s %8s %8s %8s %8s\n", "", "median", "mean", "p95", "max");
    for (const auto& [label, year] : {std::pair{"下月 from 2024-01 (grid and detail redrawn)", 2024},
                                      std::pair{"下月 from 公元前2000年1月", -1999}}) {
        window->showDay(year, 1, 1);
        for (int i = 0; i < 12; ++i)
            pressNextMonth(); // warm up
        print(label, timeSteps(steps, pressNextMonth));
    }

    // Where a step's time goes (2024 onwards).
    window->showDay(2024, 1, 1);
    calendar::CalendarState& state = ctx.calendar.state;
    print("  computing the month", timeSteps(steps, [&] {
              state.month = state.month % 12 + 1;
              state.year += state.month == 1 ? 1 : 0;
              computeSharedMonth(ctx);
          }));
    window->showDay(2024, 5, 1);
    print("  drawing the day detail", timeSteps(steps, [&] { window->redrawDay(); }));
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    print("  painting the grid", timeSteps(steps, [&] {
              QPainter painter(&image);
              grid->paintGrid(painter);
          }));
    print("  repainting the whole window", timeSteps(steps / 4, [&] { window->repaint(); }));

    const long inProcess = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        status.open(QIODevice::ReadOnly);
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1L;
    }();
    std::printf("\nresident set of this benchmark with the window open: %ld KB\n", inProcess);

    const QString home = QString::fromStdString(dir.path());
    const long panelOnly = programRss(home, QStringLiteral("report"), 5);
    const long withWindow = programRss(home, QStringLiteral("calendar-report"), 5);
    std::printf(
        "the program, median of 5 runs: panel only %ld KB, with the calendar window %ld KB (+%ld KB)\n",
        panelOnly, withWindow, withWindow - panelOnly);
    window->close();
    return 0;
}
