#pragma once
// Bookmarks of the browsers on this desktop, read so the favourites can import them, and
// the Netscape bookmark file every browser imports, written from the favourites:
//  - Firefox keeps them in places.sqlite of the profile. The browser holds that file
//    locked while it runs, so it is copied (with its -wal and -journal files) into a
//    private temporary folder and read from there; the user's file is only ever read.
//  - Chromium and Google Chrome keep them in the JSON file "Bookmarks" of the profile.
//  - The Netscape bookmark file (HTML) is what browsers export and import.
// A browser folder becomes a group named by its path ("书签工具栏/技术/编程"); bookmarks
// that are no web page (separators, Firefox's saved searches "place:") are left out.
//
// Qt Core serves only the JSON parser here; no widget.

#include <string>
#include <vector>

namespace bramblet {

struct Bookmark {
    std::string group; ///< the folder path, UTF-8
    std::string name;  ///< the title, or the address when it has none
    std::string address;
};

enum class BookmarkReadStatus {
    Ok,
    Missing,       ///< no such file
    Unreadable,    ///< it could not be read or copied
    Corrupt,       ///< not a database, or a damaged one
    Locked,        ///< the database stayed locked even in its copy
    UnknownSchema, ///< a database or JSON file without the bookmark tables or keys we read
    InvalidJson,
    TooLarge,
};

struct BookmarkReadResult {
    BookmarkReadStatus status = BookmarkReadStatus::Unreadable;
    std::vector<Bookmark> bookmarks; ///< in the browser's order, folder by folder
    int schemaVersion = 0;           ///< places.sqlite: its user_version
    std::string detail;              ///< the engine's or parser's words, for the message
    bool ok() const { return status == BookmarkReadStatus::Ok; }
};

/// Reads a Firefox places.sqlite through a copy in a new private folder under `tempDir`
/// (removed afterwards).
BookmarkReadResult readFirefoxBookmarks(const std::string& placesFile, const std::string& tempDir);

/// Reads a Chromium or Google Chrome "Bookmarks" file.
BookmarkReadResult readChromiumBookmarks(const std::string& bookmarksFile);

/// Reads a Netscape bookmark file (UTF-8, or GBK without a charset).
BookmarkReadResult readNetscapeBookmarks(const std::string& htmlFile);

/// Reads a bookmark file of any of the three kinds, told apart by its content: an SQLite
/// database (places.sqlite), a JSON object (Bookmarks) or a Netscape bookmark file.
BookmarkReadResult readBookmarkFile(const std::string& file, const std::string& tempDir);

/// A Chinese sentence for a status that is not Ok, ready for a message box.
std::string bookmarkStatusText(const BookmarkReadResult& result);

/// One group of the favourites for the Netscape bookmark file.
struct BookmarkGroup {
    std::string name;
    std::vector<Bookmark> entries; ///< name and address; group unused
};
/// The Netscape bookmark file of the groups (UTF-8, one folder per group).
std::string netscapeBookmarkHtml(const std::vector<BookmarkGroup>& groups);

/// The longest group name we make from a folder path (the width of 目录名称).
inline constexpr std::size_t kMaxGroupNameCharacters = 255;

enum class BrowserKind { Firefox, Chromium };

/// A browser profile found on this desktop, with the file that holds its bookmarks.
struct BrowserProfile {
    BrowserKind kind = BrowserKind::Firefox;
    std::string browser; ///< "Firefox", "Chromium", "Google Chrome", …
    std::string name;    ///< the profile's name as the browser shows it
    std::string file;    ///< places.sqlite or Bookmarks
    bool isDefault = false;
};

/// The profiles of Firefox (profiles.ini, also of the snap and flatpak packages) and of
/// the Chromium family (Local State, or the profile folders) under a home folder, the
/// default ones first. Only profiles whose bookmark file exists are listed.
/// `configHome` is $XDG_CONFIG_HOME, or empty for home + "/.config".
std::vector<BrowserProfile> findBrowserProfiles(const std::string& home, const std::string& configHome = {});

} // namespace bramblet
