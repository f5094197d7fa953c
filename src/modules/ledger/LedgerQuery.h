#pragma once
// The query by conditions of the accounting window ("统计查询"): the ticked conditions,
// their checks in order and the statement built from them, and the item choices offered.

#include "modules/ledger/Ledger.h"

#include <optional>
#include <string>
#include <vector>

namespace bramblet::ledger {

/// An entry of the item choice: a kind heading (tag -1 收入, -2 支出) or an item of the
/// income (tag 1) or expense (tag 2) list. `caption` is what the combo shows: the heading,
/// or the name after two blanks.
struct ItemChoice {
    int tag = 0;
    std::string caption;
    /// The item's name: the caption without its two leading blanks.
    std::string name() const;
    friend bool operator==(const ItemChoice&, const ItemChoice&) = default;
};

/// The choices of "指定项目组合框": 收入, its items, 支出, its items, in list order.
std::vector<ItemChoice> itemChoices(Database& db);

/// The query pane as the user left it. A combo without a choice is an empty optional or text.
struct QueryConditions {
    bool byDate = false;
    LedgerDate from;
    LedgerDate to;
    bool byItem = false;
    std::optional<ItemChoice> item;
    bool byMethod = false;
    std::string method;
    bool byHandler = false;
    std::string handler;
    bool byKeyword = false;
    std::string keyword;
};

/// The fields a refused query puts the focus on.
enum class QueryField { From, Item, Method, Handler, Keyword };
using QueryRefusal = Refusal<QueryField>;

/// The checks in their order; refusals are information messages.
std::optional<QueryRefusal> checkQuery(const QueryConditions& conditions);

/// "select * from 记账 where " + the ticked conditions in order + " and 类别='0' order by
/// 日期值 asc", the leading " and " removed; names and the keyword bound, the keyword matched
/// literally anywhere in 备注.
Statement queryStatement(const QueryConditions& conditions);

/// The entries the query finds, in date order, with their totals.
struct QueryResult {
    std::vector<LedgerEntry> entries;
    Totals totals;
};
QueryResult runQuery(Ledger& ledger, const QueryConditions& conditions);

/// The status line of a query result: " 统计结果", then count and totals.
std::array<std::string, 5> queryStatusLine(const Totals& totals);

} // namespace bramblet::ledger
