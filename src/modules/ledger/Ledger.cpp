/*
 * Keeps a bookkeeping ledger in the single table 记账, where rows with 类别='0' are entries and rows
 * of other kinds hold the name lists that seedLedgerLists fills. An entry stores its date both as
 * a day number (日期值) and as year, quarter, month and day columns, and keeps income in 金额 and
 * expense in 数字1. The tree asks years, months and days one level at a time, and a tree node
 * becomes an SQL condition through nodeCondition. load combines statistics, which is one pass
 * summed by date and item, with the entry list, which is read only while the node is small enough.
 */
#include "modules/ledger/Ledger.h"

#include "calendar/CalendarDate.h"
#include "data/TextCodec.h"
#include "modules/ledger/LedgerTexts.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace bramblet::ledger {

namespace {

// The default lists, in insertion and therefore display order.
struct DefaultList {
    // The value written into 类别 for every name of this list; entries use '0', so list rows never
    // match an entry condition.
    const char* kind;
    std::vector<const char*> names;
};
// Each name becomes one row, inserted in the order written here, which is also the order the lists
// show.
const DefaultList kDefaultLists[] = {
    {"1", {"工资", "奖金", "津贴补助", "投资收益", "其他"}},
    {"2",
     {"食品", "日用品", "服装", "住房", "交通", "文化教育", "水电气", "通讯费", "医疗保健", "休闲娱乐",
      "礼品", "烟酒", "其他"}},
    {"3", {"现金", "银行卡"}},
    {"4", {"经手人1", "经手人2"}},
};

/// Whole cents summed in SQL: exact for any number of entries (a sum of doubles is not).
std::string centsSum(const char* column) {
    // Each amount becomes whole cents before it is added, so a stored 12.34 that is really
    // 12.3399999 still adds 1234.
    return std::string("sum(cast(round(") + column + "*100) as integer))";
}

// Income amounts live in 金额 and expense amounts in 数字1; insert, update and entryOfRow all pick the
// column through this one function.
const char* amountColumn(bool income) {
    return income ? "金额" : "数字1";
}

// Takes the first column of each row; fields are numbered from 1 here, as everywhere in this file.
std::vector<int> integers(RecordSet rs) {
    std::vector<int> out;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out.push_back(static_cast<int>(rs.readField(1).toInt()));
    return out;
}

// The order matches the placeholders 日期值, 记账年, 记账季度, 记账月, 记账日, 收支类别 that open both the insert and
// the update statement.
std::vector<SqlParam> dateParams(const LedgerDate& date, const std::string& kindText) {
    return {ledgerDayNumber(date),    std::int64_t{date.year}, std::int64_t{quarterOf(date.month)},
            std::int64_t{date.month}, std::int64_t{date.day},  kindText};
}

// Index 0 is income and any other index is expense; checkEntry has already refused every index
// other than 0 and 1.
std::string kindText(int kindIndex) {
    return kindIndex == 0 ? text::kIncome : text::kExpense;
}

/// A number at the front of a text, digits only; advances the view past it.
std::optional<int> leadingDigits(std::string_view& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus for int, so the front check is what refuses "-5年". An
    // empty view fails inside from_chars before front() is read, and a number too large for int
    // also fails there.
    if (error != std::errc{} || end == text.data() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// Drops the word only when the text starts with it, and leaves the view unchanged otherwise.
bool consume(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word)
        return false;
    text.remove_prefix(word.size());
    return true;
}

} // namespace

// ---- Dates -------------------------------------------------------------------------------

bool isLedgerDate(const LedgerDate& date) {
    // The year must lie within the ledger's range, and the day must exist in the calendar, so a
    // 30th of February is refused.
    return date.year >= kFirstLedgerYear && date.year <= kLastLedgerYear &&
           calendar::isValidDate({date.year, date.month, date.day});
}

std::int64_t ledgerDayNumber(const LedgerDate& date) {
    // The stored 日期值 grows by exactly one per day, so ordering by it orders by date, and
    // hasEntriesOn can match a whole day with a single comparison.
    return std::int64_t{calendar::dayNumber(date.year, date.month, date.day)} + calendar::kJ2000JulianDay;
}

int quarterOf(int month) {
    // Months 1 to 3 give (0..2)/3+1 = 1, and month 12 gives 11/3+1 = 4.
    return (month - 1) / 3 + 1;
}

std::string ledgerDateText(const LedgerDate& date) {
    // Nothing is zero padded: month 3 is written "3月", not "03月".
    return std::to_string(date.year) + "年" + std::to_string(date.month) + "月" + std::to_string(date.day) +
           "日";
}

// Reads exactly the form that ledgerDateText writes; leading zeros such as "03" are also read, but
// any text after 日 refuses the whole date.
std::optional<LedgerDate> parseLedgerDateText(std::string_view text) {
    LedgerDate date;
    const auto year = leadingDigits(text);
    if (!year || !consume(text, "年"))
        return std::nullopt;
    const auto month = leadingDigits(text);
    if (!month || !consume(text, "月"))
        return std::nullopt;
    const auto day = leadingDigits(text);
    if (!day || !consume(text, "日") || !text.empty())
        return std::nullopt;
    date = {*year, *month, *day};
    // A date that parses but is out of range or does not exist yields nullopt, the same as a
    // malformed date.
    return isLedgerDate(date) ? std::optional(date) : std::nullopt;
}

// ---- Entries -----------------------------------------------------------------------------

bool LedgerEntry::isIncome() const {
    // Any other kind text, including an empty one, counts as expense everywhere this test is used.
    return kind == text::kIncome;
}

// Checks the kind, then the amount, then the date, and returns the first refusal together with the
// field to focus; cents is written only when every check passes.
std::optional<EntryRefusal> checkEntry(const EntryInput& input, Cents& cents) {
    if (input.kindIndex != 0 && input.kindIndex != 1)
        return EntryRefusal{text::kChooseKind, MsgIcon::Warning, "", EntryField::Kind};
    const ParsedAmount amount = parseAmount(input.amountText);
    // The parse error chooses the message: an empty amount, one too large, or text that is not a
    // number.
    if (!amount.cents) {
        switch (amount.error) {
        case AmountError::Empty:
            return EntryRefusal{text::kAmountEmpty, MsgIcon::Warning, "", EntryField::Amount};
        case AmountError::TooLarge:
            return EntryRefusal{text::kAmountTooLarge, MsgIcon::Warning, "", EntryField::Amount};
        case AmountError::NotANumber:
            return EntryRefusal{text::kAmountInvalid, MsgIcon::Warning, "", EntryField::Amount};
        }
    }
    if (!isLedgerDate(input.date))
        return EntryRefusal{text::kDateInvalid, MsgIcon::Warning, "", EntryField::Date};
    cents = *amount.cents;
    return std::nullopt;
}

// ---- Nodes, totals, summaries ------------------------------------------------------------

bool LedgerNode::covers(const LedgerDate& date) const {
    // Root covers every date; each lower level compares its own value together with every level
    // above it.
    switch (level) {
    case Level::Root:
        return true;
    case Level::Year:
        return date.year == year;
    case Level::Month:
        return date.year == year && date.month == month;
    case Level::Day:
        return date == LedgerDate{year, month, day};
    }
    return false;
}

std::string LedgerNode::caption() const {
    switch (level) {
    case Level::Root:
        return text::kAllDates;
    case Level::Year:
        return std::to_string(year) + "年";
    case Level::Month:
        return std::to_string(month) + "月";
    case Level::Day:
        return std::to_string(day) + "日";
    }
    return {};
}

// A month's path is its year's caption followed by its own caption, while a day's path is the full
// date text.
std::string LedgerNode::pathText() const {
    switch (level) {
    case Level::Root:
        return text::kAllDates;
    case Level::Year:
        return ofYear(year).caption();
    case Level::Month:
        return ofYear(year).caption() + caption();
    case Level::Day:
        return ledgerDateText({year, month, day});
    }
    return {};
}

// Only the root tests 类别; the date conditions rely on list rows carrying no year, month or day, as
// removeNode also notes.
Statement nodeCondition(const LedgerNode& node) {
    switch (node.level) {
    case LedgerNode::Level::Root:
        return {"类别='0'", {}};
    case LedgerNode::Level::Year:
        return {"记账年=?", {std::int64_t{node.year}}};
    case LedgerNode::Level::Month:
        return {"记账年=? and 记账月=?", {std::int64_t{node.year}, std::int64_t{node.month}}};
    case LedgerNode::Level::Day:
        return {"记账年=? and 记账月=? and 记账日=?",
                {std::int64_t{node.year}, std::int64_t{node.month}, std::int64_t{node.day}}};
    }
    return {};
}

// Five parts, one for each label of a status line; the balance is whatever Totals::balance
// computes from the two sums.
std::array<std::string, 5> statusLine(const std::string& first, const Totals& totals) {
    return {first, " 共：" + std::to_string(totals.count) + " 笔记录",
            " 收入：" + amountText(totals.income) + " 圆", " 支出：" + amountText(totals.expense) + " 圆",
            " 收支结余：" + amountText(totals.balance()) + " 圆"};
}

std::array<std::string, 5> nodeStatusLine(const LedgerNode& node, const Totals& totals) {
    return statusLine(" 当前：" + node.pathText(), totals);
}

// Each date line shows income, expense and their difference; each item line shows its amount and
// its share of the node's total of the same kind.
std::vector<std::array<std::string, 4>> Summary::rows() const {
    std::vector<std::array<std::string, 4>> out;
    for (const SummaryLine& line : lines) {
        switch (kind) {
        case SummaryKind::Date:
            out.push_back({line.caption, amountText(line.income), amountText(line.expense),
                           amountText(line.income - line.expense)});
            break;
        case SummaryKind::IncomeItems:
            out.push_back({line.caption, amountText(line.income), shareText(line.income, base.income), ""});
            break;
        case SummaryKind::ExpenseItems:
            out.push_back(
                {line.caption, amountText(line.expense), shareText(line.expense, base.expense), ""});
            break;
        }
    }
    // The empty row separates the lines from the total; a day's date summary has no total, because
    // it would only repeat its single line.
    if (!hasTotal)
        return out;
    out.push_back({});
    switch (kind) {
    case SummaryKind::Date:
        out.push_back(
            {text::kTotal, amountText(base.income), amountText(base.expense), amountText(base.balance())});
        break;
    case SummaryKind::IncomeItems:
        out.push_back({text::kTotal, amountText(base.income), text::kWholeShare, ""});
        break;
    case SummaryKind::ExpenseItems:
        out.push_back({text::kTotal, amountText(base.expense), text::kWholeShare, ""});
        break;
    }
    return out;
}

// The amount goes into the income column or the expense column according to the kind, and the
// other column is left empty.
std::array<std::string, 7> detailRow(const LedgerEntry& entry) {
    const std::string amount = amountText(entry.amount);
    return {ledgerDateText(entry.date),
            entry.item,
            entry.isIncome() ? amount : "",
            entry.isIncome() ? "" : amount,
            entry.method,
            entry.handler,
            entry.remark};
}

// ---- The ledger ----------------------------------------------------------------------------

const char* const kEntryColumns =
    "ID,记账年,记账月,记账日,收支类别,项目,金额,数字1,收支方式,经手人,经手方,备注";

// Reads the columns by name; the amount comes only from the column that matches the kind, so any
// value left in the other column is ignored.
LedgerEntry entryOfRow(const RecordSet& rs) {
    LedgerEntry entry;
    entry.id = rs.readField("ID").toInt();
    entry.date = {static_cast<int>(rs.readField("记账年").toInt()),
                  static_cast<int>(rs.readField("记账月").toInt()),
                  static_cast<int>(rs.readField("记账日").toInt())};
    entry.kind = rs.readField("收支类别").text();
    entry.item = rs.readField("项目").text();
    entry.amount = centsOfStored(rs.readField(amountColumn(entry.isIncome())).toDouble());
    entry.method = rs.readField("收支方式").text();
    entry.handler = rs.readField("经手人").text();
    entry.counterparty = rs.readField("经手方").text();
    entry.remark = rs.readField("备注").text();
    return entry;
}

// Any existing list row means the lists are already set up, and the function returns true without
// writing; otherwise every default name is inserted inside one transaction.
bool Ledger::seedLedgerLists() {
    // Whether any list row exists; the first one found is enough.
    RecordSet rs = m_db.query("select ID from 记账 where 类别 > '0' limit 1");
    if (!rs.isOpen())
        return false;
    if (rs.rowCount() != 0)
        return true;
    Transaction tx(m_db);
    for (const DefaultList& list : kDefaultLists) {
        for (const char* name : list.names) {
            if (!m_db.execute("insert into 记账(类别,辅助名称) values (?,?)",
                              {std::string(list.kind), std::string(name)}))
                return false;
        }
    }
    return tx.commit();
}

// Moves expense amounts that are still stored in 金额 into 数字1 and zeroes 金额; once moved, the select
// finds no such rows, so a second run changes nothing.
bool Ledger::migrateExpenseAmounts() {
    // Counting the rows rather than summing their amounts also finds amounts that cancel out.
    RecordSet rs =
        m_db.query("select ID,金额 from 记账 where 类别='0' and 收支类别='支出' and abs(金额)>1e-7");
    if (!rs.isOpen())
        return false;
    if (rs.rowCount() == 0)
        return true;
    Transaction tx(m_db);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        if (!m_db.execute("update 记账 set 数字1=?,金额=0 where ID=?",
                          {rs.readField("金额").toDouble(), rs.readField("ID").toInt()}))
            return false;
    }
    return tx.commit();
}

