// Workbooks: recognising what a chosen file is, reading .xls through freexl, and writing
// .xlsx through libxlsxwriter.

#include "data/exchange/ExchangeDetail.h"

#include "data/DataFile.h"

#include <freexl.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bramblet::exchange {

namespace detail {

namespace {

constexpr unsigned char kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool startsWith(const std::string& bytes, const void* prefix, std::size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

/// A name as it stands in a compound file's directory (UTF-16LE).
std::string utf16le(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

/// A password-protected .xlsx is not a zip but a compound file holding the encrypted
/// package and the data to decrypt it.
bool isEncryptedPackage(const std::string& bytes) {
    return bytes.find(utf16le("EncryptedPackage")) != std::string::npos &&
           bytes.find(utf16le("EncryptionInfo")) != std::string::npos;
}

/// Whether the bytes read as text: no control characters but tab, line breaks and the
/// form feed in the first 64 KiB.
bool looksLikeText(const std::string& bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 64 * 1024);
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A)
            return false;
        if (c == 0x7F)
            return false;
    }
    return true;
}

ReadResult failure(ReadStatus status) {
    ReadResult result;
    result.status = status;
    return result;
}

/// Closes a freexl handle, also one left by a failed open.
struct FreeXlHandle {
    const void* handle = nullptr;
    ~FreeXlHandle() {
        if (handle)
            freexl_close(handle);
    }
};

Cell cellOf(const FreeXL_CellValue& value) {
    switch (value.type) {
    case FREEXL_CELL_INT:
        return Cell::numberCell(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Cell::numberCell(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? Cell::textCell(value.value.text_value) : Cell{};
    default:
        return Cell{};
    }
}

/// A text as a sheet stores it: libxlsxwriter writes control characters as "_xHHHH_", and
/// readers decode every such form, so one the user typed is kept by escaping its "_".
std::string sheetText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSheetEscapeAt(text, i))
            out += "_x005F";
        out += text[i];
    }
    return out;
}

} // namespace

bool isWantedSheetName(std::string_view name) {
    constexpr std::string_view kWanted = "sheet1";
    if (name.size() != kWanted.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kWanted[i])
            return false;
    }
    return true;
}

ReadResult readXls(const std::string& path, const std::string& bytes) {
    if (isEncryptedPackage(bytes))
        return failure(ReadStatus::Encrypted);
    FreeXlHandle xls;
    const int opened = freexl_open(path.c_str(), &xls.handle);
    if (opened == FREEXL_FILE_NOT_FOUND)
        return failure(ReadStatus::CannotOpen);
    if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
        return failure(ReadStatus::NotWorkbook); // another kind of compound file (a .doc)
    if (opened != FREEXL_OK)
        return failure(ReadStatus::Corrupt);
    // freexl accepts a password-protected workbook but gives no handle to read it with.
    if (!xls.handle)
        return failure(ReadStatus::Encrypted);

    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        return failure(ReadStatus::Encrypted);
    unsigned int sheetCount = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        return failure(ReadStatus::Corrupt);

    unsigned short chosen = 0;
    for (unsigned short i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, i, &name) == FREEXL_OK && name && isWantedSheetName(name)) {
            chosen = i;
            break;
        }
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(xls.handle, chosen) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.handle, &rowCount, &columnCount) != FREEXL_OK)
        return failure(ReadStatus::Corrupt);

    ReadResult result;
    for (unsigned int r = 0; r < rowCount; ++r) {
        Row row;
        row.number = static_cast<int>(r) + 1;
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                return failure(ReadStatus::Corrupt);
            row.cells.push_back(cellOf(value));
        }
        while (!row.cells.empty() && row.cells.back().isEmpty())
            row.cells.pop_back();
        if (!row.isBlank())
            result.rows.push_back(std::move(row));
    }
    result.status = result.rows.empty() ? ReadStatus::Empty : ReadStatus::Ok;
    return result;
}

} // namespace detail

ReadResult readWorkbook(const std::string& path) {
    std::string bytes;
    if (const ReadStatus status = detail::readImportBytes(path, bytes); status != ReadStatus::Ok)
        return detail::failure(status);
    if (bytes.empty())
        return detail::failure(ReadStatus::NotWorkbook);
    if (detail::startsWith(bytes, detail::kCompoundFileSignature, sizeof detail::kCompoundFileSignature))
        return detail::readXls(path, bytes);
    if (detail::startsWith(bytes, "PK\x03\x04", 4) || detail::startsWith(bytes, "PK\x05\x06", 4))
        return detail::readXlsx(bytes);
    return detail::failure(detail::looksLikeText(bytes) ? ReadStatus::TextFile : ReadStatus::NotWorkbook);
}

bool writeWorkbook(const std::string& path, const std::vector<std::string>& header,
                   const std::vector<std::vector<Cell>>& rows) {
    const auto temp = makeTemporaryBeside(path);
    if (!temp)
        return false;
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(temp->c_str(), &options);
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, "Sheet1") : nullptr;
    bool ok = sheet != nullptr;
    for (std::size_t c = 0; ok && c < header.size(); ++c)
        ok = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), detail::sheetText(header[c]).c_str(),
                                    nullptr) == LXW_NO_ERROR;
    for (std::size_t r = 0; ok && r < rows.size(); ++r) {
        const auto rowIndex = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; ok && c < rows[r].size(); ++c) {
            const Cell& cell = rows[r][c];
            const auto column = static_cast<lxw_col_t>(c);
            if (cell.kind == Cell::Kind::Number)
                ok = worksheet_write_number(sheet, rowIndex, column, cell.value, nullptr) == LXW_NO_ERROR;
            else if (cell.kind == Cell::Kind::Text && !cell.text.empty())
                ok = worksheet_write_string(sheet, rowIndex, column, detail::sheetText(cell.text).c_str(),
                                            nullptr) == LXW_NO_ERROR;
        }
    }
    // Closing writes the file; it also frees the workbook after a failure above.
    if (workbook)
        ok = workbook_close(workbook) == LXW_NO_ERROR && ok;
    if (!ok) {
        std::remove(temp->c_str());
        return false;
    }
    return detail::publishTemporary(*temp, path);
}

} // namespace bramblet::exchange
