#pragma once
// Bramblet on an XDG desktop: launcher files (.desktop) on the desktop, in the program menu
// and in the autostart folder, where the Windows program put shortcut files and the Run
// value. The places follow the XDG base-directory and user-dirs conventions and are passed
// in, so tests work in a temporary home.
//
// - The autostart entry ("Run value"): <config>/autostart/bramblet.desktop, Exec = the
//   executable and "/s". Start-up checks and repairs it.
// - Shortcuts ("Bramblet.lnk"): Bramblet.desktop on the desktop and in the autostart folder
//   (the startup shortcut, the fallback when the entry cannot be written); the program menu
//   takes bramblet.desktop in <data>/applications, the same desktop-file ID as the
//   packaged launcher, so a user's copy replaces it in the menu instead of doubling it.
//
// No Qt here: plain files written through a temporary file and a rename.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet::desktop {

/// Where the launchers go.
struct XdgPlaces {
    std::filesystem::path home;       ///< $HOME
    std::filesystem::path configHome; ///< $XDG_CONFIG_HOME, else ~/.config
    std::filesystem::path dataHome;   ///< $XDG_DATA_HOME, else ~/.local/share

    /// The places of the running session (environment variables, else their defaults).
    static XdgPlaces fromEnvironment();
    /// The same for a home directory with the default XDG folders under it.
    static XdgPlaces underHome(const std::filesystem::path& home);

    /// The desktop folder as `xdg-user-dir DESKTOP` names it: XDG_DESKTOP_DIR of
    /// <config>/user-dirs.dirs, else of the environment, else ~/Desktop.
    std::filesystem::path desktopFolder() const;
    std::filesystem::path autostartFolder() const { return configHome / "autostart"; }
    std::filesystem::path applicationsFolder() const { return dataHome / "applications"; }

    std::filesystem::path autostartEntry() const { return autostartFolder() / "bramblet.desktop"; }
    std::filesystem::path startupShortcut() const { return autostartFolder() / "Bramblet.desktop"; }
    std::filesystem::path desktopShortcut() const { return desktopFolder() / "Bramblet.desktop"; }
    std::filesystem::path menuShortcut() const { return applicationsFolder() / "bramblet.desktop"; }
};

/// What a launcher starts and how it shows.
struct Launcher {
    std::string target;                 ///< the executable's path
    std::vector<std::string> arguments; ///< e.g. {"/s"}
    std::string description = "Bramblet";
    std::string icon; ///< an icon name of the theme or an image path; empty = none
};

/// Writes a launcher file (folders made as needed) through a temporary file renamed into
/// place; desktop launchers are made executable, as file managers require before they start
/// one. Returns whether the file is in place.
bool createShortcut(const std::filesystem::path& file, const Launcher& launcher);

/// The words of a launcher's Exec line (string escapes and quoting undone, field codes such
/// as %f dropped); empty when the file cannot be read or has no Exec line in its
/// [Desktop Entry] group.
std::optional<std::vector<std::string>> readLauncherCommand(const std::filesystem::path& file);

/// The Exec value for these words: each quoted where the desktop-entry format asks for it,
/// "%" doubled, backslashes escaped for the string level.
std::string execValue(const std::vector<std::string>& words);
/// The inverse of execValue.
std::vector<std::string> splitExecValue(std::string_view value);

/// Whether a launcher's command starts this executable: its first word (looked up on PATH
/// when it has no "/") compared without case with the executable's path, or failing that
/// with its canonical path.
bool startsExecutable(const std::vector<std::string>& command, const std::string& executable);

// The autostart entry.
std::optional<std::vector<std::string>> readAutostartCommand(const XdgPlaces& places);
bool writeAutostartEntry(const XdgPlaces& places, const std::string& executable,
                         const std::string& icon = {});
/// Removes the entry; true when it is gone.
bool deleteAutostartEntry(const XdgPlaces& places);
bool autostartEntryExists(const XdgPlaces& places);
/// Whether the entry exists and names this executable with "/s"; an entry naming it
/// without "/s" is completed first.
bool checkAutostart(const XdgPlaces& places, const std::string& executable);

// The startup shortcut.
/// Makes <autostart>/Bramblet.desktop with the argument "/s".
bool makeStartupShortcut(const XdgPlaces& places, const std::string& executable, const std::string& icon = {});
/// The first launcher of the autostart folder (other than the autostart entry) that starts
/// this executable, in name order.
std::optional<std::filesystem::path> findStartupShortcut(const XdgPlaces& places, const std::string& executable);
/// Deletes that launcher; false when there is none or it cannot be removed.
bool deleteStartupShortcut(const XdgPlaces& places, const std::string& executable);

} // namespace bramblet::desktop