// Only the column that matches the kind is written. Returns the new row's ID, or nullopt when the
// insert fails.
std::optional<std::int64_t> Ledger::insert(const EntryInput& input, Cents cents) {
    const bool income = input.kindIndex == 0;
    std::vector<SqlParam> params = dateParams(input.date, kindText(input.kindIndex));
    params.insert(params.end(), {input.item, storedAmount(cents), input.method, input.handler,
                                 input.counterparty, input.remark});
    // The twelve placeholders take the six date parameters followed by item, amount, method,
    // handler, counterparty and remark, in that order.
    const std::string sql =
        std::string("insert into 记账(类别,日期值,记账年,记账季度,记账月,记账日,收支类别,项目,") +
        amountColumn(income) + ",收支方式,经手人,经手方,备注) values ('0',?,?,?,?,?,?,?,?,?,?,?,?)";
    if (!m_db.execute(sql, params))
        return std::nullopt;
    return m_db.lastInsertId();
}

// The ID is appended last, where it fills the placeholder of the where clause.
bool Ledger::update(std::int64_t id, const EntryInput& input, Cents cents) {
    const bool income = input.kindIndex == 0;
    std::vector<SqlParam> params = dateParams(input.date, kindText(input.kindIndex));
    params.insert(params.end(), {input.item, storedAmount(cents), input.method, input.handler,
                                 input.counterparty, input.remark, id});
    Transaction tx(m_db);
    const std::string sql =
        std::string("update 记账 set 类别='0',日期值=?,记账年=?,记账季度=?,记账月=?,记账日=?,"
                    "收支类别=?,项目=?,") +
        amountColumn(income) + "=?,收支方式=?,经手人=?,经手方=?,备注=? where ID = ?";
    // The other column is zeroed so that an entry whose kind changed keeps no stale amount.
    return m_db.execute(sql, params) &&
           m_db.execute(std::string("update 记账 set ") + amountColumn(!income) + "=0 where ID = ?", {id}) &&
           tx.commit();
}

