#pragma once
// Exchange files: the ';'-separated text files and the workbooks through which the ledger,
// the address book and the favourites import and export their records. Standard C++ and C
// libraries only (iconv through TextCodec, freexl, libxlsxwriter, libzip, expat).
//
// Every import reads into the same shape, a list of numbered rows of typed cells, so a
// module maps its columns once and handles text files and workbooks alike:
//
//   exchange::ReadResult file = exchange::readWorkbook(path);   // or readTextFile(path)
//   if (!file.ok())  -> show exchange::readStatusText(file.status)
//   const exchange::Row* header = file.header();                // line 1 / the first row
//   for (const exchange::Row& row : file.records())             // every further row
//       row.number        -> the line (text) or the sheet row (workbook) to name in a message
//       row.text(4)       -> the fifth field as text ("" past the end; numbers in plain decimal)
//       row.at(5).kind    -> Cell::Kind::Number / Text / Empty (workbooks keep the cell's type)
//
// Workbooks may carry their columns in any order: mapColumns(*header, {"姓名", …}) gives the
// position of each named column and the names that are missing. Text files are positional.
//
// Exports build their lines or cells and write them in one call; the target file is written
// beside itself and renamed into place, so a failed export leaves any previous file intact:
//
//   exchange::writeTextFile(path, {header, exchange::recordLine({"2008", "食品", …}), …});
//   exchange::writeWorkbook(path, {"记账年", "金额", …},
//                           {{Cell::numberCell(2008), Cell::numberCell(12.5), Cell::textCell("午饭")}, …});
//
// Text files are GBK with CR LF between lines and no break after the last (the stored
// format); imports also take UTF-8 with or without its byte-order mark and any line break.
// recordLine() writes each field followed by ";", with ';' turned into "；" and line breaks
// into a blank, so that an exported text always re-imports into the same columns.
// Workbooks are written as .xlsx with one sheet "Sheet1"; both .xls and .xlsx are read,
// whatever the file's name says, from the sheet named "Sheet1" or else the first sheet.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet::exchange {

/// One cell of a row. Text files give Text cells only; workbooks keep numbers as numbers.
struct Cell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::string text; ///< Text cells
    double value = 0; ///< Number cells

    static Cell textCell(std::string t) { return {Kind::Text, std::move(t), 0}; }
    static Cell numberCell(double v) { return {Kind::Number, {}, v}; }
    /// True for an empty cell and for a text cell holding no characters.
    bool isEmpty() const { return kind == Kind::Empty || (kind == Kind::Text && text.empty()); }
    /// The cell as text: a number in its shortest plain decimal form, empty for Empty.
    std::string asText() const;
};

/// A numbered row: the line of a text file or the 1-based row of a sheet.
struct Row {
    int number = 0;
    std::vector<Cell> cells;
    /// The cell at a 0-based position; an Empty cell past the end.
    const Cell& at(std::size_t column) const;
    std::string text(std::size_t column) const { return at(column).asText(); }
    /// True when no cell holds anything.
    bool isBlank() const;
};

/// What reading an import file found.
enum class ReadStatus {
    Ok,
    CannotOpen,  ///< missing or unreadable
    TooLarge,    ///< beyond what an import reads (kMaxImportBytes)
    Empty,       ///< a text file without lines, a sheet without cells
    NotWorkbook, ///< neither .xls nor .xlsx (another kind of file)
    TextFile,    ///< a text file (a .csv or .txt renamed to .xls)
    Encrypted,   ///< a workbook protected by a password
    Corrupt,     ///< a damaged or truncated workbook
};

/// A Chinese sentence for a status that is not Ok, ready for a message box.
std::string readStatusText(ReadStatus status);

/// Files larger than this are refused with TooLarge (a year of daily entries is far smaller).
inline constexpr std::size_t kMaxImportBytes = 256u * 1024 * 1024;

/// The rows of an import file. rows.front() is the header: line 1 of a text file (whatever
/// it holds) or the first non-blank row of a sheet; blank lines and rows are left out
/// elsewhere, so the numbers of the remaining rows can skip.
struct ReadResult {
    ReadStatus status = ReadStatus::CannotOpen;
    std::vector<Row> rows;

    bool ok() const { return status == ReadStatus::Ok; }
    const Row* header() const { return rows.empty() ? nullptr : &rows.front(); }
    std::span<const Row> records() const {
        return rows.empty() ? std::span<const Row>{} : std::span<const Row>(rows).subspan(1);
    }
};

// ---- Text files --------------------------------------------------------------------------

/// A field as written to a text file: ';' becomes "；", each line break (CR LF, CR or LF)
/// a blank.
std::string sanitizeField(std::string_view field);
/// The fields of one record, each sanitised and followed by ";".
std::string recordLine(const std::vector<std::string>& fields);
/// The fields of a line split at ";"; the empty text after a final ";" is not a field
/// ("a;;b;" gives "a", "", "b").
std::vector<std::string> splitRecord(std::string_view line);
/// The lines of a text, numbered from 1; CR LF, LF and a lone CR each end a line.
std::vector<std::pair<int, std::string>> splitLines(std::string_view text);

/// Reads a text file (GBK, or UTF-8 with or without its mark): one row per line, each
/// field a Text cell. Line 1 is always the header row; later blank lines are left out.
/// Status Ok, CannotOpen, TooLarge or Empty (no bytes at all).
ReadResult readTextFile(const std::string& path);

/// Writes lines as GBK with CR LF between them and none after the last, through a file
/// beside `path` renamed over it. False when nothing could be written (`path` unchanged).
bool writeTextFile(const std::string& path, const std::vector<std::string>& lines);

/// Writes bytes through a temporary file beside `path` renamed over it (mode as a new file
/// would get). False leaves `path` as it was.
bool writeFileReplacing(const std::string& path, std::string_view bytes);

// ---- Workbooks ---------------------------------------------------------------------------

/// Reads the sheet "Sheet1" (any letter case), or the first sheet, of an .xls or .xlsx
/// file, recognised by its content. Numbers stay Number cells (.xls dates and times come as
/// Text "YYYY-MM-DD", "HH:MM:SS"); booleans as Text "TRUE"/"FALSE".
ReadResult readWorkbook(const std::string& path);

/// Writes an .xlsx workbook with one sheet "Sheet1": `header` as its first row of texts,
/// then one row per entry of `rows` (Empty cells and empty texts stay blank, numbers keep
/// their fraction). Written beside `path` and renamed over it; false leaves `path` as it was.
bool writeWorkbook(const std::string& path, const std::vector<std::string>& header,
                   const std::vector<std::vector<Cell>>& rows);

/// Where each wanted column sits in a header row (compared after trimming blanks).
struct ColumnMap {
    std::vector<int> positions;       ///< per wanted name: the 0-based column, or -1
    std::vector<std::string> missing; ///< the wanted names not found, in the order asked
    bool complete() const { return missing.empty(); }
};
ColumnMap mapColumns(const Row& header, const std::vector<std::string>& names);

// ---- Numbers -----------------------------------------------------------------------------

/// The shortest plain decimal text that reads back as `value`: no exponent, no thousands
/// separators, no trailing zeros ("12.5", "100", "0.0001"); -0 gives "0", a value that is
/// not finite gives "".
std::string plainDecimal(double value);

} // namespace bramblet::exchange
