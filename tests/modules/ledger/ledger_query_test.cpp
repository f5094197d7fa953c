// The query by conditions: its checks in order, the statement each box adds, and what it
// finds; the item choices it offers.

#include "modules/ledger/LedgerFixture.h"
#include "modules/ledger/LedgerLists.h"
#include "modules/ledger/LedgerQuery.h"
#include "modules/ledger/LedgerTexts.h"

#include <functional>

namespace bramblet::ledger {
namespace {

using test::LedgerFile;

// Tests the query by conditions in three layers. checkQuery validates the ticked boxes in a fixed
// order and names the field to focus. queryStatement turns the conditions into one SQL text with
// bound parameters, and runQuery executes it on a ledger, returning the entries and their totals.
// itemChoices builds the item combo's entries from the lists. byMethod builds conditions with only
// the method box ticked and is shared by two tests.
QueryConditions byMethod(const std::string& method) {
    QueryConditions c;
    c.byMethod = true;
    c.method = method;
    return c;
}

// Starts with every box ticked and every field unusable, then repairs one field per step. Each
// step must stop at the next field in order: date range, item, method, handler, keyword.
TEST(LedgerQuery, ChecksRunInOrderAndStopAtTheFirst) {
    QueryConditions all;
    all.byDate = all.byItem = all.byMethod = all.byHandler = all.byKeyword = true;
    // from equal to to is refused as a bad range, as the first step shows; only a later to passes.
    all.from = all.to = {2008, 3, 5};
    // A blank keyword counts as missing.
    all.keyword = "  ";
    const struct {
        std::function<void(QueryConditions&)> change;
        const char* message;
        QueryField field;
    } cases[] = {
        {[](QueryConditions&) {}, text::kBadDateRange, QueryField::From},
        {[](QueryConditions& c) {
             c.to = {2008, 3, 4};
         },
         text::kBadDateRange, QueryField::From},
        {[](QueryConditions& c) {
             c.to = {2008, 3, 6};
         },
         text::kChooseItem, QueryField::Item},
        {[](QueryConditions& c) {
             // Tag -1, the 收入 heading, is enough to pass the item check.
             c.item = ItemChoice{-1, "收入"};
         },
         text::kChooseMethod, QueryField::Method},
        {[](QueryConditions& c) { c.method = "现金"; }, text::kChooseHandler, QueryField::Handler},
        {[](QueryConditions& c) { c.handler = "经手人1"; }, text::kEnterKeyword, QueryField::Keyword},
    };
    QueryConditions c = all;
    for (const auto& step : cases) {
        step.change(c);
        // A refusal carries its text, the field to focus and an icon.
        const auto refusal = checkQuery(c);
        ASSERT_TRUE(refusal);
        EXPECT_STREQ(refusal->text, step.message);
        EXPECT_EQ(refusal->focus, step.field);
        EXPECT_EQ(refusal->icon, MsgIcon::Information);
    }
    c.keyword = " 午饭 ";
    EXPECT_FALSE(checkQuery(c));
    // Conditions with nothing ticked get their own message.
    const auto none = checkQuery(QueryConditions{});
    ASSERT_TRUE(none);
    EXPECT_STREQ(none->text, text::kChooseSomething);
}

// Each ticked box adds one clause joined by and, with its values appended to params in clause
// order. Every expected statement ends with the 类别='0' filter and ascending 日期值 order.
TEST(LedgerQuery, EachBoxAddsItsConditionAndTheLeadingAndGoes) {
    const std::string head = "select * from 记账 where ";
    const std::string tail = " and 类别='0' order by 日期值 asc";
    QueryConditions date;
    date.byDate = true;
    date.from = {2008, 1, 1};
    date.to = {2008, 12, 31};
    QueryConditions keyword;
    keyword.byKeyword = true;
    keyword.keyword = " 50%_off ";
    QueryConditions handler;
    handler.byHandler = true;
    handler.handler = "O'Neil";
    auto item = [](int tag, const std::string& caption) {
        QueryConditions c;
        c.byItem = true;
        c.item = ItemChoice{tag, caption};
        return c;
    };
    // Dates become day numbers: 2008-01-01 gives 2454467 and 2008-12-31 gives 2454832. A negative
    // item tag selects a whole kind inline with no parameter. Tag 1 adds income and tag 2 expense,
    // with 项目=? bound to the caption without its indent. A keyword is trimmed, its % and _ are
    // escaped with a backslash and it is wrapped in %. The quote in O'Neil travels as a parameter.
    const struct {
        QueryConditions conditions;
        std::string sql;
        std::vector<SqlParam> params;
    } cases[] = {
        {byMethod("现金"), head + "收支方式=?" + tail, {std::string("现金")}},
        {date, head + "日期值 between ? and ?" + tail, {std::int64_t{2454467}, std::int64_t{2454832}}},
        {item(-1, "收入"), head + "收支类别='收入'" + tail, {}},
        {item(-2, "支出"), head + "收支类别='支出'" + tail, {}},
        {item(1, "  工资"), head + "收支类别='收入' and 项目=?" + tail, {std::string("工资")}},
        {item(2, "  食品"), head + "收支类别='支出' and 项目=?" + tail, {std::string("食品")}},
        {handler, head + "经手人=?" + tail, {std::string("O'Neil")}},
        {keyword, head + "备注 like ? escape '\\'" + tail, {std::string("%50\\%\\_off%")}},
    };
    for (const auto& c : cases) {
        const Statement s = queryStatement(c.conditions);
        EXPECT_EQ(s.sql, c.sql);
        EXPECT_EQ(s.params, c.params) << c.sql;
    }

    // With every box ticked the clauses come out in date, item, method, handler, keyword order.
    QueryConditions all = date;
    all.byItem = true;
    all.item = ItemChoice{2, "  食品"};
    all.byMethod = true;
    all.method = "现金";
    all.byHandler = true;
    all.handler = "经手人1";
    all.byKeyword = true;
    all.keyword = "午饭";
    EXPECT_EQ(queryStatement(all).sql,
              head +
                  "日期值 between ? and ? and 收支类别='支出' and 项目=? and 收支方式=? and "
                  "经手人=? and 备注 like ? escape '\\'" +
                  tail);
}

// Four entries booked out of date order; kind 0 is income and kind 1 expense, as the totals below
// show.
TEST(LedgerQuery, FindsTheEntriesInDateOrderWithTheirTotals) {
    LedgerFile file;
    file.book({2008, 3, 6}, 1, "12.5", "食品", "现金", "", "O'Neil 的午饭");
    file.book({2008, 3, 5}, 1, "20", "食品", "现金", "", "午饭 100%");
    file.book({2008, 3, 5}, 0, "300", "工资", "现金", "", "不是 100 饭");
    file.book({2008, 3, 7}, 1, "8", "交通", "银行卡", "", "午饭");

    // Results are sorted by date ascending: the 3-5 entries come before the 3-6 one.
    const QueryResult cash = runQuery(file.ledger, byMethod("现金"));
    ASSERT_EQ(cash.entries.size(), 3u);
    EXPECT_EQ(cash.entries[0].date, (LedgerDate{2008, 3, 5}));
    EXPECT_EQ(cash.entries[2].date, (LedgerDate{2008, 3, 6}));
    // Income is 300, expense is 12.5 + 20 = 32.5 and the balance is 267.5.
    EXPECT_EQ(queryStatusLine(cash.totals),
              (std::array<std::string, 5>{" 统计结果", " 共：3 笔记录", " 收入：300 圆", " 支出：32.5 圆",
                                          " 收支结余：267.5 圆"}));

    QueryConditions keyword;
    keyword.byKeyword = true;
    keyword.keyword = "100%";
    // Because % is escaped, 100% matches literally and only once; 不是 100 饭 is not matched.
    ASSERT_EQ(runQuery(file.ledger, keyword).entries.size(), 1u);
    keyword.keyword = "O'Neil";
    // A keyword with a quote is bound as a parameter and finds the one remark holding it.
    ASSERT_EQ(runQuery(file.ledger, keyword).entries.size(), 1u);

    QueryConditions range;
    range.byDate = true;
    range.from = {2008, 3, 6};
    range.to = {2008, 3, 7};
    // Totals holds count, income and expense in cents: 3-6 and 3-7 give 12.5 + 8 = 20.50 of
    // expense, that is 2050.
    EXPECT_EQ(runQuery(file.ledger, range).totals, (Totals{2, 0, 2050}));
}

// itemChoices lists 收入 (tag -1), then each income item indented by two spaces with tag 1, then 支出
// (tag -2) and the expense items with tag 2, in list order. That makes 2 headings + 5 + 13 = 20.
TEST(LedgerQuery, ItemChoicesFollowTheListsOrder) {
    LedgerFile file;
    LedgerLists lists(file.db);
    const auto income = lists.names(ListKind::IncomeItems);
    ASSERT_TRUE(lists.exchange(ListKind::IncomeItems, income[0], income[1]));
    const auto choices = itemChoices(file.db);
    ASSERT_EQ(choices.size(), 2u + 5u + 13u);
    EXPECT_EQ(choices[0], (ItemChoice{-1, "收入"}));
    EXPECT_EQ(choices[1], (ItemChoice{1, "  奖金"}));
    EXPECT_EQ(choices[2], (ItemChoice{1, "  工资"}));
    EXPECT_EQ(choices[6], (ItemChoice{-2, "支出"}));
    // name() gives the caption without its indent.
    EXPECT_EQ(choices[7].name(), "食品");
}

} // namespace
} // namespace bramblet::ledger