// Matches on ID alone, with no 类别 test.
bool Ledger::remove(std::int64_t id) {
    return m_db.execute("delete from 记账 where ID=?", {id});
}

// The 类别 test makes a list row's ID return nullopt, just like an unknown ID.
std::optional<LedgerEntry> Ledger::entry(std::int64_t id) {
    RecordSet rs =
        m_db.query(std::string("select ") + kEntryColumns + " from 记账 where ID=? and 类别='0'", {id});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return entryOfRow(rs);
}

// Compares the day number, so the year, month and day columns are never consulted here.
bool Ledger::hasEntriesOn(const LedgerDate& date) {
    RecordSet rs =
        m_db.query("select count(日期值) from 记账 where 日期值=? and 类别='0'", {ledgerDayNumber(date)});
    rs.moveFirst();
    return rs.readField(1).toInt() > 0;
}

// Distinct values in ascending order; months and days below feed the tree in the same way, one
// opened level at a time.
std::vector<int> Ledger::years() {
    return integers(m_db.query("select distinct 记账年 from 记账 where 类别='0' order by 记账年"));
}

std::vector<int> Ledger::months(int year) {
    return integers(m_db.query("select distinct 记账月 from 记账 where 记账年=? and 类别='0' order by 记账月",
                               {std::int64_t{year}}));
}

