/*
 * Turns shortcut files, text files, workbooks and browser bookmarks into a list of entries, and
 * importEntries writes every entry in one transaction. It creates missing groups by name and gives
 * up the whole import at the first failed write. Exports read groups and addresses through
 * Favourites and write internet shortcuts, text lines, workbook rows or a bookmark HTML page.
 * Import reports carry counts plus the skipped files, malformed record numbers and read status;
 * export reports carry the written count and failed paths.
 */
#include "modules/favourites/FavouritesExchange.h"

#include "data/Text.h"
#include "modules/favourites/InternetShortcut.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace bramblet {
namespace {

namespace fs = std::filesystem;

// The insert of an imported address, prepared once for the whole import (an import of
// 50 000 browser bookmarks spends most of its time preparing statements otherwise).
class AddressInsert {
public:
    // With no database handle, or a failed prepare, m_stmt stays null, so every run returns false
    // and the import is rolled back. Finalizing a null statement does nothing.
    explicit AddressInsert(Database& db) {
        if (db.handle())
            sqlite3_prepare_v2(db.handle(),
                               "insert into 收藏夹(路径,类别,名称,地址,其他3,图片号) values (?,'1',?,?,?,?)",
                               -1, &m_stmt, nullptr);
    }
    ~AddressInsert() { sqlite3_finalize(m_stmt); }
    AddressInsert(const AddressInsert&) = delete;
    AddressInsert& operator=(const AddressInsert&) = delete;

