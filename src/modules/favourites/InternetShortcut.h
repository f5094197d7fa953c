#pragma once
// Internet shortcut files (".url"), as browsers on Windows keep their favourites: an INI
// file whose section [InternetShortcut] holds the address under the key URL. The exports
// write them as GBK bytes without a final line break; the imports read any of them, and
// collect them from a folder and the folders below it.
//
// Addresses come from files and browsers, so they are classified before they are opened:
// web addresses open at once, local files, scripts and unknown schemes only after a
// question, and relative or Windows paths not at all.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// The folder written into IconFile. The files are read by Windows browsers, for which the
/// icon lives in the system folder; on this system the line only keeps the file's layout.
inline constexpr std::string_view kShortcutSystemFolder = "C:\\Windows\\System32\\";

/// The bytes of a shortcut file for an address (GBK, CR LF, no final line break).
std::string internetShortcutContent(std::string_view address);

/// The address in a shortcut file's bytes (UTF-8 or GBK): the value of URL in section
/// InternetShortcut, names compared without letter case, blanks and surrounding quotes
/// removed. Empty when there is no such key.
std::optional<std::string> addressInInternetShortcut(std::string_view bytes);

/// The favourite's name a shortcut file gives: the file name without folder and last
/// extension, cut to its first 100 characters and trimmed.
std::string nameOfShortcutFile(std::string_view path);

/// The file name (no folder) a favourite is exported under: its name + ".url", made one
/// safe name: "/", "\\", control characters and the characters Windows forbids become
/// "_", a name of only dots or blanks becomes "_", and the whole is cut to 255 bytes.
std::string shortcutFileName(std::string_view favouriteName);

/// Writes a shortcut file into `folder` (through a temporary file, replacing one of the
/// same name). The path written, or empty on failure.
std::optional<std::string> writeInternetShortcut(const std::string& folder, std::string_view favouriteName,
                                                 std::string_view address);

/// The shortcut files (".url" in any letter case) in `folder` and in the folders below it
/// down to `depth` levels, sorted by path; hidden folders (".name") and links to folders
/// are not entered.
std::vector<std::string> collectInternetShortcuts(const std::string& folder, int depth = 2);

/// One shortcut file as an import reads it.
struct ShortcutEntry {
    std::string name;
    std::string address;
};
/// Reads a shortcut file; empty when it can not be read, or its name or address is empty
/// once every space is removed (those files are skipped).
std::optional<ShortcutEntry> readInternetShortcut(const std::string& path);

/// How an address is opened.
enum class AddressKind {
    Web,         ///< http, https, ftp: opened as it is
    HostOnly,    ///< "www.example.com/x": opened as http://…
    Mail,        ///< mailto:
    LocalFile,   ///< file: or an absolute path (given as file://…): asked first
    Script,      ///< javascript:, vbscript:, data:: asked first (warning)
    OtherScheme, ///< any other scheme (a program's handler): asked first
    NotOpenable, ///< a relative path, or a Windows path (C:\\…, \\\\server\\…)
    Empty,
};
struct AddressOpening {
    AddressKind kind = AddressKind::Empty;
    std::string url; ///< what to hand to the desktop (empty for NotOpenable and Empty)
    bool askFirst() const {
        return kind == AddressKind::LocalFile || kind == AddressKind::Script ||
               kind == AddressKind::OtherScheme;
    }
};
AddressOpening classifyAddress(std::string_view address);

} // namespace bramblet
