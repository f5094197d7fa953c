#pragma once
// Imports into and exports from the favourites: shortcut files (".url") from and to a
// folder or the favourites folder, the ';' text file and the workbook, the bookmarks of
// the browsers, and the Netscape bookmark file.
//
// Text file: line 1 "分类目录;子目录;名称;网址;备注;图片号;", then per address group;;name;
// address;remark;icon; (GBK, CR LF, no break after the last line). ';' and line breaks in a
// field are written as "；" and a blank, so every field comes back where it was.
// Workbook: sheet "Sheet1" with the text columns 目录, 名称, 地址, 备注, 图片号.
//
// Every import runs in one transaction: a failed statement leaves the table as it was.
// Lines (rows) without a group, a name or an address are not imported and are reported by
// their number; a group is found by its name among the groups and made when missing.

#include "data/Database.h"
#include "data/exchange/Exchange.h"
#include "modules/favourites/BrowserBookmarks.h"
#include "modules/favourites/Favourites.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bramblet {

/// The header line of the favourites text file.
inline constexpr const char* kFavouritesTextHeader = "分类目录;子目录;名称;网址;备注;图片号;";
/// The columns of the favourites workbook.
inline const std::vector<std::string> kFavouritesWorkbookColumns = {"目录", "名称", "地址", "备注", "图片号"};

/// The folder that stands for the browser's favourites folder: home + "/Favorites".
std::string favouritesFolder(const std::string& home);

struct FavouritesImport {
    exchange::ReadStatus read = exchange::ReadStatus::Ok; ///< the file could not be read
    bool failed = false;                                  ///< a statement failed: nothing imported
    int imported = 0;
    int groupsMade = 0;
    std::vector<int> malformed;       ///< lines or sheet rows not imported
    std::vector<std::string> skipped; ///< shortcut files without a name or an address
    bool ok() const { return read == exchange::ReadStatus::Ok && !failed; }
};

struct FavouritesExport {
    int written = 0;
    std::vector<std::string> failed; ///< files that could not be written
};

class FavouritesExchange {
public:
    explicit FavouritesExchange(Database& db) : m_db(db), m_favourites(db) {}

    /// Imports shortcut files into a group.
    FavouritesImport importShortcuts(std::int64_t groupId, const std::vector<std::string>& files);
    /// Imports every line of a text file but the first.
    FavouritesImport importTextFile(const std::string& path);
    /// Imports every row of the workbook's sheet below its first.
    FavouritesImport importWorkbook(const std::string& path);
    /// Imports bookmarks read from a browser, each into the group of its folder path.
    FavouritesImport importBookmarks(const std::vector<Bookmark>& bookmarks);

    /// One address as a shortcut file in `folder` (made when missing); the path written.
    std::optional<std::string> exportAddressShortcut(std::int64_t addressId, const std::string& folder);
    /// One shortcut file per address of a group (a later one of the same name replaces an
    /// earlier one, as in the favourites folder of a browser).
    FavouritesExport exportGroupShortcuts(std::int64_t groupId, const std::string& folder);
    /// The text file of one address or of a group's addresses.
    bool exportAddressText(std::int64_t addressId, const std::string& path);
    bool exportGroupText(std::int64_t groupId, const std::string& path);
    /// The workbook of a group's addresses, or of one address (which the design's menu lists
    /// without an action).
    bool exportGroupWorkbook(std::int64_t groupId, const std::string& path);
    bool exportAddressWorkbook(std::int64_t addressId, const std::string& path);
    /// The Netscape bookmark file of one group, or of every group (`groupId` none).
    bool exportBookmarkFile(std::optional<std::int64_t> groupId, const std::string& path);

private:
    struct Entry {
        int number = 0;
        std::string group, name, address, remark, icon;
        std::int64_t groupId = 0; ///< the target group itself (shortcut imports), else found by `group`
    };
    /// Imports entries in one transaction, adding to what `report` already holds.
    FavouritesImport importEntries(const std::vector<Entry>& entries, FavouritesImport report = {});
    std::vector<std::string> textLines(const std::string& groupName, const std::vector<Favourite>& addresses);
    bool writeWorkbook(const std::string& groupName, const std::vector<Favourite>& addresses,
                       const std::string& path);

    Database& m_db;
    Favourites m_favourites;
};

} // namespace bramblet
