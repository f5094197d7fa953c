// Ledger import and export: the text file exactly as stored, workbooks from other programs,
// round trips, and imports that book a whole file or nothing, naming the bad line.

#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"
#include "modules/ledger/LedgerExchange.h"
#include "modules/ledger/LedgerFixture.h"
#include "modules/ledger/LedgerLists.h"

namespace bramblet::ledger {
namespace {

using bramblet::test::readAll;
using bramblet::test::writeAll;
using test::fixture;
using test::LedgerFile;

// Tests that move ledger entries through the GBK, semicolon-separated text file and through
// workbooks, and back again. Ledgers are compared with listed(), which drops IDs and keeps
// detailRow's seven display columns. Each case opens a fresh LedgerFile, books entries through
// book() or an import, and reads them back with entries(), column() or rowCount(). An import books
// the whole file or nothing: after a refused import, rowCount() stays at the 22 rows of a freshly
// prepared file, and the result names the bad line. kHeader is the exact first line of an exported
// text file and is reused to build import input.
const std::string kHeader = "记账年;月;日;收支类别;项目;金额;收支方式;经手人;备注;";

// Turns each cell of a row into its text form, so rows of two workbooks can be compared as string
// vectors.
std::vector<std::string> cellTexts(const exchange::Row& row) {
    std::vector<std::string> out;
    for (const exchange::Cell& cell : row.cells)
        out.push_back(cell.asText());
    return out;
}

/// The entries of a ledger without their IDs, for comparing two ledgers.
std::vector<std::array<std::string, 7>> listed(Ledger& ledger) {
    std::vector<std::array<std::string, 7>> out;
    for (const LedgerEntry& e : ledger.entries(LedgerNode::root()))
        out.push_back(detailRow(e));
    return out;
}

TEST(LedgerExport, TheDayOfOneExpenseWritesTheHeaderAndItsLine) {
    LedgerFile file;
    // Kind index 1 books an expense; the exported line shows it as 支出.
    file.book({2008, 3, 5}, 1, "12.5", "食品", "现金", "", "午饭");
    const std::string path = file.dir.file("day.txt");
    ASSERT_TRUE(exportText(file.ledger.entries(LedgerNode::ofDay({2008, 3, 5})), path));
    // Every field ends with ';', the empty handler leaves ";;", and no CRLF follows the last line.
    EXPECT_EQ(readAll(path), utf8ToGbk(kHeader + "\r\n2008;3;5;支出;食品;12.5;现金;;午饭;"));

    // Re-imported into a new ledger: the same entry; 食品 and 现金 are not listed twice.
    LedgerFile other;
    const ImportResult result = importText(other.ledger, path);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.booked, 1);
    // Only one row more than a fresh file: the entry itself.
    EXPECT_EQ(other.rowCount(), 22 + 1);
    const auto entries = other.ledger.entries(LedgerNode::root());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(other.column(entries[0].id, "数字1").toDouble(), 12.5);
    // The amount is stored as a number in 数字1, and 金额 stays null.
    EXPECT_TRUE(other.column(entries[0].id, "金额").isNull());
    EXPECT_EQ(listed(other.ledger), listed(file.ledger));

