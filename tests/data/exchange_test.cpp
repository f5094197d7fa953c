// Exchange files: text lines and fields, workbooks read from files made by other programs
// (tests/data/exchange/make_fixtures.py says how), workbooks written and read back.

#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace bramblet::exchange {
namespace {

using test::readAll;
using test::TempDir;
using test::writeAll;

// `BRAMBLET_SOURCE_DIR` is fixed when the test is built, so the fixtures are read from the source
// tree whatever the working folder is.
std::string fixture(const std::string& name) {
    return std::string(BRAMBLET_SOURCE_DIR) + "/tests/data/exchange/" + name;
}

/// A row as texts, for compact comparisons.
std::vector<std::string> texts(const Row& row) {
    // Each cell's `asText` in order, so a number cell shows as text, for example 12.5 as "12.5".
    std::vector<std::string> out;
    for (const Cell& cell : row.cells)
        out.push_back(cell.asText());
    return out;
}

std::vector<int> numbers(const ReadResult& result) {
    // `row.number` is the row's number in the source, counted from 1, so any rows left out show up
    // as gaps.
    std::vector<int> out;
    for (const Row& row : result.rows)
        out.push_back(row.number);
    return out;
}

TEST(ExchangeText, FieldsAreSanitisedJoinedAndSplit) {
    // A ';' becomes the full-width '；'. Each line break becomes a single space, whether it is
    // "\r\n", "\n" or "\r": "a;b\r\nc" gives "a；b c".
    EXPECT_EQ(sanitizeField("a;b\r\nc\nd\re"), "a；b c d e");
    // Fields are cleaned as above and joined with ';', and a ';' also ends the record. The
    // trailing "\n" of the last field becomes a space before that final ';'.
    EXPECT_EQ(recordLine({"2008", "", "午饭;晚饭", "O'Neil\n"}), "2008;;午饭；晚饭;O'Neil ;");

    // One trailing ';' is dropped, so "a;;b;" and "a;;b" split alike. ";" gives one empty field,
    // and "" gives no fields at all.
    const struct {
        std::string line;
        std::vector<std::string> fields;
    } cases[] = {
        {"a;;b;", {"a", "", "b"}},
        {"a;;b", {"a", "", "b"}},
        {";", {""}},
        {"", {}},
        {"2008;3;5;支出;食品;12.5;现金;;午饭;",
         {"2008", "3", "5", "支出", "食品", "12.5", "现金", "", "午饭"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitRecord(c.line), c.fields) << c.line;
}

TEST(ExchangeText, LinesEndAtEveryKindOfBreakAndKeepTheirNumbers) {
    using Lines = std::vector<std::pair<int, std::string>>;
    // "\r\n", "\n" and "\r" each end a line, and lines are numbered from 1.
    EXPECT_EQ(splitLines("a\r\nb\nc\rd"), (Lines{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}));
    // A break at the very end adds no empty last line, while an empty line in between is kept with
    // its number.
    EXPECT_EQ(splitLines("a\r\n\r\nb\r\n"), (Lines{{1, "a"}, {2, ""}, {3, "b"}}));
    EXPECT_TRUE(splitLines("").empty());
}

TEST(ExchangeText, GbkAndUtf8FilesFromAnotherProgramReadAlike) {
    const ReadResult gbk = readTextFile(fixture("ledger-gbk.txt"));
    const ReadResult utf8 = readTextFile(fixture("ledger-utf8-bom.txt"));
    ASSERT_TRUE(gbk.ok());
    ASSERT_TRUE(utf8.ok());
    // Four rows: the header plus three records. `records()` leaves the header out, so
    // `records()[1]` is the second record.
    ASSERT_EQ(gbk.rows.size(), 4u);
    EXPECT_EQ(numbers(gbk), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(texts(*gbk.header()), (std::vector<std::string>{"记账年", "月", "日", "收支类别", "项目",
                                                              "金额", "收支方式", "经手人", "备注"}));
    EXPECT_EQ(texts(gbk.records()[1]), (std::vector<std::string>{"2008", "3", "6", "收入", "工资", "3000",
                                                                 "银行卡", "经手人1", "O'Neil 的工资"}));
    // A record whose fifth field is empty still has all nine cells.
    EXPECT_EQ(gbk.records()[2].text(4), "");
    EXPECT_EQ(gbk.records()[2].cells.size(), 9u);
    // Equal rows mean that the UTF-8 byte order mark does not end up in the first header cell.
    for (std::size_t i = 0; i < gbk.rows.size(); ++i)
        EXPECT_EQ(texts(gbk.rows[i]), texts(utf8.rows[i])) << "line " << gbk.rows[i].number;
}

TEST(ExchangeText, BlankLinesAfterTheHeaderAreLeftOutButCounted) {
    TempDir dir;
    writeAll(dir.file("a.txt"), "头;\r\n\r\n一;\r\n   \r\n二;\r\n");
    const ReadResult result = readTextFile(dir.file("a.txt"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(numbers(result), (std::vector<int>{1, 3, 5}));

    writeAll(dir.file("empty.txt"), "");
    EXPECT_EQ(readTextFile(dir.file("empty.txt")).status, ReadStatus::Empty);
    EXPECT_EQ(readTextFile(dir.file("missing.txt")).status, ReadStatus::CannotOpen);
}

TEST(ExchangeText, WrittenFileIsGbkWithCrLfBetweenLinesAndRoundTrips) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    const std::vector<std::string> fields{"2008", "午饭;晚饭", "第一行\r\n第二行", "O'Neil"};
    // The written file is GBK, with "\r\n" between lines and none after the last line. The field's
    // ';' and "\r\n" are already changed by `recordLine`.
    ASSERT_TRUE(writeTextFile(path, {"头;", recordLine(fields)}));
    EXPECT_EQ(readAll(path), utf8ToGbk("头;\r\n2008;午饭；晚饭;第一行 第二行;O'Neil;"));

    const ReadResult back = readTextFile(path);
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(back.records().size(), 1u);
    EXPECT_EQ(texts(back.records()[0]),
              (std::vector<std::string>{"2008", "午饭；晚饭", "第一行 第二行", "O'Neil"}));

    // Writing into a missing folder fails and does not create the folder.
    EXPECT_FALSE(writeTextFile(dir.file("no-such-folder/out.txt"), {"x"}));
}

struct WorkbookCase {
    const char* file;
    ReadStatus status;
};

// `readWorkbook` tells the cases apart by content, not by extension. A text file named .xls is
// `TextFile`, and a zip that holds something other than a workbook is `NotWorkbook`.
TEST(ExchangeWorkbook, EveryKindOfFileGetsItsOwnResult) {
    const WorkbookCase cases[] = {
        {"ledger-xlwt.xls", ReadStatus::Ok},       {"ledger-openpyxl.xlsx", ReadStatus::Ok},
        {"handmade.xlsx", ReadStatus::Ok},         {"empty-sheet.xls", ReadStatus::Empty},
        {"empty-sheet.xlsx", ReadStatus::Empty},   {"encrypted.xls", ReadStatus::Encrypted},
        {"encrypted.xlsx", ReadStatus::Encrypted}, {"renamed-csv.xls", ReadStatus::TextFile},
        {"ledger-gbk.txt", ReadStatus::TextFile},  {"document.xlsx", ReadStatus::NotWorkbook},
        {"picture.xls", ReadStatus::NotWorkbook},  {"corrupt.xls", ReadStatus::Corrupt},
        {"corrupt.xlsx", ReadStatus::Corrupt},     {"missing.xls", ReadStatus::CannotOpen},
    };
    for (const WorkbookCase& c : cases) {
        const ReadResult result = readWorkbook(fixture(c.file));
        EXPECT_EQ(result.status, c.status) << c.file;
        // Every status other than `Ok` must come with some text that can be shown to the user.
        if (c.status != ReadStatus::Ok) {
            EXPECT_FALSE(readStatusText(c.status).empty());
        }
    }
}

TEST(ExchangeWorkbook, XlsAndXlsxFromOtherProgramsGiveTheSameTypedCells) {
    // The .xls holds its data on its first sheet "账目"; the .xlsx on its second, "Sheet1",
    // with a blank row before the last entry.
    const ReadResult xls = readWorkbook(fixture("ledger-xlwt.xls"));
    const ReadResult xlsx = readWorkbook(fixture("ledger-openpyxl.xlsx"));
    ASSERT_TRUE(xls.ok());
    ASSERT_TRUE(xlsx.ok());
    EXPECT_EQ(numbers(xls), (std::vector<int>{1, 2, 3, 4}));
    // The blank row in the .xlsx is left out, so row 4 is missing from its numbers.
    EXPECT_EQ(numbers(xlsx), (std::vector<int>{1, 2, 3, 5}));
    for (const ReadResult* sheet : {&xls, &xlsx}) {
        ASSERT_EQ(sheet->rows.size(), 4u);
        EXPECT_EQ(sheet->header()->text(8), "备注");
        const Row& lunch = sheet->records()[0];
        EXPECT_EQ(texts(lunch),
                  (std::vector<std::string>{"2008", "3", "5", "支出", "食品", "12.5", "现金", "", "午饭"}));
        // "2008" is shown as text but is stored as a number cell, as written by the other program.
        EXPECT_EQ(lunch.at(0).kind, Cell::Kind::Number);
        EXPECT_EQ(lunch.at(5).value, 12.5);
        EXPECT_TRUE(lunch.at(7).isEmpty());
        EXPECT_EQ(sheet->records()[1].text(8), "O'Neil 的工资");
        const Row& last = sheet->records()[2];
        // The value equals the literal 0.01 and prints as "0.01", not in exponent form.
        EXPECT_EQ(last.at(5).value, 0.01);
        EXPECT_EQ(last.text(5), "0.01");
        EXPECT_TRUE(last.at(4).isEmpty());
        EXPECT_TRUE(last.at(8).isEmpty());
    }
}

TEST(ExchangeWorkbook, OtherWritersShapesAreRead) {
    const ReadResult result = readWorkbook(fixture("handmade.xlsx"));
    ASSERT_TRUE(result.ok());
    // The sheet named "SHEET1" is taken over the first one; row 6 holds a cell without a value.
    EXPECT_EQ(numbers(result), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(texts(result.rows[0]), (std::vector<std::string>{"名称", "金额"}));
    EXPECT_EQ(texts(result.rows[1]), (std::vector<std::string>{"甲 乙", "-1.25"}));
    // A leading empty cell keeps its place, and a boolean cell reads as "TRUE".
    EXPECT_EQ(texts(result.rows[2]), (std::vector<std::string>{"", "甲 乙!", "", "TRUE"}));
    const Row& last = result.rows[3];
    EXPECT_EQ(last.text(0), "第一行\r\n第二行 & <b> _x");
    // A value in the 27th column gives a row 27 cells wide, with empty cells in the gaps.
    ASSERT_EQ(last.cells.size(), 27u);
    EXPECT_EQ(last.at(26).kind, Cell::Kind::Number);
    EXPECT_EQ(last.at(26).value, 1000);
}

TEST(ExchangeWorkbook, WrittenWorkbookReadsBackWithItsTypes) {
    TempDir dir;
    const std::string path = dir.file("out.xlsx");
    // The third row holds text that looks like the workbook's escape form, plus a raw control
    // character. Both must survive writing and reading.
    const std::vector<std::vector<Cell>> rows{
        {Cell::numberCell(2008), Cell::textCell("食品;饮料"), Cell::numberCell(12.5), Cell{},
         Cell::textCell("O'Neil & <Co>")},
        {Cell::numberCell(-0.01), Cell::textCell(""), Cell::numberCell(123456789012.34),
         Cell::textCell("第一行\n第二行")},
        {Cell::textCell("_x0041_ \x01 _x00")},
    };
    ASSERT_TRUE(writeWorkbook(path, {"年", "项目", "金额", "空", "备注"}, rows));
    const ReadResult back = readWorkbook(path);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(numbers(back), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(texts(*back.header()), (std::vector<std::string>{"年", "项目", "金额", "空", "备注"}));
    // The default `Cell{}` and the empty text cell both read back as empty.
    EXPECT_EQ(texts(back.records()[0]),
              (std::vector<std::string>{"2008", "食品;饮料", "12.5", "", "O'Neil & <Co>"}));
    EXPECT_EQ(back.records()[0].at(2).kind, Cell::Kind::Number);
    EXPECT_EQ(back.records()[1].at(0).value, -0.01);
    EXPECT_EQ(back.records()[1].text(2), "123456789012.34");
    EXPECT_TRUE(back.records()[1].at(1).isEmpty());
    // A line break inside a cell is kept here, unlike in the text file, where it becomes a space.
    EXPECT_EQ(back.records()[1].text(3), "第一行\n第二行");
    // Escape-like texts and control characters come back as they were written.
    EXPECT_EQ(back.records()[2].text(0), "_x0041_ \x01 _x00");

    // A header-only workbook is a sheet with its column names and no records.
    ASSERT_TRUE(writeWorkbook(path, {"年"}, {}));
    // A workbook with only a header reads as `Ok` with no records, not as `Empty`.
    EXPECT_TRUE(readWorkbook(path).ok());
    EXPECT_TRUE(readWorkbook(path).records().empty());
}

TEST(ExchangeWorkbook, FailedWriteLeavesThePreviousFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("old.xlsx");
    writeAll(path, "previous");
    // Longer than a cell may hold.
    const std::vector<std::vector<Cell>> rows{{Cell::textCell(std::string(40000, 'x'))}};
    // The write fails because the cell text is too long. The previous file must keep its bytes.
    EXPECT_FALSE(writeWorkbook(path, {"备注"}, rows));
    EXPECT_EQ(readAll(path), "previous");
    // The folder holds only the previous file, so no temporary was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(writeWorkbook(dir.file("no-such-folder/out.xlsx"), {"x"}, {}));
}

TEST(ExchangeWorkbook, ColumnsAreFoundByNameInAnyOrder) {
    Row header;
    header.cells = {Cell::textCell("金额"), Cell::textCell(" 记账年 "), Cell{}, Cell::textCell("备注")};
    // Each wanted name is looked up after trimming spaces from the header cells, so " 记账年 "
    // matches. An empty header cell matches nothing.
    const ColumnMap map = mapColumns(header, {"记账年", "月", "金额", "备注", "经手人"});
    // Positions follow the order of the wanted names and use -1 for a name not found. `missing`
    // lists those names in the same order.
    EXPECT_EQ(map.positions, (std::vector<int>{1, -1, 0, 3, -1}));
    EXPECT_EQ(map.missing, (std::vector<std::string>{"月", "经手人"}));
    EXPECT_FALSE(map.complete());
}

TEST(ExchangeNumbers, PlainDecimalIsTheShortestTextWithoutExponent) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.5, "12.5"},
        {100, "100"},
        {0.1, "0.1"},
        {0.01, "0.01"},
        {-0.0, "0"},
        {-3.05, "-3.05"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {123456789.12, "123456789.12"},
        {0.1 + 0.2, "0.30000000000000004"},
        {HUGE_VAL, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plainDecimal(c.value), c.text) << c.value;
}

} // namespace
} // namespace bramblet::exchange