std::vector<int> Ledger::days(int year, int month) {
    return integers(m_db.query(
        "select distinct 记账日 from 记账 where 记账年=? and 记账月=? and 类别='0' order by 记账日",
        {std::int64_t{year}, std::int64_t{month}}));
}

// Returns the count, the income cents and the expense cents; for example, entries of 10.10 and
// 20.20 income give 1010 + 2020 = 3030.
Totals Ledger::totals(const LedgerNode& node) {
    const Statement condition = nodeCondition(node);
    RecordSet rs = m_db.query("select count(ID)," + centsSum("金额") + "," + centsSum("数字1") +
                                  " from 记账 where " + condition.sql,
                              condition.params);
    rs.moveFirst();
    if (rs.atEnd())
        return {};
    return {rs.readField(1).toInt(), rs.readField(2).toInt(), rs.readField(3).toInt()};
}

std::vector<LedgerEntry> Ledger::entriesOf(const Statement& statement) {
    std::vector<LedgerEntry> out;
    RecordSet rs = m_db.query(statement.sql, statement.params);
    // Reserves room for the whole result before the rows are read.
    out.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out.push_back(entryOfRow(rs));
    return out;
}

std::vector<LedgerEntry> Ledger::entries(const LedgerNode& node) {
    const Statement condition = nodeCondition(node);
    // Ascending 日期值 puts the entries in date order; entries that share a day are returned in no
    // stated order.
    return entriesOf({std::string("select ") + kEntryColumns + " from 记账 where " + condition.sql +
                          " order by 日期值 asc",
                      condition.params});
}

