#pragma once
// The tables of the data file: every table with its columns in stored order and their
// stored types, the spare tables, and the named indexes. Described once here; the DDL
// and the checks are built from this description.
//
// Index names: SQLite keeps index names unique per database, while the stored design
// names an index after its role in every table ("PrimaryKey" in each table, "ID" in 设置
// and 记事, "日期值" in 记事). Each index is stored as "<table>_<name>", for example
// 安排_PrimaryKey, 设置_ID, 记事_ID, 记事_日期值; IndexDef keeps the design name too.

#include "data/Database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// The stored column types. AutoNumber is an INTEGER PRIMARY KEY AUTOINCREMENT (assigned
/// on insert, increasing, never reused); Text and Memo keep text affinity; OLE is a BLOB.
enum class ColumnType { AutoNumber, Long, Double, Text, Memo, Ole };

struct ColumnDef {
    std::string name;
    ColumnType type;
};

struct IndexDef {
    std::string name;   ///< the design's name: "PrimaryKey", "ID" or "日期值"
    std::string column; ///< the indexed column
    bool unique = false;
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns; ///< in stored order, ID first
    std::vector<IndexDef> indexes;
    bool spare = false; ///< present in every data file, used by no feature
};

/// Every table of the data file, in the order they are created.
const std::vector<TableDef>& schemaTables();
/// One table by name, or nullptr.
const TableDef* findTable(std::string_view name);

/// The name an index is stored under (see the note at the top).
std::string storedIndexName(const TableDef& table, const IndexDef& index);

/// The declared SQL type of a column type ("INTEGER", "DOUBLE", "VARCHAR(255)", ...).
std::string_view declaredType(ColumnType type);

/// Marks a file as ours ("PRAGMA application_id"); a file without it is not a data file.
inline constexpr std::int32_t kBrambletApplicationId = 0x4272616D; // "Bram"

/// Creates every table and index, sets the application id and inserts row ID 1 of 设置
/// (小年, 天气省 and 天气地区 empty texts, every other column NULL), in one transaction.
bool createSchema(Database& db);

/// True when every table of the schema exists with its columns in stored order.
bool hasFullSchema(Database& db);

/// The scratch table tmp of the spreadsheet exports: its columns (int or varchar(255)).
struct ScratchColumn {
    std::string name;
    bool integer = false;
};

/// Drops a leftover tmp (a missing one is fine), then creates tmp with `columns`.
bool createScratchTable(Database& db, const std::vector<ScratchColumn>& columns);
/// Appends one row; values are bound, one per column.
bool insertScratchRow(Database& db, const std::vector<ScratchColumn>& columns,
                      const std::vector<SqlParam>& values);
/// Drops tmp; a missing table is not an error.
void dropScratchTable(Database& db);

/// The whole tmp procedure: drop a leftover, create, fill, hand the table to `target`
/// (which copies it into the chosen file), then drop it whether or not that worked.
/// Returns target's result (false also when the table could not be filled).
template <typename Target>
bool withScratchTable(Database& db, const std::vector<ScratchColumn>& columns,
                      const std::vector<std::vector<SqlParam>>& rows, Target&& target) {
    bool ok = createScratchTable(db, columns);
    for (size_t i = 0; ok && i < rows.size(); ++i)
        ok = insertScratchRow(db, columns, rows[i]);
    if (ok)
        ok = target(db);
    dropScratchTable(db);
    return ok;
}

} // namespace bramblet
