/*
 * Reads and writes ledger entries as nine-field exchange records. Exports turn each entry into one
 * text line or one workbook row, in exchangeColumns order. Imports read the file through the
 * exchange library and work out where each field sits: fixed positions for text, header names for
 * the workbook. The rows then go to bookRecords, which checks each with readRecord and books it
 * through a Booking inside one transaction. The first refused row ends the import with an
 * ImportResult that names it, and names missing from the item, method and handler lists are added
 * as records are booked.
 */
#include "modules/ledger/LedgerExchange.h"

#include "data/exchange/Exchange.h"
#include "modules/ledger/LedgerLists.h"
#include "modules/ledger/LedgerTexts.h"

#include <array>
#include <cmath>
#include <set>

namespace bramblet::ledger {

namespace {

using exchange::Cell;
using exchange::Row;

// Field indexes 0 to 8 follow exchangeColumns: year, month, day, kind, item, amount, method,
// handler, remark. A Positions entry gives the cell index of each field within a row.
constexpr std::size_t kFieldCount = 9;
using Positions = std::array<int, kFieldCount>;

/// One record of a file, checked.
struct ImportRecord {
    LedgerDate date;
    std::string kind;
    std::string item;
    Cents amount = 0;
    std::string method;
    std::string handler;
    std::string remark;
};

// For example, lineLabel(3) gives "第 3 行：", the prefix of every per-row message.
std::string lineLabel(int line) {
    return "第 " + std::to_string(line) + " 行：";
}

/// A whole number from a cell: a number without fraction, or a text of digits.
std::optional<int> wholeNumber(const Cell& cell) {
    // A number must be finite, whole and at most 1e6 in size, so the cast to int cannot overflow:
    // 7.0 gives 7, while 12.5 or NaN is refused.
    if (cell.kind == Cell::Kind::Number) {
        if (!std::isfinite(cell.value) || cell.value != std::floor(cell.value) || std::fabs(cell.value) > 1e6)
            return std::nullopt;
        return static_cast<int>(cell.value);
    }
    // Text is trimmed and must be 1 to 6 digits, so stoi never sees a sign or a value past 999999:
    // " 07 " gives 7, while "-3" and "1234567" are refused.
    const std::string_view text = trimBlanks(cell.text);
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(std::string(text));
}

/// The amount of a cell, or the reason it is refused.
std::optional<Cents> amountOf(const Cell& cell, std::string& error) {
    if (cell.kind == Cell::Kind::Number) {
        if (auto cents = centsOfNumber(cell.value))
            return cents;
        error = "金额“" + cell.asText() + "”不对：" + text::kAmountInvalid;
        return std::nullopt;
    }
    // Text goes through parseAmount, whose error kind picks the message. The numeric branch above
    // has a single message because centsOfNumber gives no reason.
    const ParsedAmount parsed = parseAmount(cell.text);
    if (parsed.cents)
        return parsed.cents;
    switch (parsed.error) {
    case AmountError::Empty:
        error = "金额为空！";
        break;
    case AmountError::TooLarge:
        error = "金额“" + std::string(trimBlanks(cell.text)) + "”太大！";
        break;
    case AmountError::NotANumber:
        error = "金额“" + std::string(trimBlanks(cell.text)) + "”不对：" + text::kAmountInvalid;
        break;
    }
    return std::nullopt;
}

/// Checks one row; the reason it is refused, or nothing.
std::optional<std::string> readRecord(const Row& row, const Positions& at, ImportRecord& record) {
    // Finds a field's cell through the position map, so the same checks serve the fixed text
    // layout and the workbook's column order.
    auto cell = [&](std::size_t field) -> const Cell& { return row.at(static_cast<std::size_t>(at[field])); };
    const auto year = wholeNumber(cell(0));
    const auto month = wholeNumber(cell(1));
    const auto day = wholeNumber(cell(2));
    // All three parts are checked before the date is built, and the message quotes the three cells
    // as written.
    if (!year || !month || !day)
        return "年、月、日必须是整数（“" + cell(0).asText() + "”、“" + cell(1).asText() + "”、“" +
               cell(2).asText() + "”）！";
    record.date = {*year, *month, *day};
    // Whole numbers can still name no real day, such as month 13, so the date is checked on its
    // own.
    if (!isLedgerDate(record.date))
        return "日期 " + ledgerDateText(record.date) + " 不存在！";
    record.kind = std::string(trimBlanks(cell(3).asText()));
    record.item = std::string(trimBlanks(cell(4).asText()));
    std::string error;
    const auto amount = amountOf(cell(5), error);
    if (!amount)
        return error;
    record.amount = *amount;
    record.method = std::string(trimBlanks(cell(6).asText()));
    record.handler = std::string(trimBlanks(cell(7).asText()));
    // Unlike the other text fields, the remark is kept untrimmed.
    record.remark = cell(8).asText();
    return std::nullopt;
}

/// Books checked records with their missing list names, all or none.
class Booking {
public:
    // Prepares the two insert statements once. It also loads the four lists an import may extend
    // into m_known, so book only goes to the database for names it has not seen yet.
    explicit Booking(Ledger& ledger)
        : m_lists(ledger.db()), m_insertIncome(prepareInsert(ledger.db(), "金额")),
          m_insertExpense(prepareInsert(ledger.db(), "数字1")) {
        for (const ListKind list :
             {ListKind::IncomeItems, ListKind::ExpenseItems, ListKind::Methods, ListKind::Handlers})
            for (std::string& name : m_lists.nameTexts(list))
                m_known.emplace(list, std::move(name));
    }

