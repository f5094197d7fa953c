// Timings of the ledger with 100 000 entries over 20 years: loading the root, a year and a
// month (totals, list or summary, and the item summaries), a query by keyword, and importing
// a 100 000-line text file. Median of several runs, in milliseconds; the goals are under
// 200 ms for each load and query, under 5 s for the import.
// Run: build/bench/ledger_bench [runs]

#include "data/DataFile.h"
#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"
#include "modules/ledger/Ledger.h"
#include "modules/ledger/LedgerExchange.h"
#include "modules/ledger/LedgerQuery.h"
#include "support/TempDir.h"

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

double medianMs(int runs, const std::function<void()>& prepare, const std::function<void()>& measured) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        measured();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::TempDir dir;
    const HomePaths paths = HomePaths::at(dir.path());
    const std::string sample = dir.file("sample.txt");
    if (!writeSample(sample) || !createDataFile(paths)) {
        std::fprintf(stderr, "cannot prepare the sample\n");
        return 1;
    }

    // The import, each run into a new data file.
    Database db;
    ImportResult imported;
    const std::clock_t cpuStart = std::clock();
    const double importMs = medianMs(
        std::min(runs, 3),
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
    std::printf("import of %d lines: %.0f ms (all runs with their set-up: %.0f ms of processor time)\n",
                kEntries, importMs, 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);

    Ledger ledger(db);
    std::printf("prepare on opening: %.2f ms\n", medianMs(runs, {}, [&] { ledger.prepare(); }));
    std::printf("tree years: %.2f ms\n", medianMs(runs, {}, [&] { ledger.years(); }));
    std::printf("root (summary view): %.2f ms\n",
                medianMs(runs, {}, [&] { loadNode(ledger, LedgerNode::root()); }));
    std::printf("a year (summary view, %lld entries): %.2f ms\n",
                static_cast<long long>(ledger.totals(LedgerNode::ofYear(2015)).count),
                medianMs(runs, {}, [&] { loadNode(ledger, LedgerNode::ofYear(2015)); }));
    std::printf("a month (listed, %lld entries): %.2f ms\n",
                static_cast<long long>(ledger.totals(LedgerNode::ofMonth(2015, 6)).count),
                medianMs(runs, {}, [&] { loadNode(ledger, LedgerNode::ofMonth(2015, 6)); }));
    QueryConditions keyword;
    keyword.byKeyword = true;
    keyword.keyword = "稀有关键字";
    std::size_t found = 0;
    const double queryMs = medianMs(runs, {}, [&] { found = runQuery(ledger, keyword).entries.size(); });
    std::printf("query by keyword (%zu found): %.2f ms\n", found, queryMs);
    const std::string exported = dir.file("export.txt");
    std::printf("text export of the root: %.0f ms\n", medianMs(std::min(runs, 3), {}, [&] {
                    exportText(ledger.entries(LedgerNode::root()), exported);
                }));
    const std::string book = dir.file("export.xlsx");
    std::printf("workbook export of the root: %.0f ms\n", medianMs(std::min(runs, 3), {}, [&] {
                    exportWorkbook(ledger.entries(LedgerNode::root()), book);
                }));
    if (const char* keep = std::getenv("LEDGER_KEEP")) {
        db.close();
        std::rename(paths.dataFile.c_str(), keep);
    }
    return 0;
}
