// Timings of the ledger with 100 000 entries over 20 years: importing a 100 000-line text file;
// the rules loading the root, a year and a month; and the window 记 账 (offscreen): opening it,
// selecting the root and a year, a query by keyword, and the pictures drawn again on a node
// change. Median of several runs, in milliseconds; the goals are under 200 ms for opening,
// each selection and the query, under 50 ms for the pictures, under 5 s for the import.
// Run: build/bench/ledger_bench [runs]

#include "BenchTiming.h"
#include "data/Clock.h"
#include "data/DataFile.h"
#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"
#include "host/AppContext.h"
#include "modules/ledger/AccountingWindow.h"
#include "modules/ledger/Ledger.h"
#include "modules/ledger/LedgerCharts.h"
#include "modules/ledger/LedgerExchange.h"
#include "modules/ledger/LedgerQuery.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace bramblet;
using namespace bramblet::ledger;

namespace {

constexpr int kEntries = 100'000;
constexpr int kFirstYear = 2005;
constexpr int kYears = 20;

/// The median of several runs (bench/BenchTiming.h); its processor time is kept for report().
double g_lastCpuMs = 0;

double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& measured) {
    const bench::Timing timing = bench::medianTiming(runs, prepare, measured);
    g_lastCpuMs = timing.cpuMs;
    return timing.wallMs;
}

/// "label  wall ms  (processor ms)".
void report(const char* label, double wallMs) {
    std::printf("%-52s %8.1f ms  (processor %6.1f ms)\n", label, wallMs, g_lastCpuMs);
}

/// The i-th of the sample entries: spread evenly over 20 years, items from the default lists,
/// one in 500 with the rare keyword in its remark.
std::string sampleLine(int i) {
    static const char* const kIncome[] = {"工资", "奖金", "津贴补助", "投资收益", "其他"};
    static const char* const kExpense[] = {"食品", "日用品", "服装", "住房", "交通", "文化教育", "水电气"};
    const int day = i * (kYears * 365) / kEntries;
    const int year = kFirstYear + day / 365;
    const int month = 1 + (day % 365) / 31 % 12;
    const int dom = 1 + day % 28;
    const bool income = i % 10 == 0;
    return std::to_string(year) + ";" + std::to_string(month) + ";" + std::to_string(dom) + ";" +
           (income ? "收入;" : "支出;") + (income ? kIncome[i % 5] : kExpense[i % 7]) + ";" +
           std::to_string(i % 500) + "." + std::to_string(i % 100) + ";现金;经手人1;" +
           (i % 500 == 0 ? "稀有关键字 " : "日常开销 ") + std::to_string(i) + ";";
}

bool writeSample(const std::string& path) {
    std::string text = textHeaderLine();
    for (int i = 0; i < kEntries; ++i)
        text += "\r\n" + sampleLine(i);
    return exchange::writeFileReplacing(path, utf8ToGbk(text));
}

/// Selecting a node: its statistics (totals, summaries, the charts' sums) and its entries.
void loadNode(Ledger& ledger, const LedgerNode& node) {
    const NodeView view = ledger.load(node);
    for (const SummaryKind kind : {SummaryKind::Date, SummaryKind::IncomeItems, SummaryKind::ExpenseItems})
        view.statistics.summary(kind).rows();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::TempDir dir;
    test::FakeUi ui;
    AppContext ctx(ui);
    ctx.paths = HomePaths::at(dir.path());
    const HomePaths& paths = ctx.paths;
    Database& db = ctx.db;
    const std::string sample = dir.file("sample.txt");
    if (!writeSample(sample) || !createDataFile(paths)) {
        std::fprintf(stderr, "cannot prepare the sample\n");
        return 1;
    }

    // The import, each run into a new data file.
    ImportResult imported;
    const double importMs = medianMs(
        1,
        [&] {
            db.close();
            std::remove(paths.dataFile.c_str());
            createDataFile(paths);
            openDataFile(db, paths.dataFile);
            Ledger(db).prepare();
        },
        [&] {
            Ledger ledger(db);
            imported = importText(ledger, sample);
        });
    if (!imported.ok || imported.booked != kEntries) {
        std::fprintf(stderr, "import failed: %s\n", imported.message.c_str());
        return 1;
    }
    report(("import of " + std::to_string(kEntries) + " lines (one run)").c_str(), importMs);

    Ledger ledger(db);
    report("rules: prepare on opening", medianMs(runs, {}, [&] { ledger.prepare(); }));
    report("rules: the tree's years", medianMs(runs, {}, [&] { ledger.years(); }));
    report("rules: the root (100 000 entries, summary view)",
           medianMs(runs, {}, [&] { loadNode(ledger, LedgerNode::root()); }));
    report("rules: a year (5 000 entries, summary view)",
           medianMs(runs, {}, [&] { loadNode(ledger, LedgerNode::ofYear(2015)); }));
    report("rules: a month (listed)",
           medianMs(runs, {}, [&] { loadNode(ledger, LedgerNode::ofMonth(2015, 6)); }));
    QueryConditions keyword;
    keyword.byKeyword = true;
    keyword.keyword = "稀有关键字";
    report("rules: query by keyword (200 found)", medianMs(runs, {}, [&] { runQuery(ledger, keyword); }));
    const std::string exported = dir.file("export.txt");
    report("rules: text export of the root", medianMs(std::min(runs, 3), {}, [&] {
               exportText(ledger.entries(LedgerNode::root()), exported);
           }));
    const std::string book = dir.file("export.xlsx");
    report("rules: workbook export of the root", medianMs(std::min(runs, 3), {}, [&] {
               exportWorkbook(ledger.entries(LedgerNode::root()), book);
           }));

    // The window, on 20 May 2024 (its newest year is 2024).
    setClock(std::make_shared<FixedClock>(LocalDateTime{2024, 5, 20, 10, 0, 0, 1}));
    std::unique_ptr<AccountingWindow> window;
    report("window: open (tree, newest year selected)",
           medianMs(
               runs, [&] { window.reset(); },
               [&] {
                   window = std::make_unique<AccountingWindow>(ctx);
                   window->setAttribute(Qt::WA_DeleteOnClose, false);
                   window->show();
                   QApplication::processEvents();
               }));
    auto select = [&](const LedgerNode& node) {
        return medianMs(
            runs,
            [&] {
                window->selectNode(LedgerNode::ofDay({2024, 5, 1}));
            },
            [&] {
                window->selectNode(node);
                QApplication::processEvents();
            });
    };
    report("window: select the root", select(LedgerNode::root()));
    report("window: select a year", select(LedgerNode::ofYear(2015)));
    report("window: query by keyword", medianMs(runs, {}, [&] {
               window->queryByKeyword(QStringLiteral("稀有关键字"));
               QApplication::processEvents();
           }));
    LedgerCharts charts;
    charts.resize(420, 520);
    charts.show();
    const NodeStatistics rootStatistics = ledger.statistics(LedgerNode::root());
    const NodeStatistics yearStatistics = ledger.statistics(LedgerNode::ofYear(2015));
    bool flip = false;
    report("pictures drawn again on a node change", medianMs(std::max(runs, 9), {}, [&] {
               flip = !flip;
               charts.draw(flip ? rootStatistics : yearStatistics, false);
               charts.grab(); // drawn, not only laid out
           }));
    window.reset();

    if (const char* keep = std::getenv("LEDGER_KEEP")) {
        db.close();
        std::rename(paths.dataFile.c_str(), keep);
    }
    return 0;
}
