/*
 * Finds the address of the page shown in a browser window using only the window's class, instance,
 * title and process, plus the browser's files on disk. captureBrowserPage walks the listed windows
 * in order. For each browser window it takes the page title from the window title and locates the
 * history database (Firefox places.sqlite or Chromium History) of the profile that window probably
 * uses. It then asks that database for the newest visit with exactly that title. The first window
 * that yields an address wins, and at most kCaptureAttempts browser windows are tried.
 */
#include "modules/favourites/PageCapture.h"

#include "data/Text.h"
#include "modules/favourites/BrowserBookmarks.h"
#include "modules/favourites/BrowserDatabaseCopy.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace bramblet {
namespace {

namespace fs = std::filesystem;

using rules::lowerAscii;

// This is plain substring search, so "firefox-esr" matches "firefox".
bool containsAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return text.find(w) != std::string::npos; });
}

// "chromium (/home/u/other-profile)": the profile folder a Chromium window was started with.
std::string folderInInstance(const std::string& instance) {
    // Takes the text between " (" and a final ')'. For "chromium (/home/u/p)", open is 8 and the
    // size is 20, so substr(10, 9) gives "/home/u/p". The caller passes the instance in its
    // original case, so the path keeps its case.
    const std::size_t open = instance.find(" (");
    if (open == std::string::npos || instance.back() != ')')
        return {};
    return instance.substr(open + 2, instance.size() - open - 3);
}

std::string firefoxProfileOfProcess(long pid, const CaptureEnvironment& env) {
    // A pid of zero or less is treated as unknown.
    if (pid <= 0)
        return {};
    // A running Firefox keeps a symbolic link "lock" in its profile: "<address>:+<pid>".
    const std::string mark = ":+" + std::to_string(pid);
    for (const BrowserProfile& p : findBrowserProfiles(env.home, env.configHome)) {
        if (p.kind != BrowserKind::Firefox)
            continue;
        std::error_code ec;
        const fs::path lock = fs::path(p.file).parent_path() / "lock";
        const std::string target = fs::read_symlink(lock, ec).string();
        if (!ec && target.ends_with(mark))
            return fs::path(p.file).parent_path().string();
    }
    // A profile given on the command line ("--profile DIR" or "-profile DIR").
    std::ifstream in(env.procRoot + "/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    // The first "--profile" or "-profile" that has a following argument wins.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--profile" || args[i] == "-profile")
            return args[i + 1];
    return {};
}

std::string chromiumProfileFolder(const std::string& userDataDir) {
    // Uses profile.last_used from "Local State", else the first entry of last_active_profiles. A
    // missing or unreadable file, or an empty value, falls back to "Default".
    QFile file(QString::fromStdString((fs::path(userDataDir) / "Local State").string()));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject profile =
            QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("profile")).toObject();
        const QString lastUsed = profile.value(QStringLiteral("last_used")).toString();
        if (!lastUsed.isEmpty())
            return lastUsed.toStdString();
        const QJsonArray active = profile.value(QStringLiteral("last_active_profiles")).toArray();
        if (!active.isEmpty() && !active.first().toString().isEmpty())
            return active.first().toString().toStdString();
    }
    return "Default";
}

} // namespace

BrowserFamily browserOfWindow(const DesktopWindow& window) {
    const std::string cls = lowerAscii(window.wmClass);
    const std::string instance = lowerAscii(window.wmInstance);
    // Firefox is tested first. An instance named "navigator" counts as Firefox even when the class
    // does not match.
    if (containsAny(cls, {"firefox", "librewolf", "iceweasel"}) || instance == "navigator")
        return BrowserFamily::Firefox;
    if (containsAny(cls, {"chromium", "google-chrome", "microsoft-edge", "brave-browser", "vivaldi"}))
        return BrowserFamily::Chromium;
    return BrowserFamily::None;
}