    bool book(const ImportRecord& r) {
        if (!r.item.empty()) {
            // An item is checked against a list only when itemListOfKind maps the kind to one; an
            // item of any other kind is booked without a list check.
            if (const auto list = itemListOfKind(r.kind); list && !ensure(*list, r.item))
                return false;
        }
        if (!ensure(ListKind::Methods, r.method) || !ensure(ListKind::Handlers, r.handler))
            return false;
        // A kind equal to text::kIncome writes its amount to 金额; every other kind writes it to
        // 数字1.
        PreparedStatement& insert = r.kind == text::kIncome ? m_insertIncome : m_insertExpense;
        return insert.execute({ledgerDayNumber(r.date), std::int64_t{r.date.year},
                               std::int64_t{quarterOf(r.date.month)}, std::int64_t{r.date.month},
                               std::int64_t{r.date.day}, r.kind, r.item, storedAmount(r.amount), r.method,
                               r.handler, r.remark});
    }

private:
    static PreparedStatement prepareInsert(Database& db, const char* amountColumn) {
        // Entries are rows of 记账 with 类别 '0'. The eleven placeholders take, in order: day number,
        // year, quarter, month, day, kind, item, amount, method, handler and remark.
        return db.prepare(
            std::string("insert into 记账(类别,日期值,记账年,记账季度,记账月,记账日,收支类别,项目,") +
            amountColumn + ",收支方式,经手人,备注) values ('0',?,?,?,?,?,?,?,?,?,?,?)");
    }

    bool ensure(ListKind list, const std::string& name) {
        // An empty name needs no list row, and a name already in m_known skips the database. A
        // newly added name is recorded here, so later records with it do not add it twice.
        if (name.empty() || m_known.count({list, name}))
            return true;
        if (!m_lists.add(list, name))
            return false;
        m_known.emplace(list, name);
        return true;
    }

