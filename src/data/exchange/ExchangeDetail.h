#pragma once
// Pieces shared by the exchange readers and writers; not for the modules.

#include "data/exchange/Exchange.h"

#include <string>
#include <string_view>

namespace bramblet::exchange::detail {

/// The bytes of a file we import (at most kMaxImportBytes), or why they cannot be read.
ReadStatus readImportBytes(const std::string& path, std::string& bytes);

/// Renames a finished temporary file over `target` with the mode of a new file; removes
/// the temporary on failure.
bool publishTemporary(const std::string& temp, const std::string& target);

/// The wanted sheet of an .xlsx held in memory.
ReadResult readXlsx(const std::string& bytes);
/// The wanted sheet of an .xls file (read by freexl from its path).
ReadResult readXls(const std::string& path, const std::string& bytes);

/// Whether an escape "_xHHHH_" (four hex digits) of sheet texts begins at `i`.
inline bool isSheetEscapeAt(std::string_view text, std::size_t i) {
    auto hex = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    };
    return i + 7 <= text.size() && text.compare(i, 2, "_x") == 0 && text[i + 6] == '_' && hex(text[i + 2]) &&
           hex(text[i + 3]) && hex(text[i + 4]) && hex(text[i + 5]);
}

/// Whether `name` is the sheet imports look for ("Sheet1", ASCII letters in any case).
bool isWantedSheetName(std::string_view name);

} // namespace bramblet::exchange::detail
