// Timings of the notes and the day query with 20 000 notes: opening the browser, expanding a
// year, a keyword search over all notes (every note matches, and few match), and the
// auspicious-day query over five years. Median of several runs, in milliseconds; the goal is
// under 200 ms each. Run: build/bench/notes_bench [runs]

#include "calendar/CalendarDate.h"
#include "data/Clock.h"
#include "data/DataFile.h"
#include "host/AppContext.h"
#include "modules/notes/NotesBrowser.h"
#include "modules/perpetual/DayQuery.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace bramblet;

namespace {

constexpr int kNotes = 20000;

// Times only `measured`. `prepare` runs untimed before each run and `after` runs untimed after it.
// The times are sorted and the middle one is returned, so 7 runs give index 3 and 4 runs give
// index 2. `runs` must be at least 1, which main ensures with std::max.
double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& measured,
                const std::function<void()>& after = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        measured();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (after)
            after();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// 20 000 consecutive days from 1 January 1970, each with a note of about 120 characters.
bool seed(Database& db) {
    // All 20 000 inserts share one transaction. A failed insert returns false before the commit is
    // reached.
    Transaction tx(db);
    const int first = calendar::dayValue({1970, 1, 1});
    for (int i = 0; i < kNotes; ++i) {
        // The note for day value first + i gets its year, month and day through the day number, so
        // dates cross month and leap-year ends correctly.
        const calendar::CalendarDate date =
            calendar::dateOfDayNumber(calendar::dayValueToDayNumber(first + i));
        std::string text = "今天的记事 第" + std::to_string(i) + "条：";
        for (int k = 0; k < 12; ++k)
            text += "天气晴，工作顺利。";
        // Only i = 0, 1000, …, 19000 get the rare word. That makes the 20 matches the few-match
        // search and the note query report.
        if (i % 1000 == 0)
            text += " 稀有词";
        if (!db.execute("insert into 记事(日期值,记事年,记事月,记事日,内容) values (?,?,?,?,?)",
                        {std::int64_t{first + i}, std::int64_t{date.year}, std::int64_t{date.month},
                         std::int64_t{date.day}, text}))
            return false;
    }
    return tx.commit();
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    test::TempDir dir;
    test::FakeUi ui;
    AppContext ctx(ui);
    ctx.paths = HomePaths::at(dir.file("home"));
    if (!createDataFile(ctx.paths) || !openDataFile(ctx.db, ctx.paths.dataFile) || !seed(ctx.db)) {
        std::fprintf(stderr, "could not prepare the data file\n");
        return 1;
    }
    setClock(std::make_shared<FixedClock>(LocalDateTime{2000, 6, 15, 12, 0, 0, 4})); // a day with a note

    std::unique_ptr<NotesBrowser> browser;
    // Resetting the browser untimed before each run makes every run time a fresh construction. The
    // last run's browser stays alive for the timings below.
    const double open = medianMs(
        runs, [&] { browser.reset(); },
        [&] {
            browser = std::make_unique<NotesBrowser>(ctx);
            browser->show();
            QApplication::processEvents();
        });

    auto* tree = browser->findChild<QTreeWidget*>("记事树型框");
    const double expand = medianMs(
        runs,
        [&] {
            // The tree is rebuilt untimed before each run, so every timed expansion starts from a
            // freshly built tree.
            browser->rebuildTree();
            QApplication::processEvents();
        },
        [&] {
            tree->expandItem(tree->topLevelItem(10)); // 1980: twelve months
            QApplication::processEvents();
        });

    // The keyword is typed into the edit box untimed. Only the search and the events it queues are
    // timed.
    auto searchFor = [&](const char* keyword) {
        return medianMs(
            runs, [&] { browser->findChild<QLineEdit*>("编辑框1")->setText(QString::fromUtf8(keyword)); },
            [&] {
                browser->search();
                QApplication::processEvents();
            });
    };
    const double searchAll = searchFor("天气晴");
    const double searchFew = searchFor("稀有词");

    QueryRange range;
    checkQueryRange({2010, 1, 1}, {2015, 1, 1}, range);
    size_t found = 0;
    // `found` keeps the count from the last run only, to be printed beside the time.
    const double auspicious = medianMs(runs, {}, [&] { found = auspiciousDays(range, true, "嫁娶").size(); });
    size_t noted = 0;
    // This queries the data file directly with the rare word, without the browser. With the seed
    // above it should find 20 days.
    const double noteQuery =
        medianMs(runs, {}, [&] { noted = noteDaysContaining(ctx.db, "稀有词", std::nullopt).size(); });

    std::printf("notes: %d, runs: %d (median, ms)\n", kNotes, runs);
    std::printf("open the browser (tree + today's note)   %8.1f\n", open);
    std::printf("expand a year (12 months)                %8.1f\n", expand);
    std::printf("search, every note matches (20000 rows)  %8.1f\n", searchAll);
    std::printf("search, 20 notes match                   %8.1f\n", searchFew);
    std::printf("auspicious-day query, 1826 days          %8.1f  (%zu days found)\n", auspicious, found);
    std::printf("note query over all notes                %8.1f  (%zu days found)\n", noteQuery, noted);
    return 0;
}
