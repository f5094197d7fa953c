// Text exchange files and the pieces every import and export shares: cells, rows, the
// plain decimal form of numbers and the write-beside-then-rename of a target file.

#include "data/exchange/ExchangeDetail.h"

#include "data/DataFile.h"
#include "data/TextCodec.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace bramblet::exchange {

namespace {

// Row::at returns a reference, so the cell handed out past the end needs static lifetime.
const Cell kEmptyCell{};

// Only spaces and tabs count as blank; empty text is blank too.
bool isBlankText(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// "  a b\t" gives "a b"; text of blanks only gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// A Number cell goes through plainDecimal, so 12.50 reads "12.5" and -0 reads "0".
std::string Cell::asText() const {
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Number:
        return plainDecimal(value);
    case Kind::Empty:
        break;
    }
    return {};
}

const Cell& Row::at(std::size_t column) const {
    return column < cells.size() ? cells[column] : kEmptyCell;
}

// A Number cell makes a row non-blank even when it holds 0; Empty cells and text of spaces or tabs
// do not.
bool Row::isBlank() const {
    for (const Cell& cell : cells) {
        if (cell.kind == Cell::Kind::Number || (cell.kind == Cell::Kind::Text && !isBlankText(cell.text)))
            return false;
    }
    return true;
}

// Ok gives empty text; the return after the switch covers a value outside the listed enumerators.
std::string readStatusText(ReadStatus status) {
    switch (status) {
    case ReadStatus::Ok:
        return {};
    case ReadStatus::CannotOpen:
        return "无法读取该文件！";
    case ReadStatus::TooLarge:
        return "文件太大，无法导入！";
    case ReadStatus::Empty:
        return "文件中没有数据！";
    case ReadStatus::NotWorkbook:
        return "该文件不是电子表格文件（*.xls、*.xlsx）！";
    case ReadStatus::TextFile:
        return "该文件是文本文件，不是电子表格文件（也许只是改了扩展名），请从文本文件导入！";
    case ReadStatus::Encrypted:
        return "该电子表格文件设有密码，请在电子表格程序中取消密码后再导入！";
    case ReadStatus::Corrupt:
        return "该电子表格文件已损坏，无法读取！";
    }
    return {};
}

// "a;b\r\nc" becomes "a；b c". The full-width semicolon takes three bytes in UTF-8, so the output
// can outgrow the reserved size.
std::string sanitizeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == ';') {
            out += "；";
        } else if (c == '\r' || c == '\n') {
            // CR LF is consumed as one break, so it yields one blank rather than two.
            if (c == '\r' && i + 1 < field.size() && field[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Every field, the last included, gets its ";", so {"x", ""} gives "x;;", which splitRecord reads
// back as "x" and "". No fields give an empty line.
std::string recordLine(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        line += sanitizeField(field);
        line += ';';
    }
    return line;
}

// ";" gives one empty field, "a" gives "a", and an empty line gives no fields at all, so Row::at
// then supplies Empty cells.
std::vector<std::string> splitRecord(std::string_view line) {
    std::vector<std::string> fields;
    if (line.empty())
        return fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(';', start);
        if (end == std::string_view::npos) {
            if (start < line.size())
                fields.emplace_back(line.substr(start));
            break;
        }
        fields.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::vector<std::pair<int, std::string>> splitLines(std::string_view text) {
    std::vector<std::pair<int, std::string>> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(number++, std::string(text.substr(start, i - start)));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(number, std::string(text.substr(start)));
    return lines;
}

namespace detail {

// The size is taken by seeking to the end and checked before any allocation, so a file past
// kMaxImportBytes is never read. An empty file is Ok with empty bytes.
ReadStatus readImportBytes(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadStatus::CannotOpen;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        return ReadStatus::CannotOpen;
    if (static_cast<std::size_t>(size) > kMaxImportBytes)
        return ReadStatus::TooLarge;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(bytes.data(), size))
        return ReadStatus::CannotOpen;
    return ReadStatus::Ok;
}

} // namespace detail

ReadResult readTextFile(const std::string& path) {
    ReadResult result;
    std::string bytes;
    result.status = detail::readImportBytes(path, bytes);
    if (result.status != ReadStatus::Ok)
        return result;
    if (bytes.empty()) {
        result.status = ReadStatus::Empty;
        return result;
    }
    for (auto& [number, line] : splitLines(textFromImportedFile(bytes))) {
        if (number > 1 && isBlankText(line))
            continue;
        Row row;
        row.number = number;
        for (std::string& field : splitRecord(line))
            row.cells.push_back(Cell::textCell(std::move(field)));
        result.rows.push_back(std::move(row));
    }
    return result;
}

namespace detail {

bool publishTemporary(const std::string& temp, const std::string& target) {
    return publishTemporaryFile(temp, target);
}

} // namespace detail

bool writeFileReplacing(const std::string& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes);
}

// The lines are joined as UTF-8 and converted to GBK once. No break follows the last line, and no
// lines give an empty file.
bool writeTextFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        text += lines[i];
    }
    return writeFileReplacing(path, utf8ToGbk(text));
}

// The first matching column wins when a header repeats a name. Number header cells compare in
// their plain decimal form, and only the header side is trimmed, not `names`.
ColumnMap mapColumns(const Row& header, const std::vector<std::string>& names) {
    ColumnMap map;
    for (const std::string& name : names) {
        int found = -1;
        for (std::size_t i = 0; i < header.cells.size(); ++i) {
            if (trimmed(header.cells[i].asText()) == name) {
                found = static_cast<int>(i);
                break;
            }
        }
        map.positions.push_back(found);
        if (found < 0)
            map.missing.push_back(name);
    }
    return map;
}

std::string plainDecimal(double value) {
    if (!std::isfinite(value))
        return {};
    // -0 compares equal to 0, so it takes this branch too.
    if (value == 0)
        return "0"; // also for -0
    // Fixed notation with the fewest digits that read back as the same double.
    char buffer[400];
    // to_chars in fixed form without a precision gives the shortest digits that round-trip. The
    // 400-byte buffer holds the longest such text, which runs past 300 characters for the largest
    // and the smallest magnitudes.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc{})
        return {};
    return std::string(buffer, end);
}

} // namespace bramblet::exchange