    bool run(std::int64_t groupId, const std::string& name, const std::string& address,
             const std::string& remark, const std::string& icon) {
        if (!m_stmt)
            return false;
        const std::string group = std::to_string(groupId);
        int index = 0;
        // Binds placeholders 1 to 5 in the insert's column order; 类别 is fixed at '1' in the SQL
        // and the group ID is bound as text. SQLITE_TRANSIENT makes SQLite copy each value, which
        // `group`, a local, needs.
        for (const std::string* text : {&group, &name, &address, &remark, &icon})
            sqlite3_bind_text(m_stmt, ++index, text->data(), static_cast<int>(text->size()),
                              SQLITE_TRANSIENT);
        // The step's result is kept before reset and clear_bindings, which ready the statement for
        // the next entry.
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Marks the import failed and zeroes its counts; the skipped and malformed lists gathered so far
// stay in the report.
FavouritesImport rolledBack(FavouritesImport report) {
    report.failed = true;
    report.imported = 0;
    report.groupsMade = 0;
    return report;
}

} // namespace

std::string favouritesFolder(const std::string& home) {
    return (fs::path(home) / "Favorites").string();
}

// Entries that carry a group ID go straight into that group without any check. All others need a
// group, name and address that are not blank (spaces and tabs only) and a group that is not the
// root's name. Otherwise their record number goes to `malformed`. For example, two entries of a
// new group "新": the first creates it (groupsMade 1) and the second finds it in the map.
FavouritesImport FavouritesExchange::importEntries(const std::vector<Entry>& entries,
                                                   FavouritesImport report) {
    Transaction tx(m_db);
    if (!tx.active())
        return rolledBack(report);
    // Every group by name, read once: a lookup per new group would scan the whole table.
    std::map<std::string, std::int64_t, std::less<>> groups;
    // emplace leaves an existing key alone, so the first of equal names stays, as a lookup by name
    // finds it.
    for (const FavouriteGroup& g : m_favourites.groups())
        groups.emplace(g.name, g.id); // the first of equal names, as a lookup by name finds it
    AddressInsert insert(m_db);
    for (const Entry& e : entries) {
        if (e.groupId != 0) {
            if (!insert.run(e.groupId, e.name, e.address, e.remark, e.icon))
                return rolledBack(report);
            ++report.imported;
            continue;
        }
        // The root's name belongs to no group: addresses under it would never be shown.
        if (rules::isBlank(e.group, " \t") || rules::isBlank(e.name, " \t") ||
            rules::isBlank(e.address, " \t") || e.group == kTreeRootName) {
            report.malformed.push_back(e.number);
            continue;
        }
        auto it = groups.find(e.group);
        if (it == groups.end()) {
            const auto made = m_favourites.tree().addGroup(GroupParent::topLevel(), e.group);
            if (!made)
                return rolledBack(report);
            ++report.groupsMade;
            it = groups.emplace(e.group, *made).first;
        }
        if (!insert.run(it->second, e.name, e.address, e.remark, e.icon))
            return rolledBack(report);
        ++report.imported;
    }
    if (!tx.commit())
        return rolledBack(report);
    return report;
}

// Unreadable files are listed in `skipped` and do not stop the import. Readable ones go to the
// given group with record number 0 and the new-address icon.
FavouritesImport FavouritesExchange::importShortcuts(std::int64_t groupId,
                                                     const std::vector<std::string>& files) {
    FavouritesImport report;
    std::vector<Entry> entries;
    for (const std::string& file : files) {
        if (auto entry = readInternetShortcut(file))
            entries.push_back({0, {}, entry->name, entry->address, {}, kNewAddressIcon, groupId});
        else
            report.skipped.push_back(file);
    }
    return importEntries(entries, std::move(report));
}

// When reading fails, the report carries only the read status and nothing is written.
FavouritesImport FavouritesExchange::importTextFile(const std::string& path) {
    const exchange::ReadResult file = exchange::readTextFile(path);
    if (!file.ok()) {
        FavouritesImport report;
        report.read = file.status;
        return report;
    }
    // Fields: group, sub-group (not used), name, address, remark, icon. A line may stop
    // after its address; the remark is then empty and the icon that of a new address.
    std::vector<Entry> entries;
    for (const exchange::Row& row : file.records()) {
        const std::size_t fields = row.cells.size();
        // A row with fewer than four fields gets an empty name and address and so ends up in
        // `malformed`. With four or five fields the icon is that of a new address. For example,
        // "综合,,站名,地址,备注" keeps its remark and gets icon "1".
        entries.push_back({row.number, row.text(0), fields >= 4 ? row.text(2) : "",
                           fields >= 4 ? row.text(3) : "", row.text(4),
                           fields >= 6 ? row.text(5) : kNewAddressIcon});
    }
    return importEntries(entries);
}

FavouritesImport FavouritesExchange::importWorkbook(const std::string& path) {
    const exchange::ReadResult file = exchange::readWorkbook(path);
    if (!file.ok()) {
        FavouritesImport report;
        report.read = file.status;
        return report;
    }
    // The first five columns: group, name, address, remark, icon.
    std::vector<Entry> entries;
    // An empty icon cell gives the icon of a new address.
    for (const exchange::Row& row : file.records())
        entries.push_back({row.number, row.text(0), row.text(1), row.text(2), row.text(3),
                           row.at(4).isEmpty() ? std::string(kNewAddressIcon) : row.text(4)});
    return importEntries(entries);
}

FavouritesImport FavouritesExchange::importBookmarks(const std::vector<Bookmark>& bookmarks) {
    std::vector<Entry> entries;
    entries.reserve(bookmarks.size());
    int number = 0;
    // Bookmarks are numbered from 1 in their order; that number is what `malformed` reports. No
    // group ID is given, so they go through the by-name path.
    for (const Bookmark& b : bookmarks)
        entries.push_back({++number, b.group, b.name, b.address, "", kNewAddressIcon});
    return importEntries(entries);
}

std::optional<std::string> FavouritesExchange::exportAddressShortcut(std::int64_t addressId,
                                                                     const std::string& folder) {
    const auto address = m_favourites.address(addressId);
    // The folder is created before the row is checked and any error is ignored, so a missing
    // address still leaves the folder behind; it returns none for that address.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!address)
        return std::nullopt;
    return writeInternetShortcut(folder, address->name, address->address);
}

FavouritesExport FavouritesExchange::exportGroupShortcuts(std::int64_t groupId, const std::string& folder) {
    FavouritesExport result;
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const Favourite& f : m_favourites.addresses(groupId)) {
        if (writeInternetShortcut(folder, f.name, f.address))
            ++result.written;
        else
            result.failed.push_back((fs::path(folder) / shortcutFileName(f.name)).string());
    }
    return result;
}

std::vector<std::string> FavouritesExchange::textLines(const std::string& groupName,
                                                       const std::vector<Favourite>& addresses) {
    // After the header, fields go in importTextFile's order (group, empty sub-group, name,
    // address, remark, icon), so an exported file reads back in.
    std::vector<std::string> lines = {kFavouritesTextHeader};
    for (const Favourite& f : addresses)
        lines.push_back(exchange::recordLine({groupName, "", f.name, f.address, f.remark, f.icon}));
    return lines;
}

bool FavouritesExchange::exportAddressText(std::int64_t addressId, const std::string& path) {
    const auto address = m_favourites.address(addressId);
    if (!address)
        return false;
    const auto group = m_favourites.group(address->group);
    // An address whose group row is missing is written with an empty group, which an import would
    // list as malformed.
    return exchange::writeTextFile(path, textLines(group ? group->name : "", {*address}));
}

bool FavouritesExchange::exportGroupText(std::int64_t groupId, const std::string& path) {
    const auto group = m_favourites.group(groupId);
    if (!group)
        return false;
    return exchange::writeTextFile(path, textLines(group->name, m_favourites.addresses(groupId)));
}

bool FavouritesExchange::writeWorkbook(const std::string& groupName, const std::vector<Favourite>& addresses,
                                       const std::string& path) {
    using exchange::Cell;
    std::vector<std::vector<Cell>> rows;
    for (const Favourite& f : addresses)
        rows.push_back({Cell::textCell(groupName), Cell::textCell(f.name), Cell::textCell(f.address),
                        Cell::textCell(f.remark), Cell::textCell(f.icon)});
    return exchange::writeWorkbook(path, kFavouritesWorkbookColumns, rows);
}

bool FavouritesExchange::exportGroupWorkbook(std::int64_t groupId, const std::string& path) {
    const auto group = m_favourites.group(groupId);
    return group && writeWorkbook(group->name, m_favourites.addresses(groupId), path);
}

bool FavouritesExchange::exportAddressWorkbook(std::int64_t addressId, const std::string& path) {
    const auto address = m_favourites.address(addressId);
    if (!address)
        return false;
    const auto group = m_favourites.group(address->group);
    return writeWorkbook(group ? group->name : "", {*address}, path);
}

// Without a group ID every group is written, empty ones included. With one, only that group is
// written, and false is returned when no group has that ID.
bool FavouritesExchange::exportBookmarkFile(std::optional<std::int64_t> groupId, const std::string& path) {
    std::vector<BookmarkGroup> groups;
    for (const FavouriteGroup& g : m_favourites.groups()) {
        if (groupId && g.id != *groupId)
            continue;
        BookmarkGroup group{g.name, {}};
        for (const Favourite& f : m_favourites.addresses(g.id))
            group.entries.push_back({"", f.name, f.address});
        groups.push_back(std::move(group));
    }
    if (groupId && groups.empty())
        return false;
    return exchange::writeFileReplacing(path, netscapeBookmarkHtml(groups));
}

} // namespace bramblet
