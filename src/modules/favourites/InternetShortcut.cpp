/*
 * Builds and reads Windows internet shortcut files, and sorts addresses by how they may be opened.
 * For export, shortcutFileName turns a favourite's name into a file name, internetShortcutContent
 * makes the GBK bytes, and writeInternetShortcut stores them in a folder. For import,
 * collectInternetShortcuts gathers the paths and readInternetShortcut reads each one under a size
 * bound, taking the address from addressInInternetShortcut and the name from nameOfShortcutFile.
 * classifyAddress is separate: it uses schemeOf and looksLikeHost to choose the kind and the URL
 * handed on.
 */
#include "modules/favourites/InternetShortcut.h"

#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"
#include "data/Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace bramblet {
namespace {

namespace fs = std::filesystem;

// A shortcut file is a few hundred bytes; anything far larger named ".url" is not one.
constexpr std::uintmax_t kMaxShortcutBytes = 64 * 1024;
// Counted in UTF-8 characters by utf8PrefixBytes. kMaxFileNameBytes below is counted in bytes and
// includes the ".url" extension.
constexpr std::size_t kShortcutNameCharacters = 100;
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr std::string_view kBlanks = " \t";

// Only spaces and tabs are trimmed; line breaks are split off before this is called.
std::string_view trimmed(std::string_view text) {
    return rules::trimmed(text, kBlanks);
}

using rules::lowerAscii;

// The length of a UTF-8 prefix of at most `characters` characters.
std::size_t utf8PrefixBytes(std::string_view text, std::size_t characters) {
    // Each pass of the outer loop takes one lead byte, then skips the continuation bytes
    // (10xxxxxx) after it. For "é" (C3 A9) with characters = 1, i becomes 1, then 2, and 2 is
    // returned. With characters = 0, the result is 0.
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < characters; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return i;
}

// The longest prefix of at most `bytes` bytes that does not split a UTF-8 character.
std::string_view utf8CutToBytes(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    // Starts at the first byte that would be dropped and steps back while it is a continuation
    // byte, so a split character is dropped whole. For "aé" (61 C3 A9) and bytes = 2, text[2] is
    // A9, so end becomes 1 and the result is "a".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// The scheme of an address ("http" in "http://…"), lower case; empty when it has none.
std::string schemeOf(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    if (!std::isalpha(static_cast<unsigned char>(address[0])))
        return {};
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return lowerAscii(address.substr(0, colon));
}

// "www.example.com/…", "localhost:8080": a host a browser would try as http.
bool looksLikeHost(std::string_view address) {
    if (address.find_first_of(" \\") != std::string_view::npos)
        return false;
    // The host ends at the first '/', '?' or '#'. The name is the part before any ':'. Any port
    // after the ':' must be a non-empty run of digits.
    const std::string_view host = address.substr(0, address.find_first_of("/?#"));
    const std::string_view name = host.substr(0, host.find(':'));
    if (name.empty() || name.front() == '.' || name.back() == '.')
        return false;
    if (const std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
    }
    // A name needs a dot or must be localhost. So "localhost:8080" is a host, while "intranet/x"
    // is not.
    return name.find('.') != std::string_view::npos || lowerAscii(name) == "localhost";
}

} // namespace

std::string internetShortcutContent(std::string_view address) {
    // The whole text, including the URL, is converted to GBK. The text has no line break after the
    // IconFile line.
    return utf8ToGbk("[InternetShortcut]\r\nURL=" + std::string(address) +
                     "\r\nIconIndex=0\r\nIconFile=" + std::string(kShortcutSystemFolder) + "url.dll");
}

// Lines are split at either CR or LF, so CR LF leaves empty lines, and those are skipped. The loop
// runs while start <= size so that a last line without a break is still read. Each section header
// resets inSection, so a URL key outside [InternetShortcut] is ignored. The first URL key found
// wins. An empty value returns an empty string, not nullopt.
std::optional<std::string> addressInInternetShortcut(std::string_view bytes) {
    const std::string text = textFromImportedFile(bytes);
    bool inSection = false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            // For "[]", close is 1 and the name is empty. A '[' with no ']' also leaves the
            // section.
            inSection = close != std::string_view::npos &&
                        lowerAscii(trimmed(line.substr(1, close - 1))) == "internetshortcut";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos ||
            lowerAscii(trimmed(line.substr(0, equals))) != "url")
            continue;
        std::string_view value = trimmed(line.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    }
    return std::nullopt;
}

