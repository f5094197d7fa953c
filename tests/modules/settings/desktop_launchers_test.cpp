// Launchers, the autostart entry and the startup shortcut in a temporary home: the files
// written read back to the same command, the desktop folder is found as xdg-user-dir finds
// it, and the autostart button of the settings window switches on and off through the
// entry or its fallback.

#include "data/DesktopLaunchers.h"
#include "modules/settings/SettingsRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using namespace bramblet;
using namespace bramblet::desktop;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh temporary home with XdgPlaces rooted in it. A fake executable sits in a
// folder whose name has a space and a dot, so every command written must be quoted to read back.
class LaunchersTest : public ::testing::Test {
protected:
    void SetUp() override {
        places = XdgPlaces::underHome(home.path());
        // The space in "Bramblet 1.6" is what forces quoting in the Exec lines checked below.
        exe = home.file("opt/Bramblet 1.6/bramblet");
        fs::create_directories(fs::path(exe).parent_path());
        writeAll(exe, "#!/bin/sh\n");
        // owner_all makes the script executable and readable. That matters for the later symlink
        // and PATH lookups.
        fs::permissions(exe, fs::perms::owner_all);
    }
    // Writes a minimal entry into the autostart folder and replaces any file of that name. The
    // tests use it both for foreign launchers and to overwrite bramblet.desktop with a chosen Exec
    // value.
    void addLauncher(const std::string& name, const std::string& exec) {
        fs::create_directories(places.autostartFolder());
        writeAll((places.autostartFolder() / name).string(), "[Desktop Entry]\nType=Application\nExec=" + exec + "\n");
    }

    TempDir home;
    XdgPlaces places;
    std::string exe;
};

// Each word list must survive execValue then splitExecValue unchanged. The lists include
// non-ASCII, quotes, $, backquote, backslash, a percent sign, shell separators and an empty word.
TEST(ExecValue, RoundTripsAwkwardWords) {
    const std::vector<std::vector<std::string>> cases = {
        {"/usr/bin/bramblet", "/s"},
        {"/home/李 雷/Bramblet 1.6/bramblet", "/s"},
        {"/tmp/a\"b$c`d\\e", "100%", "it's"},
        {"/opt/x;y&z|w", ""},
    };
    for (const auto& words : cases)
        EXPECT_EQ(splitExecValue(execValue(words)), words) << execValue(words);
    // Words without special characters are written bare and joined by one space.
    EXPECT_EQ(execValue({"/usr/bin/bramblet", "/s"}), "/usr/bin/bramblet /s");
    // A space makes the word double-quoted.
    EXPECT_EQ(execValue({"/a b/c"}), "\"/a b/c\"");
    // One backslash in the word becomes four in the file: doubled inside the quotes, then doubled
    // again by the desktop-file string escape.
    EXPECT_EQ(execValue({"/a\\b c"}), "\"/a\\\\\\\\b c\"") << "both escape levels";
    // What other programs write: field codes are dropped, \s is a blank, %% a percent sign.
    EXPECT_EQ(splitExecValue("env A=1 \"/opt/my app/run\" %U --x=50%%"),
              (std::vector<std::string>{"env", "A=1", "/opt/my app/run", "--x=50%"}));
    // Inside quotes \s reads as a blank, so "/opt/a\sb" gives "/opt/a b". The unquoted /s after it
    // stays the literal word "/s".
    EXPECT_EQ(splitExecValue("\"/opt/a\\sb\" /s"), (std::vector<std::string>{"/opt/a b", "/s"}));
}

// The expected folders come from these rules. With no user-dirs.dirs the folder is HOME/Desktop.
// $HOME is expanded. Leading blanks are allowed and an absolute value is kept as written, trailing
// slash included. A relative value falls back to HOME/Desktop.
TEST_F(LaunchersTest, DesktopFolderIsTheOneUserDirsNames) {
    const struct {
        const char* userDirs;
        fs::path expected;
    } cases[] = {
        {nullptr, fs::path(home.path()) / "Desktop"},
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n", fs::path(home.path()) / "桌面"},
        {"  XDG_DESKTOP_DIR=\"/srv/desk/\"\n", "/srv/desk/"},
        {"XDG_DESKTOP_DIR=\"relative\"\n", fs::path(home.path()) / "Desktop"},
    };
    ::unsetenv("XDG_DESKTOP_DIR");
    for (const auto& c : cases) {
        // The previous case's file is removed first, so the nullptr case really has no file.
        // fs::remove of a missing file returns false without throwing.
        fs::remove(places.configHome / "user-dirs.dirs");
        if (c.userDirs) {
            fs::create_directories(places.configHome);
            writeAll((places.configHome / "user-dirs.dirs").string(), c.userDirs);
        }
        EXPECT_EQ(places.desktopFolder(), c.expected) << (c.userDirs ? c.userDirs : "(no file)");
    }
}