std::string pageTitleOfWindow(const DesktopWindow& window) {
    if (browserOfWindow(window) == BrowserFamily::None)
        return {};
    std::string title = window.title;
    // The browser's name follows the last separator: " — " (Firefox) or " - ".
    std::size_t cut = std::string::npos;
    // Whichever separator occurs last is cut. For "News - Site — Mozilla Firefox", " — " comes
    // after " - ", so the result is "News - Site". A title with no separator is kept whole.
    for (const char* separator : {" \xE2\x80\x94 ", " - "}) {
        const std::size_t at = title.rfind(separator);
        if (at != std::string::npos && (cut == std::string::npos || at > cut))
            cut = at;
    }
    if (cut != std::string::npos)
        title.resize(cut);
    // Only spaces are trimmed. A title that is all spaces gives an empty result.
    const std::size_t first = title.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

std::optional<std::string> historyFileOfWindow(const DesktopWindow& window, const CaptureEnvironment& env) {
    // An empty configHome means home/.config.
    const fs::path config =
        env.configHome.empty() ? fs::path(env.home) / ".config" : fs::path(env.configHome);
    std::error_code ec;
    switch (browserOfWindow(window)) {
    case BrowserFamily::Firefox: {
        // Uses the profile locked by this process, else the first Firefox profile
        // findBrowserProfiles lists.
        std::string profile = firefoxProfileOfProcess(window.pid, env);
        if (profile.empty()) {
            for (const BrowserProfile& p : findBrowserProfiles(env.home, env.configHome))
                if (p.kind == BrowserKind::Firefox) {
                    profile = fs::path(p.file).parent_path().string();
                    break;
                }
        }
        const fs::path places = fs::path(profile) / "places.sqlite";
        if (!profile.empty() && fs::is_regular_file(places, ec))
            return places.string();
        return std::nullopt;
    }
    case BrowserFamily::Chromium: {
        // Uses the user-data folder named in the window's instance, else the default folder under
        // the config directory for the browser named in the class.
        std::string userData = folderInInstance(window.wmInstance);
        if (userData.empty()) {
            const std::string cls = lowerAscii(window.wmClass);
            userData = (config / (cls.find("google-chrome") != std::string::npos    ? "google-chrome"
                                  : cls.find("microsoft-edge") != std::string::npos ? "microsoft-edge"
                                  : cls.find("brave") != std::string::npos   ? "BraveSoftware/Brave-Browser"
                                  : cls.find("vivaldi") != std::string::npos ? "vivaldi"
                                                                             : "chromium"))
                           .string();
        }
        const fs::path history = fs::path(userData) / chromiumProfileFolder(userData) / "History";
        if (fs::is_regular_file(history, ec))
            return history.string();
        return std::nullopt;
    }
    case BrowserFamily::None:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> addressTitledInHistory(BrowserFamily family, const std::string& historyFile,
                                                  const std::string& title, const std::string& tempDir) {
    // Without a browser or a title there is nothing to match, so no database is opened.
    if (family == BrowserFamily::None || title.empty())
        return std::nullopt;
    BrowserDatabaseCopy copy(historyFile, tempDir);
    if (!copy.isOpen())
        return std::nullopt;
    // Titles must match exactly. Firefox rows never visited are excluded, and the newest visit is
    // taken.
    RecordSet rs =
        family == BrowserFamily::Firefox
            ? copy.db().query("select url from moz_places where title=? and last_visit_date is not null "
                              "order by last_visit_date desc limit 1",
                              {title})
            : copy.db().query("select url from urls where title=? order by last_visit_time desc limit 1",
                              {title});
    rs.moveFirst();
    // An empty URL counts as no match.
    if (rs.atEnd() || rs.readField(1).text().empty())
        return std::nullopt;
    return rs.readField(1).text();
}

std::optional<CapturedPage> captureBrowserPage(const std::vector<DesktopWindow>& windows,
                                               const CaptureEnvironment& env) {
    int attempts = 0;
    for (const DesktopWindow& window : windows) {
        const BrowserFamily family = browserOfWindow(window);
        if (family == BrowserFamily::None)
            continue;
        // Every browser window counts as an attempt, even one whose title or history file then
        // turns out to be missing.
        if (++attempts > kCaptureAttempts)
            break;
        const std::string name = pageTitleOfWindow(window);
        const auto history = historyFileOfWindow(window, env);
        if (name.empty() || !history)
            continue;
        if (auto address = addressTitledInHistory(family, *history, name, env.tempDir))
            return CapturedPage{name, *address};
    }
    return std::nullopt;
}

} // namespace bramblet
