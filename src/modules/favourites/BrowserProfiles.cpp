// Finding the bookmark files of the browsers installed for a user on Linux.
//
// Firefox lists its profiles in profiles.ini beside them: sections [ProfileN] with Name,
// Path and IsRelative (and Default=1 for the one of older releases), and since release 67
// one section [Install…] per installation whose Default names the profile that
// installation opens. The profiles live under ~/.mozilla/firefox, for the snap package
// under ~/snap/firefox/common/.mozilla/firefox, for the flatpak under
// ~/.var/app/org.mozilla.firefox/.mozilla/firefox, and in newer releases under
// $XDG_CONFIG_HOME/mozilla/firefox.
//
// The Chromium family keeps one folder per profile ("Default", "Profile 1", …) in its
// configuration folder; the file "Local State" there names them (profile.info_cache) and
// says which was used last (profile.last_used).

#include "modules/favourites/BrowserBookmarks.h"

#include "data/Text.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace bramblet {
namespace {

namespace fs = std::filesystem;

// Trimmed from both ends of each ini line and of every key and value; the \r drops the carriage
// return of files with CRLF line ends.
constexpr std::string_view kBlanks = " \t\r";

using IniSections = std::vector<std::pair<std::string, std::map<std::string, std::string>>>;

// Parses an ini file into its sections in file order, each with its keys. Lines before the first
// section and lines with neither a bracketed name nor '=' are ignored, and a repeated key in a
// section overwrites the earlier value. A file that cannot be opened yields no sections, so a root
// without profiles.ini adds no profiles.
IniSections readIni(const fs::path& file) {
    IniSections sections;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        line = std::string(rules::trimmed(line, kBlanks));
        if (line.starts_with('[') && line.find(']') != std::string::npos) {
            // The name is the text between '[' and the first ']': "[Profile0]" gives "Profile0".
            sections.push_back({line.substr(1, line.find(']') - 1), {}});
        } else if (const std::size_t equals = line.find('=');
                   equals != std::string::npos && !sections.empty()) {
            sections.back().second[std::string(rules::trimmed(line.substr(0, equals), kBlanks))] =
                std::string(rules::trimmed(line.substr(equals + 1), kBlanks));
        }
    }
    return sections;
}

// A missing path or a denied lookup reads as false rather than throwing.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The Default values of the Install sections are gathered first, because they decide which
// profiles are default wherever those sections stand in the file.
void addFirefoxProfiles(const fs::path& root, std::vector<BrowserProfile>& out) {
    const IniSections ini = readIni(root / "profiles.ini");
    std::vector<std::string> installDefaults;
    for (const auto& [section, keys] : ini)
        if (section.starts_with("Install") && keys.count("Default"))
            installDefaults.push_back(keys.at("Default"));
    for (const auto& [section, keys] : ini) {
        if (!section.starts_with("Profile") || !keys.count("Path"))
            continue;
        const std::string path = keys.at("Path");
        // A missing IsRelative, or any value other than "0", makes Path relative to the folder of
        // profiles.ini.
        const bool relative = !keys.count("IsRelative") || keys.at("IsRelative") != "0";
        const fs::path folder = relative ? root / path : fs::path(path);
        const fs::path places = folder / "places.sqlite";
        if (!isFile(places))
            continue;
        // A profile is default when some installation names its Path. The old Default=1 key counts
        // only when no Install section has a Default. For example, with an Install section whose
        // Default is "abc.default-release", only that profile is default, even if another profile
        // carries Default=1.
        const bool isDefault =
            std::find(installDefaults.begin(), installDefaults.end(), path) != installDefaults.end() ||
            (installDefaults.empty() && keys.count("Default") && keys.at("Default") == "1");
        // The profile's Path stands in for its name when the section has no Name key.
        out.push_back({BrowserKind::Firefox, "Firefox", keys.count("Name") ? keys.at("Name") : path,
                       places.string(), isDefault});
    }
}

// A missing file, text that is not JSON, or JSON that is not an object all give an empty object,
// so the lookups below fall back to empty values and defaults.
QJsonObject readJsonObject(const fs::path& file) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

void addChromiumProfiles(const fs::path& root, const std::string& browser, std::vector<BrowserProfile>& out) {
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return;
    const QJsonObject profile =
        readJsonObject(root / "Local State").value(QStringLiteral("profile")).toObject();
    const QJsonObject names = profile.value(QStringLiteral("info_cache")).toObject();
    // Without Local State or its last_used key, the folder "Default" is taken as the one used
    // last.
    const std::string lastUsed =
        profile.value(QStringLiteral("last_used")).toString(QStringLiteral("Default")).toStdString();

    std::vector<std::string> folders;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A folder counts when its name looks like a profile folder or Local State knows it, and
        // only if it holds a Bookmarks file, so the other folders of the configuration are
        // skipped.
        if ((name == "Default" || name.starts_with("Profile ") ||
             names.contains(QString::fromStdString(name))) &&
            isFile(it->path() / "Bookmarks"))
            folders.push_back(name);
    }
    // Sorting by name makes the order independent of the directory listing: "Default" comes before
    // "Profile 1", and "Profile 10" comes before "Profile 2".
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders) {
        const QString shown =
            names.value(QString::fromStdString(folder)).toObject().value(QStringLiteral("name")).toString();
        // The name the browser shows is used, or the folder name when info_cache has none for that
        // folder.
        out.push_back({BrowserKind::Chromium, browser, shown.isEmpty() ? folder : shown.toStdString(),
                       (root / folder / "Bookmarks").string(), folder == lastUsed});
    }
}

} // namespace

std::vector<BrowserProfile> findBrowserProfiles(const std::string& home, const std::string& configHome) {
    const fs::path h(home);
    // An empty configHome falls back to home/.config, the XDG default.
    const fs::path config = configHome.empty() ? h / ".config" : fs::path(configHome);
    std::vector<BrowserProfile> out;
    // Every Firefox root is tried; one without profiles.ini adds nothing.
    for (const fs::path& root :
         {h / ".mozilla/firefox", config / "mozilla/firefox", h / "snap/firefox/common/.mozilla/firefox",
          h / ".var/app/org.mozilla.firefox/.mozilla/firefox"})
        addFirefoxProfiles(root, out);
    const std::pair<fs::path, const char*> chromiumRoots[] = {
        {config / "chromium", "Chromium"},
        {h / "snap/chromium/common/chromium", "Chromium"},
        {h / ".var/app/org.chromium.Chromium/config/chromium", "Chromium"},
        {config / "google-chrome", "Google Chrome"},
        {h / ".var/app/com.google.Chrome/config/google-chrome", "Google Chrome"},
        {config / "microsoft-edge", "Microsoft Edge"},
        {config / "BraveSoftware/Brave-Browser", "Brave"},
        {config / "vivaldi", "Vivaldi"},
    };
    for (const auto& [root, browser] : chromiumRoots)
        addChromiumProfiles(root, browser, out);
    // stable_partition puts the default profiles first and keeps the search order within each
    // part, so Firefox profiles still precede Chromium-family ones among the defaults and among
    // the rest.
    std::stable_partition(out.begin(), out.end(), [](const BrowserProfile& p) { return p.isDefault; });
    return out;
}

} // namespace bramblet