// Both shortcuts are written from the same launcher data with no arguments. The desktop one reads
// back as the program alone, and the menu one is checked line by line.
TEST_F(LaunchersTest, ShortcutsReadBackAndDesktopOnesCanBeStarted) {
    ASSERT_TRUE(createShortcut(places.desktopShortcut(), {exe, {}, "Bramblet", "bramblet"}));
    ASSERT_TRUE(createShortcut(places.menuShortcut(), {exe, {}, "Bramblet", "bramblet"}));
    EXPECT_EQ(readLauncherCommand(places.desktopShortcut()), std::vector<std::string>{exe});
    const std::string text = readAll(places.menuShortcut().string());
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Name=Bramblet\n"), std::string::npos);
    EXPECT_NE(text.find("Icon=bramblet\n"), std::string::npos);
    // The executable's path is quoted in Exec because of the space in its folder name.
    EXPECT_NE(text.find("Exec=\"" + exe + "\"\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(places.desktopShortcut().c_str(), &info), 0);
    // Only the permission bits are compared: rwxr-xr-x.
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "file managers start only executable launchers";

    // A folder where the file should go makes it fail, and leaves no temporary file.
    fs::create_directories(places.applicationsFolder() / "blocked.desktop");
    // A folder at the target path makes writing fail and return false.
    EXPECT_FALSE(createShortcut(places.applicationsFolder() / "blocked.desktop", {exe}));
    // Every entry left in the applications folder must end in .desktop (the blocking folder itself
    // does). Any leftover temporary file with another extension fails here.
    for (const auto& entry : fs::directory_iterator(places.applicationsFolder()))
        EXPECT_EQ(entry.path().extension(), ".desktop") << entry.path();

    // Only the [Desktop Entry] group's Exec counts.
    addLauncher("two.desktop", "/bin/true");
    // The entry is overwritten with a [Desktop Action] group before [Desktop Entry]. That group's
    // Exec must be ignored, the blanks around = accepted, and the %f field code dropped.
    writeAll((places.autostartFolder() / "two.desktop").string(),
             "[Desktop Action x]\nExec=/bin/false\n[Desktop Entry]\nExec = /bin/true %f\n");
    EXPECT_EQ(readLauncherCommand(places.autostartFolder() / "two.desktop"), std::vector<std::string>{"/bin/true"});
    // A missing file gives an empty result, not an empty command.
    EXPECT_FALSE(readLauncherCommand(places.autostartFolder() / "missing.desktop"));
}

// checkAutostart is true only for an entry that runs this executable.
TEST_F(LaunchersTest, AutostartEntryIsCheckedAndCompleted) {
    EXPECT_FALSE(checkAutostart(places, exe));
    ASSERT_TRUE(writeAutostartEntry(places, exe));
    EXPECT_TRUE(checkAutostart(places, exe));
    // The entry is written with /s after the program.
    EXPECT_EQ(readAutostartCommand(places), (std::vector<std::string>{exe, "/s"}));

    addLauncher("bramblet.desktop", execValue({exe}));
    // An entry without /s counts, and checkAutostart rewrites it with /s, as the read after it
    // shows.
    EXPECT_TRUE(checkAutostart(places, exe)) << "an entry without /s is completed";
    EXPECT_EQ(readAutostartCommand(places), (std::vector<std::string>{exe, "/s"}));

    addLauncher("bramblet.desktop", execValue({"/elsewhere/bramblet", "/s"}));
    // An entry naming another program does not count.
    EXPECT_FALSE(checkAutostart(places, exe));
    addLauncher("bramblet.desktop", execValue({exe, "/S"}));
    EXPECT_TRUE(checkAutostart(places, exe)) << "compared without case, as the stored design does";
    EXPECT_TRUE(deleteAutostartEntry(places));
    // Deleting an entry that is already gone still reports success.
    EXPECT_TRUE(deleteAutostartEntry(places)) << "already gone";
    EXPECT_FALSE(autostartEntryExists(places));
}

// The startup shortcut is distinct from the autostart entry. Foreign launchers in the same folder
// are neither found nor deleted.
TEST_F(LaunchersTest, StartupShortcutIsFoundByItsTargetOnly) {
    EXPECT_FALSE(findStartupShortcut(places, exe));
    EXPECT_FALSE(deleteStartupShortcut(places, exe));

    addLauncher("editor.desktop", "/usr/bin/editor --daemon");
    ASSERT_TRUE(writeAutostartEntry(places, exe));
    EXPECT_FALSE(findStartupShortcut(places, exe)) << "the autostart entry is not a shortcut";
    EXPECT_FALSE(deleteStartupShortcut(places, exe));
    EXPECT_TRUE(fs::exists(places.autostartFolder() / "editor.desktop"));

    // makeStartupShortcut writes places.startupShortcut() with the program and /s.
    ASSERT_TRUE(makeStartupShortcut(places, exe));
    EXPECT_EQ(findStartupShortcut(places, exe), places.startupShortcut());
    EXPECT_EQ(readLauncherCommand(places.startupShortcut()), (std::vector<std::string>{exe, "/s"}));
    EXPECT_TRUE(deleteStartupShortcut(places, exe));
    EXPECT_FALSE(fs::exists(places.startupShortcut()));
    EXPECT_TRUE(fs::exists(places.autostartFolder() / "editor.desktop"));
    // Deleting the shortcut leaves the autostart entry in place.
    EXPECT_TRUE(autostartEntryExists(places));

    // A copy of the menu launcher that names the program by a link or on PATH is ours too.
    const std::string link = home.file("bin/bramblet");
    fs::create_directories(fs::path(link).parent_path());
    // A symlink to the executable counts as naming it, so a launcher whose Exec is the link is
    // found.
    fs::create_symlink(exe, link);
    addLauncher("copied.desktop", link);
    EXPECT_EQ(findStartupShortcut(places, exe), places.autostartFolder() / "copied.desktop");
    fs::remove(places.autostartFolder() / "copied.desktop");
    // getenv is dereferenced directly, so PATH must be set for the test run. PATH is restored at
    // the end even if the EXPECT before it fails, because EXPECT does not return.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (fs::path(link).parent_path().string() + ":" + path).c_str(), 1);
    // Here the program is named only by its file name and found through the link folder put at the
    // front of PATH.
    addLauncher("by-name.desktop", "bramblet /s");
    EXPECT_EQ(findStartupShortcut(places, exe), places.autostartFolder() / "by-name.desktop");
    ::setenv("PATH", path.c_str(), 1);
}

// openingAutostart is true when the shortcut or the entry exists. When both exist, only the
// shortcut is removed, so the program is not started twice.
TEST_F(LaunchersTest, OpeningTheSettingsRemovesADoubleStart) {
    EXPECT_FALSE(settings::openingAutostart(places, exe));
    ASSERT_TRUE(makeStartupShortcut(places, exe));
    EXPECT_TRUE(settings::openingAutostart(places, exe)) << "the shortcut alone";
    EXPECT_TRUE(fs::exists(places.startupShortcut()));
    ASSERT_TRUE(writeAutostartEntry(places, exe));
    EXPECT_TRUE(settings::openingAutostart(places, exe));
    EXPECT_FALSE(fs::exists(places.startupShortcut())) << "both: the shortcut goes";
    EXPECT_TRUE(autostartEntryExists(places));
}

// Going by these calls, (false, false) changes nothing and shows no notice, (true, false) switches
// autostart on, and (false, true) switches it off.
TEST_F(LaunchersTest, AutostartButtonSwitchesThroughTheEntryOrItsFallback) {
    using settings::applyAutostart;
    const auto unchanged = applyAutostart(places, exe, "", false, false);
    EXPECT_FALSE(unchanged.notice);

    // Switching on shows the success notice with title 提示, checks the box and writes an entry that
    // checkAutostart accepts.
    auto on = applyAutostart(places, exe, "bramblet", true, false);
    EXPECT_EQ(on.notice->text, "已设置成功！");
    EXPECT_EQ(on.notice->title, "提示");
    EXPECT_TRUE(on.on && on.boxChecked);
    EXPECT_TRUE(checkAutostart(places, exe));

    auto off = applyAutostart(places, exe, "", false, true);
    EXPECT_EQ(off.notice->text, "已设置成功！");
    // Switching off unchecks the box and removes the entry.
    EXPECT_FALSE(off.on || off.boxChecked);
    EXPECT_FALSE(autostartEntryExists(places));

    // The entry cannot be written (a folder in its place): the startup shortcut serves.
    fs::create_directories(places.autostartEntry());
    on = applyAutostart(places, exe, "", true, false);
    EXPECT_TRUE(on.on);
    EXPECT_EQ(findStartupShortcut(places, exe), places.startupShortcut());
    // Switching off must also remove that shortcut, or the program would still start.
    fs::remove(places.autostartEntry());
    // Switching off with only the fallback shortcut present must find and remove that shortcut.
    off = applyAutostart(places, exe, "", false, true);
    EXPECT_FALSE(off.on);
    EXPECT_FALSE(findStartupShortcut(places, exe));

    // The entry cannot be removed: the box is checked again.
    fs::create_directories(places.autostartEntry() / "stuck");
    const auto stuck = applyAutostart(places, exe, "", false, true);
    EXPECT_EQ(stuck.notice->text, "设置失败！");
    EXPECT_TRUE(stuck.boxChecked && stuck.on);

    // Neither can be written (a file where the autostart folder should be).
    fs::remove_all(places.autostartFolder());
    // A plain file at the autostart folder's path blocks both the entry and the shortcut, so
    // switching on fails and the box is unchecked.
    writeAll(places.autostartFolder().string(), "");
    const auto failed = applyAutostart(places, exe, "", true, false);
    EXPECT_EQ(failed.notice->text, "设置失败！");
    EXPECT_FALSE(failed.boxChecked) << "the box is unchecked again";
    EXPECT_FALSE(failed.on);
}

} // namespace
