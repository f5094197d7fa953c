// Ledger records on a real data file: the lists' seeding, the old-amount migration, how an
// entry is stored, exact amounts and totals, the tree, the 2000-entry rule and the summaries.

#include "modules/ledger/LedgerFixture.h"
#include "modules/ledger/LedgerLists.h"
#include "modules/ledger/LedgerTexts.h"

#include <cmath>

namespace bramblet::ledger {
namespace {

using test::LedgerFile;

using Rows = std::vector<std::array<std::string, 4>>;

// Tests the ledger's storage on a real data file: seeding of the lists, prepare's move of old
// expense amounts, and how insert and update fill the 记账 columns. It also covers checkEntry's
// amount rules, exact cent arithmetic and totals, the year-month-day tree, and each node's view
// and summaries. The name lists and the entries sit in the same 记账 table, which is why row counts
// include the 22 seeded names. Amounts are Cents integers that amountText and shareText render as
// decimal text. A view from load must agree with totals() and statistics() for the same node.
TEST(LedgerLists, SeededOnceInOrderAndNeverAgainOnceAnyNameIsLeft) {
    LedgerFile file;
    LedgerLists lists(file.db);
    EXPECT_EQ(lists.nameTexts(ListKind::IncomeItems),
              (std::vector<std::string>{"工资", "奖金", "津贴补助", "投资收益", "其他"}));
    EXPECT_EQ(lists.nameTexts(ListKind::ExpenseItems),
              (std::vector<std::string>{"食品", "日用品", "服装", "住房", "交通", "文化教育", "水电气",
                                        "通讯费", "医疗保健", "休闲娱乐", "礼品", "烟酒", "其他"}));
    EXPECT_EQ(lists.nameTexts(ListKind::Methods), (std::vector<std::string>{"现金", "银行卡"}));
    EXPECT_EQ(lists.nameTexts(ListKind::Handlers), (std::vector<std::string>{"经手人1", "经手人2"}));
    EXPECT_TRUE(lists.names(ListKind::Counterparties).empty());
    // 5 + 13 + 2 + 2 seeded names make 22 rows; the counterparty list starts empty.
    EXPECT_EQ(file.rowCount(), 22);

    // prepare on a seeded file adds no rows.
    EXPECT_TRUE(file.ledger.prepare());
    EXPECT_EQ(file.rowCount(), 22);

    // One handler left, everything else deleted: not reseeded.
    ASSERT_TRUE(file.db.execute("delete from 记账 where 辅助名称<>'经手人2'"));
    // The count stays 1: the one 经手人2 row keeps the emptied lists from being seeded again.
    EXPECT_TRUE(file.ledger.prepare());
    EXPECT_EQ(file.rowCount(), 1);
}

TEST(LedgerRecords, AnEntryIsStoredWithItsJulianDayQuarterAndAmountColumn) {
    LedgerFile file;
    // Kind 1 stores 支出 and puts the amount in 数字1, leaving 金额 NULL; the empty item is kept as an
    // empty string.
    const std::int64_t id = file.book({2008, 1, 1}, 1, "12.5", "", "", "", "O'Neil 的午饭");
    ASSERT_GT(id, 0);
    // 日期值 holds the Julian day number, 2454467 for 2008-01-01.
    EXPECT_EQ(file.column(id, "日期值").toInt(), 2454467);
    EXPECT_EQ(file.column(id, "记账年").toInt(), 2008);
    EXPECT_EQ(file.column(id, "记账季度").toInt(), 1);
    EXPECT_EQ(file.column(id, "记账月").toInt(), 1);
    EXPECT_EQ(file.column(id, "记账日").toInt(), 1);
    EXPECT_EQ(file.column(id, "收支类别").text(), "支出");
    EXPECT_EQ(file.column(id, "数字1").toDouble(), 12.5);
    EXPECT_TRUE(file.column(id, "金额").isNull());
    EXPECT_EQ(file.column(id, "项目").text(), "");
    EXPECT_EQ(file.column(id, "备注").text(), "O'Neil 的午饭");

    // quarterOf maps the months to quarters in threes: 1-3 to 1 and so on up to 10-12 to 4.
    const int quarters[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(quarterOf(month), quarters[month - 1]) << month;
    // Before 1582-10-15 the Julian calendar: the day before the reform is the next JDN.
    EXPECT_EQ(ledgerDayNumber({1582, 10, 15}) - ledgerDayNumber({1582, 10, 4}), 1);
}

TEST(LedgerRecords, ChangingAnIncomeIntoAnExpenseLeavesNoStaleAmount) {
    LedgerFile file;
    const std::int64_t id = file.book({2008, 3, 5}, 0, "100", "工资");
    // The fields are date, kind, item, amount text, method, an empty sixth field, counterparty and
    // remark.
    EntryInput changed{{2008, 3, 6}, 1, "食品", "80", "现金", "", "", ""};
    // update takes the parsed cents separately from the text: 8000 cents is the 80 typed.
    ASSERT_TRUE(file.ledger.update(id, changed, 8000));
    EXPECT_EQ(file.column(id, "数字1").toDouble(), 80);
    // 金额 reads 0 after the change, so the income's old 100 is not left behind.
    EXPECT_EQ(file.column(id, "金额").toDouble(), 0);
    const auto entry = file.ledger.entry(id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->date, (LedgerDate{2008, 3, 6}));
    EXPECT_EQ(entry->amount, 8000);
    EXPECT_FALSE(entry->isIncome());
}

TEST(LedgerRecords, OldExpenseAmountsMoveToTheirColumnOnce) {
    LedgerFile file;
    // An older file: expense amounts in 金额, two of them cancelling out.
    for (const char* amount : {"30", "5", "-5"})
        ASSERT_TRUE(
            file.db.execute("insert into 记账(类别,日期值,记账年,记账季度,记账月,记账日,收支类别,金额) "
                            "values ('0',2454467,2008,1,1,1,'支出',?)",
                            {std::string(amount)}));
    // A current-style income of 7, so the totals read both columns.
    file.book({2008, 1, 1}, 0, "7", "工资");
    // prepare moves the old expense amounts 30, 5 and -5 out of 金额.
    ASSERT_TRUE(file.ledger.prepare());
    const Totals totals = file.ledger.totals(LedgerNode::root());
    // 4 entries, 7 of income as 700 cents, and 30 + 5 - 5 = 30 of expense as 3000.
    EXPECT_EQ(totals, (Totals{4, 700, 3000}));
    // Afterwards no expense row keeps a non-zero 金额; readField counts from 1 here.
    RecordSet rs = file.db.query("select count(*) from 记账 where 收支类别='支出' and 金额<>0");
    rs.moveFirst();
    EXPECT_EQ(rs.readField(1).toInt(), 0);
    // A second prepare leaves the totals as they were, so the amounts are not moved twice.
    ASSERT_TRUE(file.ledger.prepare());
    EXPECT_EQ(file.ledger.totals(LedgerNode::root()), totals);
}

// The first failing check wins: the kind (-1 is none), then an empty amount, then its format and
// size, and only then the date. 2008-02-30 reaches the date check because its amount is valid.
// More than two decimals, a thousands comma, a lone minus and an exponent beyond double range are
// refused. 10^12 is too large, while 999999999999.99 is accepted. A leading point and negative
// amounts are accepted, and -0 gives 0.
TEST(LedgerRecords, EntryChecksRunInOrderWithTheirMessages) {
    const struct {
        EntryInput input;
        const char* message; // nullptr: accepted
        Cents cents;
    } cases[] = {
        {{{2008, 3, 5}, -1, "", "", "", "", "", ""}, text::kChooseKind, 0},
        {{{2008, 3, 5}, 0, "", "  ", "", "", "", ""}, text::kAmountEmpty, 0},
        {{{2008, 3, 5}, 0, "", "abc", "", "", "", ""}, text::kAmountInvalid, 0},
        {{{2008, 3, 5}, 0, "", "1e309", "", "", "", ""}, text::kAmountInvalid, 0},
        {{{2008, 3, 5}, 0, "", "12.345", "", "", "", ""}, text::kAmountInvalid, 0},
        {{{2008, 3, 5}, 0, "", "1,000", "", "", "", ""}, text::kAmountInvalid, 0},
        {{{2008, 3, 5}, 0, "", "-", "", "", "", ""}, text::kAmountInvalid, 0},
        {{{2008, 3, 5}, 0, "", "1000000000000", "", "", "", ""}, text::kAmountTooLarge, 0},
        {{{2008, 2, 30}, 1, "", "1", "", "", "", ""}, text::kDateInvalid, 0},
        {{{2008, 3, 5}, 1, "", " 12.5 ", "", "", "", ""}, nullptr, 1250},
        {{{2008, 3, 5}, 1, "", "-0", "", "", "", ""}, nullptr, 0},
        {{{2008, 3, 5}, 1, "", ".5", "", "", "", ""}, nullptr, 50},
        {{{2008, 3, 5}, 1, "", "-3.05", "", "", "", ""}, nullptr, -305},
        {{{2008, 3, 5}, 1, "", "999999999999.99", "", "", "", ""}, nullptr, 99'999'999'999'999},
    };
    for (const auto& c : cases) {
        // Preset to -1 so an accepted case proves that checkEntry wrote cents.
        Cents cents = -1;
        const auto refusal = checkEntry(c.input, cents);
        if (c.message) {
            ASSERT_TRUE(refusal) << c.input.amountText;
            EXPECT_STREQ(refusal->text, c.message) << c.input.amountText;
        } else {
            EXPECT_FALSE(refusal) << c.input.amountText;
            EXPECT_EQ(cents, c.cents) << c.input.amountText;
        }
    }
}

TEST(LedgerMoney, AmountsAndSharesAreWrittenExactly) {
    // amountText drops trailing zeros and the point: 1250 prints as 12.5, 10000 as 100 and 5 as
    // 0.05.
    const std::pair<Cents, const char*> amounts[] = {{1250, "12.5"}, {10000, "100"},
                                                     {5, "0.05"},    {-305, "-3.05"},
                                                     {0, "0"},       {99'999'999'999'999, "999999999999.99"}};
    for (const auto& [cents, text] : amounts)
        EXPECT_EQ(amountText(cents), text);

    // shareText rounds to two decimals and drops trailing zeros: 1/3 gives 33.33%, 2/3 66.67% and
    // 30000/80000 37.5%. A zero whole gives an empty text.
    const struct {
        Cents part, whole;
        const char* text;
    } shares[] = {{30000, 80000, "37.5%"}, {50000, 80000, "62.5%"}, {1, 3, "33.33%"}, {2, 3, "66.67%"},
                  {1233, 10000, "12.33%"}, {-100, 400, "-25%"},     {500, 0, ""},     {80000, 80000, "100%"}};
    for (const auto& s : shares)
        EXPECT_EQ(shareText(s.part, s.whole), s.text) << s.part << "/" << s.whole;

    // centsOfNumber accepts a double that lies within rounding noise of a whole cent, so 0.1 + 0.2
    // gives 30. It refuses 12.345 with its third decimal, and infinity. Negative zero gives 0.
    EXPECT_EQ(centsOfNumber(0.1 + 0.2), 30);
    EXPECT_EQ(centsOfNumber(12.345), std::nullopt);
    EXPECT_EQ(centsOfNumber(HUGE_VAL), std::nullopt);
    EXPECT_EQ(centsOfNumber(-0.0), 0);
}

TEST(LedgerTotals, TotalsAreWhatTheListedEntriesAddUpTo) {
    LedgerFile file;
    // A thousand dimes and a few odd amounts: summed as doubles these drift off the cent.
    {
        // The thousand book calls run inside one transaction that commit ends.
        Transaction tx(file.db);
        for (int i = 0; i < 1000; ++i)
            file.book({2010, 1 + i % 12, 1 + i % 28}, 1, "0.1", "食品");
        tx.commit();
    }
    file.book({2010, 5, 5}, 0, "0.07", "工资");
    file.book({2010, 5, 5}, 0, "123456789.99", "奖金");
    const NodeView view = file.ledger.load(LedgerNode::ofYear(2010));
    ASSERT_TRUE(view.listed);
    Cents income = 0, expense = 0;
    // The listed amounts are summed separately by kind, to compare with the view's statistics.
    for (const LedgerEntry& e : view.entries)
        (e.isIncome() ? income : expense) += e.amount;
    EXPECT_EQ(view.statistics.totals, (Totals{1002, income, expense}));
    EXPECT_EQ(view.statistics.totals, file.ledger.totals(LedgerNode::ofYear(2010)));
    // 1000 × 10 cents is exactly 10000 cents.
    EXPECT_EQ(view.statistics.totals.expense, 10000);
    // Income is 0.07 + 123456789.99 = 123456790.06, and the balance is 123456790.06 - 100 =
    // 123456690.06.
    EXPECT_EQ(nodeStatusLine(LedgerNode::ofYear(2010), view.statistics.totals),
              (std::array<std::string, 5>{" 当前：2010年", " 共：1002 笔记录", " 收入：123456790.06 圆",
                                          " 支出：100 圆", " 收支结余：123456690.06 圆"}));
}

TEST(LedgerTotals, AnEmptyLedgerShowsOnlyTheRootWithZeroTotals) {
    LedgerFile file;
    // With no entries the tree has no years.
    EXPECT_TRUE(file.ledger.years().empty());
    EXPECT_EQ(nodeStatusLine(LedgerNode::root(), file.ledger.totals(LedgerNode::root())),
              (std::array<std::string, 5>{" 当前：全部日期", " 共：0 笔记录", " 收入：0 圆", " 支出：0 圆",
                                          " 收支结余：0 圆"}));
    // pathText writes a day or month node in the 年月日 form without zero padding.
    EXPECT_EQ(LedgerNode::ofDay({2008, 3, 5}).pathText(), "2008年3月5日");
    EXPECT_EQ(LedgerNode::ofMonth(2008, 3).pathText(), "2008年3月");
}

TEST(LedgerTree, LevelsAreLoadedAscendingAndDeletingPrunesByDay) {
    LedgerFile file;
    for (const LedgerDate d :
         {LedgerDate{2009, 1, 2}, {2008, 12, 31}, {2008, 3, 5}, {2008, 3, 1}, {2008, 3, 5}})
        file.book(d, 1, "1");
    // years, months and days come out ascending without duplicates.
    EXPECT_EQ(file.ledger.years(), (std::vector<int>{2008, 2009}));
    EXPECT_EQ(file.ledger.months(2008), (std::vector<int>{3, 12}));
    EXPECT_EQ(file.ledger.days(2008, 3), (std::vector<int>{1, 5}));

    // Same-day entries are listed in booking order.
    const auto march5 = file.ledger.entries(LedgerNode::ofDay({2008, 3, 5}));
    ASSERT_EQ(march5.size(), 2u);
    EXPECT_LT(march5[0].id, march5[1].id);

    // Removing one of two entries keeps the day; hasEntriesOn turns false only after the last one
    // goes.
    ASSERT_TRUE(file.ledger.remove(march5[0].id));
    EXPECT_TRUE(file.ledger.hasEntriesOn({2008, 3, 5}));
    ASSERT_TRUE(file.ledger.remove(march5[1].id));
    EXPECT_FALSE(file.ledger.hasEntriesOn({2008, 3, 5}));

    // removeNode deletes the entries under the 2008 node, and 2009 stays.
    ASSERT_TRUE(file.ledger.removeNode(LedgerNode::ofYear(2008)));
    EXPECT_EQ(file.ledger.years(), (std::vector<int>{2009}));
    EXPECT_EQ(file.rowCount(), 22 + 1); // the lists are untouched
}

TEST(LedgerTree, MoreThan2000EntriesShowTheSummaryForRootAndYearAndNothingBelow) {
    LedgerFile file;
    {
        Transaction tx(file.db);
        // Exactly 2000 entries in March 2008, across days 1-31.
        for (int i = 0; i < 2000; ++i)
            file.book({2008, 3, 1 + i % 31}, 1, "1");
        tx.commit();
    }
    // At 2000 the root, the year and the month still list every entry and show no overview.
    for (const LedgerNode& node :
         {LedgerNode::root(), LedgerNode::ofYear(2008), LedgerNode::ofMonth(2008, 3)}) {
        const NodeView view = file.ledger.load(node);
        EXPECT_TRUE(view.listed);
        EXPECT_EQ(view.entries.size(), 2000u);
        EXPECT_FALSE(view.showsOverview());
    }
    // The 2001st entry crosses the limit.
    file.book({2008, 3, 7}, 0, "5");
    const NodeView root = file.ledger.load(LedgerNode::root());
    // The root no longer lists entries and shows its date summary: one 2008 row, an empty
    // separator row, then the total. 5 of income against 2000 of expense gives -1995.
    EXPECT_FALSE(root.listed);
    EXPECT_TRUE(root.entries.empty());
    ASSERT_TRUE(root.showsOverview());
    EXPECT_EQ(root.statistics.summary(SummaryKind::Date).rows(),
              (Rows{{"2008年", "5", "2000", "-1995"}, {}, {"总计", "5", "2000", "-1995"}}));
    // A year's summary rows are its months.
    const NodeView year = file.ledger.load(LedgerNode::ofYear(2008));
    ASSERT_TRUE(year.showsOverview());
    EXPECT_EQ(year.statistics.summary(SummaryKind::Date).rows().front(),
              (std::array<std::string, 4>{"2008年3月", "5", "2000", "-1995"}));
    // A month above the limit neither lists entries nor shows a summary.
    const NodeView month = file.ledger.load(LedgerNode::ofMonth(2008, 3));
    EXPECT_FALSE(month.listed);
    EXPECT_TRUE(month.entries.empty());
    EXPECT_FALSE(month.showsOverview());
}

TEST(LedgerSummary, DateSummaryPerLevel) {
    LedgerFile file;
    file.book({2008, 3, 5}, 0, "300", "工资");
    file.book({2008, 3, 5}, 1, "12.5", "食品");
    file.book({2008, 4, 1}, 1, "100", "住房");
    file.book({2009, 1, 1}, 0, "0.5", "奖金");
    // Each call builds the node's statistics afresh and reads its date summary rows.
    auto rows = [&](const LedgerNode& node) {
        return file.ledger.statistics(node).summary(SummaryKind::Date).rows();
    };
    // One row per child period, then an empty row and the 总计 row: 300 - 112.5 = 187.5 for 2008,
    // and 300.5 - 112.5 = 188 over all.
    EXPECT_EQ(rows(LedgerNode::root()), (Rows{{"2008年", "300", "112.5", "187.5"},
                                              {"2009年", "0.5", "0", "0.5"},
                                              {},
                                              {"总计", "300.5", "112.5", "188"}}));
    EXPECT_EQ(rows(LedgerNode::ofYear(2008)), (Rows{{"2008年3月", "300", "12.5", "287.5"},
                                                    {"2008年4月", "0", "100", "-100"},
                                                    {},
                                                    {"总计", "300", "112.5", "187.5"}}));
    EXPECT_EQ(rows(LedgerNode::ofMonth(2008, 3)),
              (Rows{{"2008年3月5日", "300", "12.5", "287.5"}, {}, {"总计", "300", "12.5", "287.5"}}));
    // A day node gives only its own row, with no separator or total.
    EXPECT_EQ(rows(LedgerNode::ofDay({2008, 3, 5})), (Rows{{"2008年3月5日", "300", "12.5", "287.5"}}));
    // A day without entries still gets a row of zeros.
    EXPECT_EQ(rows(LedgerNode::ofDay({2008, 3, 9})), (Rows{{"2008年3月9日", "0", "0", "0"}}));
    const Summary summary = file.ledger.statistics(LedgerNode::root()).summary(SummaryKind::Date);
    // The titles carry their own padding spaces.
    EXPECT_EQ(summary.titles, (std::array<std::string, 4>{"    日  期", "收 入", "支 出", "合 计"}));
}

TEST(LedgerSummary, ItemSummariesGiveSharesOfTheirKindsTotal) {
    LedgerFile file;
    file.book({2008, 3, 5}, 0, "300", "工资");
    file.book({2008, 3, 6}, 0, "500", "奖金");
    file.book({2008, 3, 6}, 1, "20", "食品");
    // Each item's share is of its kind's total: 300/800 = 37.5% and 500/800 = 62.5%. The total row
    // shows 100.00% with fixed decimals, unlike shareText.
    const Summary income = file.ledger.statistics(LedgerNode::root()).summary(SummaryKind::IncomeItems);
    EXPECT_EQ(income.titles, (std::array<std::string, 4>{"   收入项目", "金 额", "所占比例", ""}));
    // Items in the code page's (pinyin) order.
    EXPECT_EQ(income.rows(), (Rows{{"工资", "300", "37.5%", ""},
                                   {"奖金", "500", "62.5%", ""},
                                   {},
                                   {"总计", "800", "100.00%", ""}}));

    // Items left empty, in older files NULL as well, are one line "（未设置）".
    file.book({2008, 3, 7}, 1, "10", "");
    // A raw insert without 项目 or 日期值, so 项目 is NULL; the summary puts it on the same line as the
    // empty-string item.
    ASSERT_TRUE(file.db.execute("insert into 记账(类别,记账年,记账月,记账日,收支类别,数字1) "
                                "values ('0',2008,3,7,'支出',10)"));
    // Only March 2008 is summed: 10 + 10 unset against 20 of food makes 50% each.
    const Summary expense =
        file.ledger.statistics(LedgerNode::ofMonth(2008, 3)).summary(SummaryKind::ExpenseItems);
    EXPECT_EQ(
        expense.rows(),
        (Rows{
            {"（未设置）", "20", "50%", ""}, {"食品", "20", "50%", ""}, {}, {"总计", "40", "100.00%", ""}}));
}

TEST(LedgerRecords, DateTextsReadBack) {
    EXPECT_EQ(ledgerDateText({2008, 3, 5}), "2008年3月5日");
    // parseLedgerDateText reads back what ledgerDateText writes.
    EXPECT_EQ(parseLedgerDateText("2008年3月5日"), (LedgerDate{2008, 3, 5}));
    // Refused in turn: an impossible day, a missing day, another separator style, a trailing space
    // and a missing year.
    for (const char* bad : {"2008年2月30日", "2008年3月", "2008-3-5", "2008年3月5日 ", "年3月5日"})
        EXPECT_EQ(parseLedgerDateText(bad), std::nullopt) << bad;
}

} // namespace
} // namespace bramblet::ledger