// The statistics are always computed, but the entries are read only while the count is at most
// kListLimit; above that limit the view's entry list stays empty.
NodeView Ledger::load(const LedgerNode& node) {
    NodeView view;
    view.statistics = statistics(node);
    view.listed = view.statistics.totals.count <= kListLimit;
    if (view.listed)
        view.entries = entries(node);
    return view;
}

bool Ledger::removeNode(const LedgerNode& node) {
    const Statement condition = nodeCondition(node);
    // Name-list rows carry no date, so a year, month or day never reaches them.
    return m_db.execute("delete from 记账 where " + condition.sql, condition.params);
}

// Duplicate IDs give duplicate entries, and IDs that no longer exist are silently skipped.
std::vector<LedgerEntry> Ledger::entriesByIds(const std::vector<std::int64_t>& ids) {
    // Read in batches (a query result can list every entry), then put back in the given order.
    constexpr std::size_t kBatch = 500;
    std::map<std::int64_t, LedgerEntry> found;
    // For example, 1201 IDs run as batches of 500, 500 and 201; the opening "?" plus end-start-1
    // added ones make up each batch's placeholder count.
    for (std::size_t start = 0; start < ids.size(); start += kBatch) {
        const std::size_t end = std::min(ids.size(), start + kBatch);
        Statement statement{std::string("select ") + kEntryColumns + " from 记账 where 类别='0' and ID in (?",
                            std::vector<SqlParam>(ids.begin() + static_cast<std::ptrdiff_t>(start),
                                                  ids.begin() + static_cast<std::ptrdiff_t>(end))};
        for (std::size_t i = start + 1; i < end; ++i)
            statement.sql += ",?";
        statement.sql += ")";
        for (LedgerEntry& entry : entriesOf(statement))
            found.emplace(entry.id, std::move(entry));
    }
    std::vector<LedgerEntry> out;
    out.reserve(ids.size());
    for (const std::int64_t id : ids) {
        const auto it = found.find(id);
        // Rows whose kind text is empty are dropped along with IDs that were not found.
        if (it != found.end() && !it->second.kind.empty())
            out.push_back(it->second);
    }
    return out;
}

