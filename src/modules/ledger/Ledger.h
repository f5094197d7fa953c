#pragma once
// The household ledger's rules over table 记账: booked entries (类别 '0') and the name lists
// (类别 '1' … '5') in one table; seeding the lists and moving old expense amounts when the
// accounting window opens; writing, changing and deleting entries; the date tree, the node
// totals, the detail list with its 2000-entry rule, and the three summaries. Conditions on
// the query by conditions live in LedgerQuery.h, the lists in LedgerLists.h, files in
// LedgerExchange.h.
//
// An entry's amount lives in one column chosen by its kind: 金额 for "收入", 数字1 for
// anything else. Amounts are whole cents here (Money.h); every sum is taken over cents.
// Statements keep the stored design's shapes with every value bound.

#include "data/Database.h"
#include "data/Refusal.h"
#include "modules/ledger/Money.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramblet::ledger {

// ---- Dates -------------------------------------------------------------------------------

/// A ledger date as stored in 记账年, 记账月 and 记账日.
struct LedgerDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const LedgerDate&, const LedgerDate&) = default;
};

/// Years an entry may carry.
inline constexpr int kFirstLedgerYear = 1;
inline constexpr int kLastLedgerYear = 9999;

/// Whether the date exists (Julian calendar before 1582-10-15, Gregorian after) and its
/// year lies in kFirstLedgerYear..kLastLedgerYear.
bool isLedgerDate(const LedgerDate& date);
/// The ledger's 日期值: the plain Julian Day Number, floor(JD at 12:00:00.1); 2008-01-01
/// gives 2454467.
std::int64_t ledgerDayNumber(const LedgerDate& date);
/// 记账季度: 1 for January-March … 4 for October-December.
int quarterOf(int month);
/// "2008年3月5日".
std::string ledgerDateText(const LedgerDate& date);
/// The date in a text ledgerDateText wrote; empty for any other text.
std::optional<LedgerDate> parseLedgerDateText(std::string_view text);

// ---- Entries -----------------------------------------------------------------------------

/// A booked entry as read.
struct LedgerEntry {
    std::int64_t id = 0;
    LedgerDate date;
    std::string kind; ///< "收入", "支出" (an import may bring another text: kept, read as expense)
    std::string item;
    Cents amount = 0;
    std::string method;
    std::string handler;
    std::string counterparty;
    std::string remark;
    bool isIncome() const;
};

/// What the entry dialog gives: the kind by index (0 收入, 1 支出, -1 none chosen), the
/// amount as typed.
struct EntryInput {
    LedgerDate date;
    int kindIndex = -1;
    std::string item;
    std::string amountText;
    std::string method;
    std::string handler;
    std::string counterparty;
    std::string remark;
};

/// The fields a refused booking puts the focus on.
enum class EntryField { Date, Kind, Amount };

using EntryRefusal = Refusal<EntryField>;

/// The entry dialog's checks in their order: a kind chosen, an amount typed, the amount a
/// number with at most two decimals, the date existing. `cents` receives the amount.
std::optional<EntryRefusal> checkEntry(const EntryInput& input, Cents& cents);

// ---- Tree nodes, totals, summaries ---------------------------------------------------------

/// A node of the date tree.
struct LedgerNode {
    enum class Level { Root, Year, Month, Day };
    Level level = Level::Root;
    int year = 0;
    int month = 0;
    int day = 0;

    static LedgerNode root() { return {}; }
    static LedgerNode ofYear(int y) { return {Level::Year, y, 0, 0}; }
    static LedgerNode ofMonth(int y, int m) { return {Level::Month, y, m, 0}; }
    static LedgerNode ofDay(const LedgerDate& d) { return {Level::Day, d.year, d.month, d.day}; }
    /// Whether the node covers the date (the root covers every date).
    bool covers(const LedgerDate& date) const;
    /// The node's own caption: "全部日期", "2008年", "3月", "5日".
    std::string caption() const;
    /// Grandparent, parent and node captions joined: "2008年3月5日".
    std::string pathText() const;
    friend bool operator==(const LedgerNode&, const LedgerNode&) = default;
};

/// A statement's text with the values for its "?" placeholders.
struct Statement {
    std::string sql;
    std::vector<SqlParam> params;
};

/// The node's selection condition: "类别='0'", "记账年=?", "记账年=? and 记账月=?", …
Statement nodeCondition(const LedgerNode& node);

/// An entry count with its income and expense totals.
struct Totals {
    std::int64_t count = 0;
    Cents income = 0;
    Cents expense = 0;
    Cents balance() const { return income - expense; }
    friend bool operator==(const Totals&, const Totals&) = default;
};