    LedgerLists m_lists;
    PreparedStatement m_insertIncome;
    PreparedStatement m_insertExpense;
    // Names per list: those loaded at construction and those added during this import.
    std::set<std::pair<ListKind, std::string>> m_known;
};

ImportResult failed(int line, std::string message) {
    return {false, 0, line, std::move(message)};
}

constexpr const char* kNothingBooked = "文件中的记录都没有导入。";

/// Checks and books the records of a file in one transaction.
ImportResult bookRecords(Ledger& ledger, std::span<const Row> rows, const Positions& at, bool countFields) {
    // The transaction is committed only after every row is booked. Any earlier return leaves it
    // uncommitted, which is why each failure message ends with kNothingBooked.
    Transaction tx(ledger.db());
    Booking booking(ledger);
    int booked = 0;
    for (const Row& row : rows) {
        // Only text files are counted here: a text line needs at least nine cells, while workbook
        // rows are read through the column map.
        if (countFields && row.cells.size() < kFieldCount)
            return failed(row.number, lineLabel(row.number) + "只有 " + std::to_string(row.cells.size()) +
                                          " 项，应有 9 项（每项后跟“;”）！" + kNothingBooked);
        ImportRecord record;
        if (const auto error = readRecord(row, at, record))
            return failed(row.number, lineLabel(row.number) + *error + kNothingBooked);
        if (!booking.book(record))
            return failed(row.number, lineLabel(row.number) + "数据库写入失败！" + kNothingBooked);
        ++booked;
    }
    if (!tx.commit())
        return failed(0, std::string("数据库写入失败！") + kNothingBooked);
    return {true, booked, 0, {}};
}

ImportResult unreadable(const exchange::ReadResult& file) {
    return failed(0, exchange::readStatusText(file.status));
}

} // namespace

const std::vector<std::string>& exchangeColumns() {
    static const std::vector<std::string> columns{"记账年", "月",       "日",     "收支类别", "项目",
                                                  "金额",   "收支方式", "经手人", "备注"};
    return columns;
}

std::string textHeaderLine() {
    return exchange::recordLine(exchangeColumns());
}

bool exportText(const std::vector<LedgerEntry>& entries, const std::string& path) {
    std::vector<std::string> lines;
    // An empty list writes an empty file, without even the header line.
    if (!entries.empty()) {
        lines.reserve(entries.size() + 1);
        lines.push_back(textHeaderLine());
    }
    for (const LedgerEntry& e : entries) {
        lines.push_back(exchange::recordLine({std::to_string(e.date.year), std::to_string(e.date.month),
                                              std::to_string(e.date.day), e.kind, e.item,
                                              amountText(e.amount), e.method, e.handler, e.remark}));
    }
    return exchange::writeTextFile(path, lines);
}

bool exportWorkbook(const std::vector<LedgerEntry>& entries, const std::string& path) {
    std::vector<std::vector<Cell>> rows;
    rows.reserve(entries.size());
    for (const LedgerEntry& e : entries) {
        // Year, month and day go as number cells, and the amount goes as storedAmount's number,
        // whereas the text export writes amountText.
        rows.push_back({Cell::numberCell(e.date.year), Cell::numberCell(e.date.month),
                        Cell::numberCell(e.date.day), Cell::textCell(e.kind), Cell::textCell(e.item),
                        Cell::numberCell(storedAmount(e.amount)), Cell::textCell(e.method),
                        Cell::textCell(e.handler), Cell::textCell(e.remark)});
    }
    return exchange::writeWorkbook(path, exchangeColumns(), rows);
}

ImportResult importText(Ledger& ledger, const std::string& path) {
    const exchange::ReadResult file = exchange::readTextFile(path);
    if (!file.ok())
        return unreadable(file);
    // A text file's fields always sit in file order, one cell per field.
    return bookRecords(ledger, file.records(), {0, 1, 2, 3, 4, 5, 6, 7, 8}, true);
}

ImportResult importWorkbook(Ledger& ledger, const std::string& path) {
    const exchange::ReadResult file = exchange::readWorkbook(path);
    if (!file.ok())
        return unreadable(file);
    const exchange::ColumnMap map = exchange::mapColumns(*file.header(), exchangeColumns());
    // Every missing column name is listed, joined by "、", and the header row's number is reported
    // as the failing line.
    if (!map.complete()) {
        std::string names;
        for (const std::string& name : map.missing)
            names += (names.empty() ? "" : "、") + name;
        return failed(file.header()->number, "电子表格第 " + std::to_string(file.header()->number) +
                                                 " 行是列名，缺少这些列：" + names + "！" + kNothingBooked);
    }
    // The positions are copied in exchangeColumns order, so field i reads the column named
    // exchangeColumns()[i].
    Positions at{};
    for (std::size_t i = 0; i < kFieldCount; ++i)
        at[i] = map.positions[i];
    return bookRecords(ledger, file.records(), at, false);
}

} // namespace bramblet::ledger