NodeStatistics Ledger::statistics(const LedgerNode& node) {
    NodeStatistics stats;
    stats.node = node;
    const Statement condition = nodeCondition(node);
    // One pass over the node's entries, summed here by the date level below the node and by
    // item: grouping in SQL would sort every entry of the root first, which costs more than
    // the pass itself.
    const char* dateColumn = node.level == LedgerNode::Level::Root   ? "记账年"
                             : node.level == LedgerNode::Level::Year ? "记账月"
                                                                     : "记账日";
    // std::map keeps the date values in ascending order; for a day node every row shares one key,
    // which gives the single line for that day.
    std::map<int, SummaryLine> dates;
    // std::less<> lets find take a string_view, so a string is built only when an item is seen for
    // the first time.
    std::map<std::string, SummaryLine, std::less<>> items; // by item as stored
    m_db.forEachRow(std::string("select ") + dateColumn + ",项目,金额,数字1 from 记账 where " + condition.sql,
                    condition.params, [&](const std::vector<Field>& row) {
                        const Cents income = centsOfStored(row[2].toDouble());
                        const Cents expense = centsOfStored(row[3].toDouble());
                        ++stats.totals.count;
                        stats.totals.income += income;
                        stats.totals.expense += expense;
                        // operator[] creates a zeroed line the first time a date value is seen.
                        SummaryLine& date = dates[static_cast<int>(row[0].toInt())];
                        date.income += income;
                        date.expense += expense;
                        // NULL (older files) and '' both mean "no item".
                        const auto* stored = std::get_if<std::string>(&row[1].value());
                        const std::string_view name = stored ? std::string_view(*stored) : std::string_view();
                        auto item = items.find(name);
                        if (item == items.end())
                            item = items.emplace(std::string(name), SummaryLine{}).first;
                        item->second.income += income;
                        item->second.expense += expense;
                    });
    // Builds each caption from the node's own values together with the map key, which is one level
    // below the node.
    for (auto& [value, line] : dates) {
        switch (node.level) {
        case LedgerNode::Level::Root:
            line.caption = std::to_string(value) + "年";
            break;
        case LedgerNode::Level::Year:
            line.caption = std::to_string(node.year) + "年" + std::to_string(value) + "月";
            break;
        case LedgerNode::Level::Month:
            line.caption = ledgerDateText({node.year, node.month, value});
            break;
        case LedgerNode::Level::Day:
            line.caption = ledgerDateText({node.year, node.month, node.day});
            break;
        }
        stats.dates.push_back(std::move(line));
    }
    // A day summary has its one line even when the day holds nothing.
    if (node.level == LedgerNode::Level::Day && stats.dates.empty())
        stats.dates.push_back({ledgerDateText({node.year, node.month, node.day}), 0, 0});
    for (auto& [name, line] : items) {
        // The empty item name is shown as the unset-item caption.
        line.caption = name.empty() ? text::kUnsetItem : name;
        stats.items.push_back(std::move(line));
    }
    // In the order of the Chinese code page, as the stored design sorts names (pinyin order
    // for the common characters).
    std::stable_sort(stats.items.begin(), stats.items.end(), [](const SummaryLine& a, const SummaryLine& b) {
        return gbkLess(a.caption, b.caption);
    });
    return stats;
}

Summary NodeStatistics::summary(SummaryKind kind) const {
    Summary summary;
    summary.kind = kind;
    summary.base = totals;
    if (kind == SummaryKind::Date) {
        summary.titles = {"    日  期", "收 入", "支 出", "合 计"};
        summary.lines = dates;
        // Only a day's date summary has no total line.
        summary.hasTotal = node.level != LedgerNode::Level::Day;
        return summary;
    }
    const bool income = kind == SummaryKind::IncomeItems;
    summary.titles = {income ? "   收入项目" : "   支出项目", "金 额", "所占比例", ""};
    for (const SummaryLine& line : items) {
        // The other kind's items, whose column here is empty, are not listed.
        if ((income ? line.income : line.expense) != 0)
            summary.lines.push_back(income ? SummaryLine{line.caption, line.income, 0}
                                           : SummaryLine{line.caption, 0, line.expense});
    }
    return summary;
}

bool NodeView::showsOverview() const {
    // Only a root or year node over the list limit shows the overview; a month or day node always
    // lists its entries whenever it is under the limit.
    return !listed && (statistics.node.level == LedgerNode::Level::Root ||
                       statistics.node.level == LedgerNode::Level::Year);
}

} // namespace bramblet::ledger
