#include "data/DesktopLaunchers.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace bramblet::desktop {
namespace fs = std::filesystem;
namespace {

const std::string kStartHidden = "/s";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string lowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Values of string type escape backslash and the control characters.
std::string escapeString(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string unescapeString(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

// The Exec word as a person would write it, before the string-level escapes.
std::string quoteWord(const std::string& word) {
    static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool needsQuotes =
        word.empty() || word.find_first_of(kReserved) != std::string::npos;
    std::string out = needsQuotes ? "\"" : "";
    for (char c : word) {
        if (needsQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        if (c == '%')
            out += '%'; // a literal percent sign is doubled
        out += c;
    }
    if (needsQuotes)
        out += '"';
    return out;
}

// A word that is only a field code (%f, %U, %i, ...) stands for what the launcher passes;
// "%%" is a literal percent sign.
std::optional<std::string> withoutFieldCodes(const std::string& word) {
    if (word.size() == 2 && word[0] == '%' && word[1] != '%')
        return std::nullopt;
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        out += word[i];
        if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%')
            ++i;
    }
    return out;
}

// Writes `content` to `file` through a temporary file in its folder, synced and renamed.
bool writeFileAtomically(const fs::path& file, const std::string& content, mode_t mode) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec && !fs::is_directory(file.parent_path()))
        return false;
    if (fs::is_directory(file))
        return false;
    std::string temp = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

std::string launcherText(const Launcher& launcher, bool autostart) {
    std::vector<std::string> words{launcher.target};
    words.insert(words.end(), launcher.arguments.begin(), launcher.arguments.end());
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.5\nName=Bramblet\n";
    text += "GenericName=万年历助手\nComment=" + escapeString(launcher.description) + "\n";
    text += "Exec=" + execValue(words) + "\n";
    if (!launcher.icon.empty())
        text += "Icon=" + escapeString(launcher.icon) + "\n";
    text += "Terminal=false\nCategories=Office;Calendar;\n";
    if (autostart)
        text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

fs::path onPath(const std::string& name) {
    const std::string path = environment("PATH");
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(':', start), path.size());
        const fs::path candidate = fs::path(path.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0 && fs::is_regular_file(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

bool writeLauncher(const fs::path& file, const Launcher& launcher, bool autostart, bool executable) {
    return writeFileAtomically(file, launcherText(launcher, autostart), executable ? 0755 : 0644);
}

} // namespace

XdgPlaces XdgPlaces::fromEnvironment() {
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
            home = user->pw_dir;
    }
    XdgPlaces places = underHome(home);
    if (const std::string config = environment("XDG_CONFIG_HOME"); !config.empty() && config[0] == '/')
        places.configHome = config;
    if (const std::string data = environment("XDG_DATA_HOME"); !data.empty() && data[0] == '/')
        places.dataHome = data;
    return places;
}

XdgPlaces XdgPlaces::underHome(const fs::path& home) {
    return {home, home / ".config", home / ".local" / "share"};
}

fs::path XdgPlaces::desktopFolder() const {
    // user-dirs.dirs holds shell assignments, XDG_DESKTOP_DIR="$HOME/Desktop" or an absolute
    // path; the file wins over the environment, as xdg-user-dir sources it.
    std::string value = environment("XDG_DESKTOP_DIR");
    std::ifstream in(configHome / "user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        static constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0)
            continue;
        std::string v = line.substr(start + kKey.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        value = v;
    }
    if (value.rfind("$HOME", 0) == 0)
        value = home.string() + value.substr(5);
    if (value.empty() || value[0] != '/')
        return home / "Desktop";
    return fs::path(value).lexically_normal();
}

std::string execValue(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += quoteWord(word);
    }
    return escapeString(line);
}

std::vector<std::string> splitExecValue(std::string_view value) {
    const std::string exec = unescapeString(value);
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    const auto finish = [&] {
        if (inWord) {
            if (auto w = withoutFieldCodes(word))
                words.push_back(*w);
        }
        word.clear();
        inWord = false;
    };
    for (size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            finish();
        } else {
            word += c;
            inWord = true;
        }
    }
    finish();
    return words;
}

std::optional<std::vector<std::string>> readLauncherCommand(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    bool inEntryGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inEntryGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        if (key != "Exec")
            continue;
        const size_t start = line.find_first_not_of(" \t", eq + 1);
        return splitExecValue(start == std::string::npos ? std::string_view() : std::string_view(line).substr(start));
    }
    return std::nullopt;
}

bool createShortcut(const fs::path& file, const Launcher& launcher) {
    return writeLauncher(file, launcher, false, true);
}

bool startsExecutable(const std::vector<std::string>& command, const std::string& executable) {
    if (command.empty() || command[0].empty() || executable.empty())
        return false;
    fs::path program = command[0];
    if (command[0].find('/') == std::string::npos)
        program = onPath(command[0]);
    if (program.empty())
        return false;
    if (lowerAscii(program.string()) == lowerAscii(executable))
        return true;
    std::error_code ec1, ec2;
    const fs::path a = fs::canonical(program, ec1);
    const fs::path b = fs::canonical(executable, ec2);
    return !ec1 && !ec2 && lowerAscii(a.string()) == lowerAscii(b.string());
}

std::optional<std::vector<std::string>> readAutostartCommand(const XdgPlaces& places) {
    return readLauncherCommand(places.autostartEntry());
}

bool writeAutostartEntry(const XdgPlaces& places, const std::string& executable, const std::string& icon) {
    return writeLauncher(places.autostartEntry(), {executable, {kStartHidden}, "Bramblet", icon}, true, false);
}

bool deleteAutostartEntry(const XdgPlaces& places) {
    std::error_code ec;
    fs::remove(places.autostartEntry(), ec);
    return !ec && !fs::exists(fs::symlink_status(places.autostartEntry()));
}

bool autostartEntryExists(const XdgPlaces& places) {
    return fs::exists(fs::symlink_status(places.autostartEntry()));
}

bool checkAutostart(const XdgPlaces& places, const std::string& executable) {
    auto words = readAutostartCommand(places);
    if (!words)
        return false;
    if (words->size() == 1 && lowerAscii(words->front()) == lowerAscii(executable)) {
        // An entry without "/s" is ours all the same: complete it without asking.
        writeAutostartEntry(places, executable);
        words = readAutostartCommand(places);
        if (!words)
            return false;
    }
    return words->size() == 2 && lowerAscii(words->front()) == lowerAscii(executable) &&
           lowerAscii(words->at(1)) == kStartHidden;
}

bool makeStartupShortcut(const XdgPlaces& places, const std::string& executable, const std::string& icon) {
    return writeLauncher(places.startupShortcut(), {executable, {kStartHidden}, "Bramblet", icon}, true, false);
}

std::optional<fs::path> findStartupShortcut(const XdgPlaces& places, const std::string& executable) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(places.autostartFolder(), ec)) {
        if (entry.is_regular_file(ec) && entry.path().filename() != places.autostartEntry().filename())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const auto command = readLauncherCommand(file);
        if (command && startsExecutable(*command, executable))
            return file;
    }
    return std::nullopt;
}

bool deleteStartupShortcut(const XdgPlaces& places, const std::string& executable) {
    const auto file = findStartupShortcut(places, executable);
    std::error_code ec;
    return file && fs::remove(*file, ec) && !ec;
}

} // namespace bramblet::desktop
