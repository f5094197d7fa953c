#pragma once
// Ledger entries to and from exchange files: the ';' text file ("记账年;月;日;收支类别;项目;
// 金额;收支方式;经手人;备注;" then one line of nine fields per entry, GBK) and the workbook
// (sheet "Sheet1" with those nine columns; year, month, day and amount as numbers, the
// amount with its fraction). Imports book a whole file or nothing: every record is checked
// and booked in one transaction, and the first bad line is named.

#include "modules/ledger/Ledger.h"

#include <string>
#include <vector>

namespace bramblet::ledger {

/// The nine column names, in file order.
const std::vector<std::string>& exchangeColumns();
/// The header line of a text file.
std::string textHeaderLine();

/// Writes the entries as a text file: the header and one line per entry, or an empty file
/// for no entries. False when the file could not be written (a previous file stays).
bool exportText(const std::vector<LedgerEntry>& entries, const std::string& path);
/// Writes the entries as a workbook (.xlsx): the header row and one row per entry.
bool exportWorkbook(const std::vector<LedgerEntry>& entries, const std::string& path);

struct ImportResult {
    bool ok = false;
    int booked = 0;      ///< entries booked (0 unless ok)
    int line = 0;        ///< the line or sheet row that stopped the import; 0 for the file
    std::string message; ///< why it stopped, in Chinese, naming the line
};

/// Appends every line after the first of a text file; adds missing items, methods and
/// handlers to their lists.
ImportResult importText(Ledger& ledger, const std::string& path);
/// Appends every row of the sheet below its header row, the columns found by their names.
ImportResult importWorkbook(Ledger& ledger, const std::string& path);

} // namespace bramblet::ledger