    // An empty selection writes an empty file.
    ASSERT_TRUE(exportText({}, path));
    // An empty selection writes zero bytes, not even the header.
    EXPECT_EQ(readAll(path), "");
}

TEST(LedgerImport, AnotherKindIsBookedAsAnExpenseAndAddsNoItem) {
    LedgerFile file;
    writeAll(file.dir.file("in.txt"),
             utf8ToGbk(kHeader + "\r\n2008;3;5;借出;借款;200;微信;小王;借给同事;\r\n"));
    const ImportResult result = importText(file.ledger, file.dir.file("in.txt"));
    ASSERT_TRUE(result.ok) << result.message;
    const auto entry = file.ledger.entries(LedgerNode::root()).at(0);
    // The unknown kind keeps its own name but is counted as an expense.
    EXPECT_EQ(entry.kind, "借出");
    EXPECT_EQ(file.column(entry.id, "数字1").toDouble(), 200);
    LedgerLists lists(file.db);
    EXPECT_FALSE(lists.contains(ListKind::IncomeItems, "借款"));
    EXPECT_FALSE(lists.contains(ListKind::ExpenseItems, "借款"));
    EXPECT_TRUE(lists.contains(ListKind::Methods, "微信"));
    EXPECT_TRUE(lists.contains(ListKind::Handlers, "小王"));
    // The 200 appears as 20000, in cents.
    EXPECT_EQ(file.ledger.totals(LedgerNode::root()), (Totals{1, 0, 20000}));
}

TEST(LedgerImport, FilesFromOtherProgramsBookTheSameEntries) {
    // Columns are date, item, income, expense, method, handler and remark: 工资's 3000 fills the
    // income column, and the expenses fill the next one.
    const std::vector<std::array<std::string, 7>> expected{
        {"2008年3月5日", "食品", "", "12.5", "现金", "", "午饭"},
        {"2008年3月6日", "工资", "3000", "", "银行卡", "经手人1", "O'Neil 的工资"},
        {"2009年12月31日", "", "", "0.01", "", "", ""},
    };
    for (const char* name :
         {"ledger-gbk.txt", "ledger-utf8-bom.txt", "ledger-xlwt.xls", "ledger-openpyxl.xlsx"}) {
        LedgerFile file;
        // Finding ".xls" also matches ".xlsx", so both workbook fixtures go to importWorkbook.
        const bool workbook = std::string(name).find(".xls") != std::string::npos;
        const ImportResult result =
            workbook ? importWorkbook(file.ledger, fixture(name)) : importText(file.ledger, fixture(name));
        ASSERT_TRUE(result.ok) << name << ": " << result.message;
        EXPECT_EQ(result.booked, 3) << name;
        EXPECT_EQ(listed(file.ledger), expected) << name;
    }
}

TEST(LedgerExchange, TextAndWorkbookRoundTripsKeepEveryEntryInItsColumns) {
    LedgerFile file;
    // The remark carries an ASCII ';' and a CRLF, which the text format cannot hold as they are.
    file.book({2008, 3, 5}, 1, "12.5", "食品", "现金", "", "O'Neil;的\r\n午饭");
    file.book({2008, 3, 6}, 0, "3000.01", "工资", "银行卡", "经手人1", "三月；工资 'bonus'");
    file.book({2010, 12, 31}, 1, "-0.05", "", "", "", "");

    // text -> ledger -> text: the second file is the first, and the entries agree.
    const std::string first = file.dir.file("first.txt");
    ASSERT_TRUE(exportText(file.ledger.entries(LedgerNode::root()), first));
    LedgerFile copy;
    ASSERT_TRUE(importText(copy.ledger, first).ok);
    const std::string second = file.dir.file("second.txt");
    ASSERT_TRUE(exportText(copy.ledger.entries(LedgerNode::root()), second));
    // The text export has already replaced those characters once, so exporting the imported copy
    // gives identical bytes.
    EXPECT_EQ(readAll(second), readAll(first));
    auto sanitised = listed(file.ledger);
    // The text round trip turns ';' into the full-width '；' and the CRLF into a space. The second
    // remark already uses '；' and stays as it is.
    sanitised[0][6] = "O'Neil；的 午饭";
    EXPECT_EQ(listed(copy.ledger), sanitised);

    // xlsx -> ledger -> xlsx: the same cells, amounts as numbers with their fraction.
    const std::string book1 = file.dir.file("first.xlsx");
    ASSERT_TRUE(exportWorkbook(file.ledger.entries(LedgerNode::root()), book1));
    LedgerFile fromBook;
    ASSERT_TRUE(importWorkbook(fromBook.ledger, book1).ok);
    // Unlike text, the workbook keeps the first remark unchanged.
    EXPECT_EQ(listed(fromBook.ledger), listed(file.ledger));
    const std::string book2 = file.dir.file("second.xlsx");
    ASSERT_TRUE(exportWorkbook(fromBook.ledger.entries(LedgerNode::root()), book2));
    const exchange::ReadResult a = exchange::readWorkbook(book1);
    const exchange::ReadResult b = exchange::readWorkbook(book2);
    ASSERT_TRUE(a.ok());
    // One header row and three records.
    ASSERT_EQ(a.rows.size(), 4u);
    for (std::size_t i = 0; i < a.rows.size(); ++i)
        EXPECT_EQ(cellTexts(a.rows[i]), cellTexts(b.rows[i]));
    // records()[1] is the 3000.01 income, and column 5 holds its amount as a number.
    EXPECT_EQ(a.records()[1].at(5).kind, exchange::Cell::Kind::Number);
    EXPECT_EQ(a.records()[1].at(5).value, 3000.01);
    EXPECT_EQ(a.records()[0].text(8), "O'Neil;的\r\n午饭");
}

TEST(LedgerImport, ABadRecordBooksNothingAndNamesItsLine) {
    const std::string good = "2008;3;5;支出;食品;12.5;现金;;午饭;";
    const struct {
        std::string line;
        const char* expected;
    } cases[] = {
        {"2008;3;5;支出;食品;abc;现金;;午饭;", "第 3 行：金额“abc”不对"},
        {"2008;3;5;支出;食品;1e309;现金;;;", "第 3 行：金额“1e309”不对"},
        {"2008;3;5;支出;食品;12.345;;;;", "第 3 行：金额“12.345”不对"},
        {"2008;3;5;支出;食品;;;;;", "第 3 行：金额为空！"},
        {"2008;2;30;支出;食品;1;;;;", "第 3 行：日期 2008年2月30日 不存在！"},
        {"2008;三;5;支出;食品;1;;;;", "第 3 行：年、月、日必须是整数"},
        {"2008;3;5;支出;食品;1;", "第 3 行：只有 6 项，应有 9 项"},
    };
    for (const auto& c : cases) {
        LedgerFile file;
        writeAll(file.dir.file("in.txt"),
                 utf8ToGbk(kHeader + "\r\n" + good + "\r\n" + c.line + "\r\n" + good));
        const ImportResult result = importText(file.ledger, file.dir.file("in.txt"));
        EXPECT_FALSE(result.ok) << c.line;
        EXPECT_EQ(result.line, 3) << c.line;
        // rfind from position 0 returns 0 only when the message starts with the expected text.
        EXPECT_EQ(result.message.rfind(c.expected, 0), 0u) << result.message;
        EXPECT_NE(result.message.find("都没有导入"), std::string::npos);
        EXPECT_EQ(file.rowCount(), 22) << c.line;
    }

    // "-0" is no bad amount: it books 0.
    LedgerFile file;
    writeAll(file.dir.file("zero.txt"), utf8ToGbk(kHeader + "\r\n2008;3;5;支出;;-0;;;;"));
    ASSERT_TRUE(importText(file.ledger, file.dir.file("zero.txt")).ok);
    // Column 3 is the expense column, and "-0" shows there as "0".
    EXPECT_EQ(detailRow(file.ledger.entries(LedgerNode::root()).at(0))[3], "0");
}

TEST(LedgerImport, BadWorkbooksAreRefusedWithTheirReason) {
    const struct {
        const char* file;
        int line;
        const char* expected;
    } cases[] = {
        {"missing-column.xlsx", 1, "电子表格第 1 行是列名，缺少这些列：金额！"},
        {"text-amount.xlsx", 3, "第 3 行：金额“三千”不对"},
        {"empty-sheet.xlsx", 0, "文件中没有数据！"},
        {"encrypted.xls", 0, "该电子表格文件设有密码"},
        {"corrupt.xlsx", 0, "该电子表格文件已损坏"},
        {"renamed-csv.xls", 0, "该文件是文本文件"},
    };
    for (const auto& c : cases) {
        LedgerFile file;
        const ImportResult result = importWorkbook(file.ledger, fixture(c.file));
        EXPECT_FALSE(result.ok) << c.file;
        EXPECT_EQ(result.line, c.line) << c.file;
        EXPECT_EQ(result.message.rfind(c.expected, 0), 0u) << c.file << ": " << result.message;
        EXPECT_EQ(file.rowCount(), 22) << c.file;
    }
}

TEST(LedgerImport, OneBadLineInAHundredThousandBooksNothing) {
    LedgerFile file;
    std::string text = kHeader;
    for (int line = 2; line <= 100'001; ++line) {
        text +=
            "\r\n2008;" + std::to_string(1 + line % 12) + ";" + std::to_string(1 + line % 28) + ";支出;食品;";
        text += line == 50'001 ? "十二" : std::to_string(line % 1000) + ".5";
        text += ";现金;经手人" + std::to_string(line % 3) + ";第" + std::to_string(line) + "行;";
    }
    writeAll(file.dir.file("big.txt"), utf8ToGbk(text));
    const ImportResult result = importText(file.ledger, file.dir.file("big.txt"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 50'001);
    EXPECT_EQ(file.rowCount(), 22);
    // Handlers from the good lines are not added to the list either, so the list additions are
    // discarded along with the entries.
    EXPECT_FALSE(LedgerLists(file.db).contains(ListKind::Handlers, "经手人0"));
}

TEST(LedgerExport, QueryResultsSkipRowsWithoutAKind) {
    LedgerFile file;
    const std::int64_t a = file.book({2008, 3, 5}, 1, "1", "食品");
    // A row written straight into 记账 instead of through book(); entriesByIds leaves it out.
    ASSERT_TRUE(file.db.execute("insert into 记账(类别,记账年,记账月,记账日,数字1) values ('0',2008,3,5,2)"));
    const std::int64_t blank = file.db.lastInsertId();
    const std::int64_t b = file.book({2008, 3, 4}, 0, "3", "工资");
    // The unknown ID 9999 is ignored. The result follows the order of the IDs given, so a comes
    // before b even though b's date is earlier.
    const auto entries = file.ledger.entriesByIds({a, blank, b, 9999});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].id, a);
    EXPECT_EQ(entries[1].id, b);
    const std::string path = file.dir.file("query.xlsx");
    ASSERT_TRUE(exportWorkbook(entries, path));
    const exchange::ReadResult back = exchange::readWorkbook(path);
    ASSERT_TRUE(back.ok());
    // The workbook's first row is exactly exchangeColumns(), followed by one record per entry.
    EXPECT_EQ(cellTexts(*back.header()), exchangeColumns());
    EXPECT_EQ(back.records().size(), 2u);
}

} // namespace
} // namespace bramblet::ledger