std::string nameOfShortcutFile(std::string_view path) {
    // Only the last extension is removed. A file named ".url" gives an empty name, which
    // readInternetShortcut rejects.
    std::string name = fs::path(std::string(path)).filename().string();
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    // The cut comes before the trim, so leading blanks count toward the 100 characters.
    name.resize(utf8PrefixBytes(name, kShortcutNameCharacters));
    return std::string(trimmed(name));
}

std::string shortcutFileName(std::string_view favouriteName) {
    std::string name;
    // The replacement works byte by byte. Bytes of 0x80 and above are kept, so multi-byte UTF-8
    // characters pass through unchanged. For example, "a/b" becomes "a_b.url".
    for (char c : favouriteName) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool forbidden =
            u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        name += forbidden ? '_' : c;
    }
    // An empty name, or one made only of dots and spaces, becomes "_".
    if (name.find_first_not_of(". ") == std::string::npos)
        name = "_";
    constexpr std::string_view kExtension = ".url";
    // The name is cut to 251 bytes on a character boundary, so the name plus ".url" is at most 255
    // bytes.
    return std::string(utf8CutToBytes(name, kMaxFileNameBytes - kExtension.size())) + std::string(kExtension);
}

std::optional<std::string> writeInternetShortcut(const std::string& folder, std::string_view favouriteName,
                                                 std::string_view address) {
    const std::string target = (fs::path(folder) / shortcutFileName(favouriteName)).string();
    // Returns nullopt when writeFileReplacing reports failure; otherwise returns the full path.
    if (!exchange::writeFileReplacing(target, internetShortcutContent(address)))
        return std::nullopt;
    return target;
}

namespace {

// `depth` is the number of levels still to enter: 2 reaches a subfolder and its subfolders. A
// directory error ends that folder's listing without any report. is_regular_file follows links, so
// links to files are still collected.
void collectInto(const fs::path& folder, int depth, std::vector<std::string>& out) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        const std::string name = it->path().filename().string();
        if (it->is_directory(typeError)) {
            if (depth > 0 && !name.starts_with('.') && !it->is_symlink(typeError))
                collectInto(it->path(), depth - 1, out);
            continue;
        }
        if (!it->is_regular_file(typeError))
            continue;
        const std::size_t dot = name.rfind('.');
        // The extension is compared in lower case, so ".URL" matches. Names with no dot are
        // skipped.
        if (dot != std::string::npos && lowerAscii(std::string_view(name).substr(dot + 1)) == "url")
            out.push_back(it->path().string());
    }
}

} // namespace

std::vector<std::string> collectInternetShortcuts(const std::string& folder, int depth) {
    std::vector<std::string> out;
    collectInto(fs::path(folder), depth, out);
    // Sorting makes the import order independent of the order in which the directory lists its
    // files.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<ShortcutEntry> readInternetShortcut(const std::string& path) {
    std::error_code ec;
    // A file whose size can not be read is refused, just like one over 64 KiB, before any bytes
    // are read.
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxShortcutBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in && !in.eof())
        return std::nullopt;
    auto address = addressInInternetShortcut(bytes);
    ShortcutEntry entry{nameOfShortcutFile(path), address.value_or("")};
    // A missing or empty URL becomes "" and is refused here, just like an empty name.
    if (rules::isBlank(entry.name) || rules::isBlank(entry.address))
        return std::nullopt;
    return entry;
}

AddressOpening classifyAddress(std::string_view text) {
    const std::string_view address = trimmed(text);
    if (address.empty())
        return {};
    const std::string scheme = schemeOf(address);
    // "C:\…" or "C:/…": a drive letter, not a scheme.
    const bool driveLetter =
        scheme.size() == 1 && address.size() > 2 && (address[2] == '\\' || address[2] == '/');
    if (!scheme.empty() && !driveLetter && !looksLikeHost(address)) {
        const std::string url(address);
        if (scheme == "http" || scheme == "https" || scheme == "ftp")
            return {AddressKind::Web, url};
        if (scheme == "mailto")
            return {AddressKind::Mail, url};
        if (scheme == "file")
            return {AddressKind::LocalFile, url};
        if (scheme == "javascript" || scheme == "vbscript" || scheme == "data")
            return {AddressKind::Script, url};
        return {AddressKind::OtherScheme, url};
    }
    if (address.starts_with('/'))
        return {AddressKind::LocalFile, "file://" + std::string(address)};
    if (!driveLetter && looksLikeHost(address))
        return {AddressKind::HostOnly, "http://" + std::string(address)};
    // Relative paths, drive-letter paths and "\\server\share" end up here: none has a usable
    // scheme, and backslashes fail looksLikeHost.
    return {AddressKind::NotOpenable, {}};
}

} // namespace bramblet
