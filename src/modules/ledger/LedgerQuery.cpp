/*
 * Builds and runs the conditions query over ledger entries. itemChoices fills the item choices
 * with a heading per kind followed by that list's names. checkQuery refuses incomplete conditions,
 * and queryStatement turns the chosen conditions into one parameterized select over entry rows.
 * runQuery fetches those entries with only the entry columns and totals income and expense.
 */
#include "modules/ledger/LedgerQuery.h"

#include "modules/ledger/LedgerTexts.h"

namespace bramblet::ledger {

namespace {

// Marks a name choice under its kind heading; name() strips it again.
constexpr const char* kChoicePrefix = "  ";

// Compares by ledgerDayNumber, the same value stored in 日期值 and queried below.
bool earlier(const LedgerDate& a, const LedgerDate& b) {
    return ledgerDayNumber(a) < ledgerDayNumber(b);
}

} // namespace

std::string ItemChoice::name() const {
    // Only a caption starting with the prefix loses two characters: "  X" gives "X", while a
    // heading keeps its caption.
    return caption.rfind(kChoicePrefix, 0) == 0 ? caption.substr(2) : caption;
}

std::vector<ItemChoice> itemChoices(Database& db) {
    std::vector<ItemChoice> out;
    // 1 and 2 are the 类别 texts of the income and expense item lists. Each list's heading gets tag
    // -1 or -2, and its names get tag 1 or 2.
    for (const int list : {1, 2}) {
        out.push_back({-list, list == 1 ? text::kIncome : text::kExpense});
        RecordSet rs =
            db.query("select 辅助名称,ID from 记账 where 类别 = ? order by ID", {std::to_string(list)});
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
            out.push_back({list, kChoicePrefix + rs.readField(1).text()});
    }
    return out;
}

std::optional<QueryRefusal> checkQuery(const QueryConditions& c) {
    auto refuse = [](const char* message, QueryField field) {
        return QueryRefusal{message, MsgIcon::Information, "", field};
    };
    // earlier is strict, so a range whose from and to are the same day is refused too.
    if (c.byDate && !earlier(c.from, c.to))
        return refuse(text::kBadDateRange, QueryField::From);
    if (c.byItem && !c.item)
        return refuse(text::kChooseItem, QueryField::Item);
    if (c.byMethod && c.method.empty())
        return refuse(text::kChooseMethod, QueryField::Method);
    if (c.byHandler && c.handler.empty())
        return refuse(text::kChooseHandler, QueryField::Handler);
    if (c.byKeyword && trimBlanks(c.keyword).empty())
        return refuse(text::kEnterKeyword, QueryField::Keyword);
    // Checked last, so a ticked but incomplete condition is reported before this one.
    if (!c.byDate && !c.byItem && !c.byMethod && !c.byHandler && !c.byKeyword)
        return refuse(text::kChooseSomething, QueryField::From);
    return std::nullopt;
}

Statement queryStatement(const QueryConditions& c) {
    Statement where;
    if (c.byDate) {
        where.sql += "日期值 between ? and ?";
        where.params = {ledgerDayNumber(c.from), ledgerDayNumber(c.to)};
    }
    // Negative tags select a whole kind; positive tags also match the item's name without its
    // prefix.
    if (c.byItem && c.item) {
        switch (c.item->tag) {
        case -1:
            where.sql += " and 收支类别='收入'";
            break;
        case -2:
            where.sql += " and 收支类别='支出'";
            break;
        case 1:
            where.sql += " and 收支类别='收入' and 项目=?";
            where.params.push_back(c.item->name());
            break;
        case 2:
            where.sql += " and 收支类别='支出' and 项目=?";
            where.params.push_back(c.item->name());
            break;
        }
    }
    if (c.byMethod) {
        where.sql += " and 收支方式=?";
        where.params.push_back(c.method);
    }
    if (c.byHandler) {
        where.sql += " and 经手人=?";
        where.params.push_back(c.handler);
    }
    if (c.byKeyword) {
        where.sql += std::string(" and 备注 like ?") + kLikeEscape;
        where.params.push_back(likeContains(trimBlanks(c.keyword)));
    }
    where.sql += " and 类别='0' order by 日期值 asc";
    if (where.sql.rfind(" and ", 0) == 0)
        where.sql.erase(0, 5);
    return {"select * from 记账 where " + where.sql, std::move(where.params)};
}

QueryResult runQuery(Ledger& ledger, const QueryConditions& conditions) {
    Statement statement = queryStatement(conditions);
    // Only the columns an entry needs, not every column of every row.
    statement.sql.replace(statement.sql.find('*'), 1, kEntryColumns);
    QueryResult result;
    result.entries = ledger.entriesOf(statement);
    for (const LedgerEntry& entry : result.entries) {
        ++result.totals.count;
        (entry.isIncome() ? result.totals.income : result.totals.expense) += entry.amount;
    }
    return result;
}

std::array<std::string, 5> queryStatusLine(const Totals& totals) {
    return statusLine(" 统计结果", totals);
}

} // namespace bramblet::ledger