/// The five parts of the status line under the lists: " 当前：…", " 共：N 笔记录",
/// " 收入：X 圆", " 支出：Y 圆", " 收支结余：Z 圆". `first` is the first part's whole text.
std::array<std::string, 5> statusLine(const std::string& first, const Totals& totals);
/// The status line of a node: first part " 当前：" + its path text.
std::array<std::string, 5> nodeStatusLine(const LedgerNode& node, const Totals& totals);

/// A node with more entries than this shows its summary instead of its entries.
inline constexpr std::int64_t kListLimit = 2000;

enum class SummaryKind { Date, IncomeItems, ExpenseItems };

/// One line of a summary: a date caption with income and expense, or an item caption with
/// its sum (in `income` for the income items, `expense` for the expense items).
struct SummaryLine {
    std::string caption;
    Cents income = 0;
    Cents expense = 0;
    friend bool operator==(const SummaryLine&, const SummaryLine&) = default;
};

/// A summary as the "分类汇总" list shows it.
struct Summary {
    SummaryKind kind = SummaryKind::Date;
    std::array<std::string, 4> titles;
    std::vector<SummaryLine> lines;
    Totals base;          ///< the node's totals (T_in, T_out)
    bool hasTotal = true; ///< a blank row and a "总计" row follow the lines
    /// The rows as shown: per line the caption and three amount or share texts, then an
    /// empty row and the "总计" row where the summary has them.
    std::vector<std::array<std::string, 4>> rows() const;
};

/// A node's sums, read in two passes over the table: its totals, the sums per date below
/// it (the years of the root, the months of a year, the days of a month, or the day itself)
/// and the sums per item.
struct NodeStatistics {
    LedgerNode node;
    Totals totals;
    std::vector<SummaryLine> dates; ///< captioned "2008年", "2008年3月", "2008年3月5日"
    std::vector<SummaryLine> items; ///< both sums per item; "（未设置）" for entries without one
    /// One of the three summaries: the date lines (with the total rows except for a day), or
    /// the items whose sum of that kind is not 0.
    Summary summary(SummaryKind kind) const;
};

/// What selecting a node shows.
struct NodeView {
    NodeStatistics statistics;
    bool listed = false; ///< at most kListLimit entries: `entries` holds them, in date order
    std::vector<LedgerEntry> entries;
    /// Above the limit the root and the years show their date summary in the detail list;
    /// months and days show nothing.
    bool showsOverview() const;
};

/// The amount of an entry row under the "收 入" and "支 出" columns (one of them empty).
std::array<std::string, 7> detailRow(const LedgerEntry& entry);

// ---- The ledger ----------------------------------------------------------------------------

class Ledger {
public:
    explicit Ledger(Database& db) : m_db(db) {}

    /// Fills the four default lists when 记账 holds no list row at all (22 names). A file
    /// whose lists were emptied in part is left alone. False when a statement failed.
    bool seedLedgerLists();
    /// Moves expense amounts that older versions kept in 金额 into 数字1 (all or none).
    bool migrateExpenseAmounts();
    /// Both, in this order, as the accounting window does when it opens.
    bool prepare() { return seedLedgerLists() && migrateExpenseAmounts(); }

    /// Books a checked entry (see checkEntry); its ID, or empty when the statement failed.
    std::optional<std::int64_t> insert(const EntryInput& input, Cents cents);
    /// Rewrites an entry and zeroes its other amount column, both or neither.
    bool update(std::int64_t id, const EntryInput& input, Cents cents);
    bool remove(std::int64_t id);
    std::optional<LedgerEntry> entry(std::int64_t id);
    /// Whether any entry falls on the day (by 日期值).
    bool hasEntriesOn(const LedgerDate& date);

    // The date tree, level by level, ascending.
    std::vector<int> years();
    std::vector<int> months(int year);
    std::vector<int> days(int year, int month);

    Totals totals(const LedgerNode& node);
    /// The node's entries in date order (entries of one day in booking order).
    std::vector<LedgerEntry> entries(const LedgerNode& node);
    /// Deletes every entry of the node; false when the statement failed.
    bool removeNode(const LedgerNode& node);

    /// The node's statistics and, within the limit, its entries.
    NodeView load(const LedgerNode& node);
    NodeStatistics statistics(const LedgerNode& node);

    /// Entries by ID, in the order given; IDs that are no entry (or have no kind) are left out.
    std::vector<LedgerEntry> entriesByIds(const std::vector<std::int64_t>& ids);
    /// Entries of any statement that selects the columns of kEntryColumns.
    std::vector<LedgerEntry> entriesOf(const Statement& statement);

    Database& db() { return m_db; }

private:
    Database& m_db;
};

/// The columns an entry is read from, for "select " + kEntryColumns + " from 记账 …".
extern const char* const kEntryColumns;

/// An entry read from a row of a record set holding kEntryColumns.
LedgerEntry entryOfRow(const RecordSet& rs);

} // namespace bramblet::ledger
