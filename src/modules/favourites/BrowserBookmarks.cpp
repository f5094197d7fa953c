/*
 * Reads bookmarks from three kinds of browser files and writes them out as a Netscape bookmark
 * HTML file. readBookmarkFile looks at the first 64 bytes of a file. An SQLite header sends it to
 * the places reader, a leading '{' to the JSON reader, and anything else to the HTML reader. Each
 * reader first runs checkFile and then walks its own tree into a shared BookmarkSink. The sink
 * keeps a stack of folder names, so each bookmark is stored with its slash-joined folder path as
 * its group. Errors come back as a status plus an optional detail, and bookmarkStatusText turns
 * these into a message.
 */
#include "modules/favourites/BrowserBookmarks.h"

#include "data/Database.h"
#include "data/Text.h"
#include "data/TextCodec.h"
#include "modules/favourites/BrowserDatabaseCopy.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace bramblet {
namespace {

namespace fs = std::filesystem;

// A bookmark file larger than this is not one a browser wrote.
constexpr std::uintmax_t kMaxBookmarkFileBytes = std::uintmax_t{256} << 20;
// Folders nested deeper than this are read as if they were at this depth (a loop in a
// damaged places.sqlite must not recurse for ever).
constexpr int kMaxFolderDepth = 64;

// Keeps the first `characters` UTF-8 characters. Each step passes one lead byte and then every
// following 10xxxxxx continuation byte. Example: "中a" with 1 gives i = 1, then skips two
// continuation bytes to i = 3, leaving "中". Zero gives an empty string.
std::string cutCharacters(std::string text, std::size_t characters) {
    std::size_t i = 0;
    for (std::size_t n = 0; i < text.size() && n < characters; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    text.resize(i);
    return text;
}

constexpr std::string_view kBlanks = " \t\r\n";

// Collects bookmarks with their folder path.
class BookmarkSink {
public:
    /// `looseGroup` takes the bookmarks that are in no folder.
    BookmarkSink(std::vector<Bookmark>& out, std::string looseGroup = "书签")
        : m_out(out), m_looseGroup(std::move(looseGroup)) {}
    // A blank folder name becomes "未命名", so no group path gets an empty segment such as "a//b".
    void enter(const std::string& folder) {
        const std::string_view name = rules::trimmed(folder, kBlanks);
        m_path.push_back(name.empty() ? std::string("未命名") : std::string(name));
    }
    // The walkers pair each enter with exactly one leave, so the stack always matches the current
    // folder.
    void leave() { m_path.pop_back(); }
    int depth() const { return static_cast<int>(m_path.size()); }
    // Drops empty addresses and those starting with "place:". The group joins the folder stack
    // with '/', so {"书签工具栏", "工作"} gives "书签工具栏/工作". An empty stack uses the loose group, and a
    // blank title falls back to the URL.
    void add(const std::string& title, const std::string& address) {
        const std::string url(rules::trimmed(address, kBlanks));
        if (url.empty() || url.starts_with("place:"))
            return;
        std::string group;
        for (const std::string& part : m_path)
            group += (group.empty() ? "" : "/") + part;
        if (group.empty())
            group = m_looseGroup;
        const std::string_view titled = rules::trimmed(title, kBlanks);
        const std::string name = titled.empty() ? url : std::string(titled);
        // Both the group and the name are cut to the same limit, kMaxGroupNameCharacters; the URL
        // is kept whole.
        m_out.push_back({cutCharacters(group, kMaxGroupNameCharacters),
                         cutCharacters(name, kMaxGroupNameCharacters), url});
    }

private:
    std::vector<Bookmark>& m_out;
    std::string m_looseGroup;
    std::vector<std::string> m_path;
};

BookmarkReadResult failure(BookmarkReadStatus status, std::string detail = {}) {
    BookmarkReadResult r;
    r.status = status;
    r.detail = std::move(detail);
    return r;
}

// Returns nothing when the file may be read. A file over 256 MiB (268435456 bytes) is TooLarge. A
// failing existence check also reports Missing.
std::optional<BookmarkReadResult> checkFile(const std::string& file) {
    std::error_code ec;
    if (!fs::exists(file, ec))
        return failure(BookmarkReadStatus::Missing);
    const auto size = fs::file_size(file, ec);
    if (ec)
        return failure(BookmarkReadStatus::Unreadable, ec.message());
    if (size > kMaxBookmarkFileBytes)
        return failure(BookmarkReadStatus::TooLarge);
    return std::nullopt;
}

// ---- Firefox ---------------------------------------------------------------------------

// The columns of a table (none when it does not exist); empty when the query failed.
std::optional<std::set<std::string>> columnsOf(Database& db, const std::string& table) {
    // A table that does not exist gives no rows and therefore an empty set; nullopt comes only
    // when the query itself cannot open.
    std::set<std::string> out;
    RecordSet rs = db.query("select name from pragma_table_info(?)", {table});
    if (!rs.isOpen())
        return std::nullopt;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out.insert(rs.readField(1).text());
    return out;
}

// An empty `need` list passes.
bool hasColumns(const std::set<std::string>& have, std::initializer_list<const char*> need) {
    for (const char* column : need)
        if (!have.count(column))
            return false;
    return true;
}

// Unreadable breaks out of the switch, so it shares the final return with any value outside the
// enum.
BookmarkReadStatus statusOf(BrowserDatabaseCopy::Status status) {
    switch (status) {
    case BrowserDatabaseCopy::Status::Open:
        return BookmarkReadStatus::Ok;
    case BrowserDatabaseCopy::Status::Missing:
        return BookmarkReadStatus::Missing;
    case BrowserDatabaseCopy::Status::Corrupt:
        return BookmarkReadStatus::Corrupt;
    case BrowserDatabaseCopy::Status::Locked:
        return BookmarkReadStatus::Locked;
    case BrowserDatabaseCopy::Status::Unreadable:
        break;
    }
    return BookmarkReadStatus::Unreadable;
}

// One moz_bookmarks row joined with its moz_places row. `title` is the bookmark's own title,
// `pageTitle` is the page's title, and `url` is empty for folders.
struct PlacesNode {
    std::int64_t id = 0;
    int type = 0;
    std::string title;
    std::string url;
    std::string pageTitle;
};

// moz_bookmarks.type values; walkPlaces skips rows of any other type.
constexpr int kPlacesBookmark = 1;
constexpr int kPlacesFolder = 2;

struct PlacesRoot {
    const char* guid;
    const char* group;
};
// The roots in the order their bookmarks are imported; the tags root is left out (its
// folders repeat bookmarks that live elsewhere).
constexpr PlacesRoot kPlacesRoots[] = {
    {"toolbar_____", "书签工具栏"},
    {"menu________", "书签菜单"},
    {"unfiled_____", "其他书签"},
    {"mobile______", "移动设备书签"},
};

// `children` maps a parent id to its rows, already in position order. A folder is entered only
// below kMaxFolderDepth and only the first time its id is seen, so a parent loop in a damaged file
// ends. A bookmark with no title uses its page's title.
void walkPlaces(const std::unordered_map<std::int64_t, std::vector<PlacesNode>>& children,
                std::int64_t folder, BookmarkSink& sink, std::set<std::int64_t>& visited) {
    const auto it = children.find(folder);
    if (it == children.end())
        return;
    for (const PlacesNode& node : it->second) {
        if (node.type == kPlacesBookmark) {
            sink.add(node.title.empty() ? node.pageTitle : node.title, node.url);
        } else if (node.type == kPlacesFolder && sink.depth() < kMaxFolderDepth &&
                   visited.insert(node.id).second) {
            sink.enter(node.title);
            walkPlaces(children, node.id, sink, visited);
            sink.leave();
        }
    }
}

// ---- Chromium --------------------------------------------------------------------------

void walkChromium(const QJsonObject& node, BookmarkSink& sink) {
    const QString type = node.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("url")) {
        sink.add(node.value(QStringLiteral("name")).toString().toStdString(),
                 node.value(QStringLiteral("url")).toString().toStdString());
        return;
    }
    if (type != QLatin1String("folder") || sink.depth() >= kMaxFolderDepth)
        return;
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray()) {
        const QJsonObject object = child.toObject();
        if (object.value(QStringLiteral("type")).toString() == QLatin1String("folder")) {
            sink.enter(object.value(QStringLiteral("name")).toString().toStdString());
            walkChromium(object, sink);
            sink.leave();
        } else {
            walkChromium(object, sink);
        }
    }
}

// ---- Netscape bookmark file ------------------------------------------------------------

using rules::escapeHtml;

// NUL, values above 0x10FFFF and surrogates become U+FFFD. Example: 0x4E2D is encoded as the bytes
// E4 B8 AD.
void appendUtf8(std::string& out, unsigned long code) {
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// An '&' is decoded only when a ';' follows within 10 bytes. Numeric entities are read in decimal
// or hex (x/X), and only the six listed names are known. Anything else is copied as is, so
// "&#x41;" becomes "A" while "&copy;" stays unchanged.
std::string unescapeHtml(std::string_view text) {
    static const std::map<std::string, const char*, std::less<>> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t semicolon = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
        if (semicolon == std::string_view::npos || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const std::string_view entity = text.substr(i + 1, semicolon - i - 1);
        if (entity.starts_with('#') && entity.size() > 1) {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string digits(entity.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // No digits, or any trailing non-digit such as in "&#12a;", leaves the '&' as literal
            // text.
            if (digits.empty() || *end) {
                out += text[i];
                continue;
            }
            appendUtf8(out, code);
        } else if (const auto it = named.find(entity); it != named.end()) {
            out += it->second;
        } else {
            out += text[i];
            continue;
        }
        // Jumps to the ';'; the loop's ++i then moves past it.
        i = semicolon;
    }
    return out;
}

// Changes ASCII letters only, so the upper-case copy has the same length and byte offsets as the
// original. The HTML reader relies on this when it searches one string and reads the other.
std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The value of an attribute in a tag's text (`name` in upper case), quoted or not.
std::string attributeOf(std::string_view tag, std::string_view name) {
    const std::string upperTag = upper(tag);
    std::size_t at = 0;
    while ((at = upperTag.find(name, at)) != std::string::npos) {
        const bool startsWord = at > 0 && (upperTag[at - 1] == ' ' || upperTag[at - 1] == '\t' ||
                                           upperTag[at - 1] == '\n' || upperTag[at - 1] == '\r');
        std::size_t p = at + name.size();
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t'))
            ++p;
        if (!startsWord || p >= tag.size() || tag[p] != '=') {
            at += name.size();
            continue;
        }
        ++p;
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\t'))
            ++p;
        if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
            const std::size_t close = tag.find(tag[p], p + 1);
            return unescapeHtml(tag.substr(p + 1, close == std::string_view::npos ? close : close - p - 1));
        }
        const std::size_t end = tag.find_first_of(" \t\r\n>", p);
        return unescapeHtml(tag.substr(p, end == std::string_view::npos ? end : end - p));
    }
    return {};
}

// The text from `from` up to the closing tag `close` ("</A"), without inner tags.
std::string textUntil(const std::string& html, const std::string& upperHtml, std::size_t from,
                      std::string_view close, std::size_t& next) {
    std::size_t end = upperHtml.find(close, from);
    if (end == std::string::npos)
        end = html.size();
    std::string text;
    bool inTag = false;
    for (std::size_t i = from; i < end; ++i) {
        if (html[i] == '<')
            inTag = true;
        else if (html[i] == '>')
            inTag = false;
        else if (!inTag)
            text += html[i];
    }
    next = end;
    return unescapeHtml(text);
}

} // namespace

// Works on a BrowserDatabaseCopy made in tempDir, never on the browser's own file. Failures after
// opening map the copy's last error to a status.
BookmarkReadResult readFirefoxBookmarks(const std::string& placesFile, const std::string& tempDir) {
    if (auto problem = checkFile(placesFile))
        return *problem;
    BrowserDatabaseCopy copy(placesFile, tempDir);
    if (!copy.isOpen())
        return failure(statusOf(copy.status()), copy.detail());
    Database& db = copy.db();
    const auto failed = [&] { return failure(statusOf(copy.statusOfLastError()), copy.detail()); };
    BookmarkReadResult result;
    RecordSet version = db.query("PRAGMA user_version");
    if (!version.isOpen())
        return failed();
    version.moveFirst();
    // Kept in the result so an UnknownSchema message can show the version.
    result.schemaVersion = static_cast<int>(version.readField(1).toInt());
    // From here on no statement can write to the copy.
    db.execute("PRAGMA query_only=1");

    const auto unknown = [&] {
        BookmarkReadResult r = failure(BookmarkReadStatus::UnknownSchema);
        r.schemaVersion = result.schemaVersion;
        return r;
    };
    const auto bookmarkColumns = columnsOf(db, "moz_bookmarks");
    const auto placeColumns = columnsOf(db, "moz_places");
    if (!bookmarkColumns || !placeColumns)
        return failed();
    // Files older than Firefox 57 name their roots in another table: not read.
    if (!hasColumns(*bookmarkColumns, {"id", "type", "fk", "parent", "position", "title", "guid"}) ||
        !hasColumns(*placeColumns, {"id", "url", "title"}))
        return unknown();

    // Only the roots present in the file are kept, in kPlacesRoots order; a file with none of them
    // counts as an unknown schema.
    std::vector<std::pair<std::int64_t, const char*>> roots;
    for (const PlacesRoot& root : kPlacesRoots) {
        RecordSet rs = db.query("select id from moz_bookmarks where guid=?", {std::string(root.guid)});
        if (!rs.isOpen())
            return failed();
        rs.moveFirst();
        if (!rs.atEnd())
            roots.emplace_back(rs.readField(1).toInt(), root.group);
    }
    if (roots.empty())
        return unknown();

    // The left join keeps folders, which have no place row. Ordering by parent, then position,
    // then id makes each child list follow the browser's order.
    RecordSet rows = db.query("select b.id,b.type,b.parent,b.title,p.url,p.title from moz_bookmarks b "
                              "left join moz_places p on p.id=b.fk order by b.parent,b.position,b.id");
    if (!rows.isOpen())
        return failed();
    std::unordered_map<std::int64_t, std::vector<PlacesNode>> children;
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        // Field 3 is b.parent, so rows are grouped under their parent folder.
        children[rows.readField(3).toInt()].push_back(
            {rows.readField(1).toInt(), static_cast<int>(rows.readField(2).toInt()), rows.readField(4).text(),
             rows.readField(5).text(), rows.readField(6).text()});
    }
    BookmarkSink sink(result.bookmarks);
    std::set<std::int64_t> visited;
    for (const auto& [id, group] : roots) {
        // The root id is marked visited, so a folder that points back to a root is not entered
        // again.
        visited.insert(id);
        sink.enter(group);
        walkPlaces(children, id, sink, visited);
        sink.leave();
    }
    result.status = BookmarkReadStatus::Ok;
    return result;
}

// Reads the whole JSON file, which checkFile has capped at 256 MiB. A parse error reports its
// message and byte offset in the detail.
BookmarkReadResult readChromiumBookmarks(const std::string& bookmarksFile) {
    if (auto problem = checkFile(bookmarksFile))
        return *problem;
    QFile file(QString::fromStdString(bookmarksFile));
    if (!file.open(QIODevice::ReadOnly))
        return failure(BookmarkReadStatus::Unreadable, file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return failure(BookmarkReadStatus::InvalidJson, error.errorString().toStdString() + "（第 " +
                                                            std::to_string(error.offset) + " 字节）");
    // A missing or non-object "roots" member gives an empty object, which is treated as an unknown
    // schema.
    const QJsonObject roots = document.object().value(QStringLiteral("roots")).toObject();
    if (roots.isEmpty())
        return failure(BookmarkReadStatus::UnknownSchema);

    BookmarkReadResult result;
    BookmarkSink sink(result.bookmarks);
    // The three roots of every profile first, in the browser's order, then any other.
    static const std::pair<const char*, const char*> known[] = {
        {"bookmark_bar", "书签栏"}, {"other", "其他书签"}, {"synced", "移动设备书签"}};
    // Known keys come first in the listed order, followed by any other key in roots.keys() order.
    // A known key missing from the file yields an empty object, which the type check below skips.
    QStringList order;
    for (const auto& [key, group] : known)
        order << QString::fromLatin1(key);
    for (const QString& key : roots.keys())
        if (!order.contains(key))
            order << key;
    for (const QString& key : order) {
        const QJsonObject root = roots.value(key).toObject();
        if (root.value(QStringLiteral("type")).toString() != QLatin1String("folder"))
            continue;
        // Other roots keep their own "name", while the three known roots are renamed to fixed
        // group names.
        std::string group = root.value(QStringLiteral("name")).toString().toStdString();
        for (const auto& [knownKey, knownGroup] : known)
            if (key == QLatin1String(knownKey))
                group = knownGroup;
        sink.enter(group);
        walkChromium(root, sink);
        sink.leave();
    }
    result.status = BookmarkReadStatus::Ok;
    return result;
}

// The file is decoded through textFromImportedFile and must contain a "<DL" somewhere. An H3 sets
// a pending folder, and the next DL enters it. Each /DL leaves only if its own DL entered a
// folder. Bookmarks outside any H3 folder go to the loose group "书签".
BookmarkReadResult readNetscapeBookmarks(const std::string& htmlFile) {
    if (auto problem = checkFile(htmlFile))
        return *problem;
    std::ifstream in(htmlFile, std::ios::binary);
    if (!in)
        return failure(BookmarkReadStatus::Unreadable);
    const std::string html = textFromImportedFile(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::string upperHtml = upper(html);
    if (upperHtml.find("<DL") == std::string::npos)
        return failure(BookmarkReadStatus::UnknownSchema);

    BookmarkReadResult result;
    BookmarkSink sink(result.bookmarks);
    std::vector<bool> dlOpensFolder; // per open <DL>: whether it entered a folder
    std::optional<std::string> pendingFolder;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        const std::size_t close = html.find('>', at);
        if (close == std::string::npos)
            break;
        const std::string_view tag = std::string_view(html).substr(at + 1, close - at - 1);
        // The tag name is the text up to the first whitespace, in upper case, so a closing list
        // tag reads as "/DL".
        const std::string name = upper(tag.substr(0, tag.find_first_of(" \t\r\n")));
        std::size_t next = close + 1;
        if (name == "H3") {
            pendingFolder = textUntil(html, upperHtml, close + 1, "</H3", next);
        } else if (name == "DL") {
            dlOpensFolder.push_back(pendingFolder.has_value());
            if (pendingFolder)
                sink.enter(*pendingFolder);
            pendingFolder.reset();
        } else if (name == "/DL") {
            // A stray /DL with no open DL is ignored.
            if (!dlOpensFolder.empty()) {
                if (dlOpensFolder.back())
                    sink.leave();
                dlOpensFolder.pop_back();
            }
        } else if (name == "A") {
            const std::string address = attributeOf(tag, "HREF");
            const std::string title = textUntil(html, upperHtml, close + 1, "</A", next);
            sink.add(title, address);
        }
        // After an H3 or an A this is the start of its closing tag, so the text between is not
        // scanned again as tags.
        at = next;
    }
    result.status = BookmarkReadStatus::Ok;
    return result;
}

// Only the first 64 bytes decide the format; a short file gives a shorter `start`.
BookmarkReadResult readBookmarkFile(const std::string& file, const std::string& tempDir) {
    if (auto problem = checkFile(file))
        return *problem;
    std::ifstream in(file, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    const std::string start(head, static_cast<std::size_t>(in.gcount()));
    // The view is built with an explicit length of 16, so the trailing NUL of the SQLite header is
    // part of the comparison.
    if (start.starts_with(std::string_view("SQLite format 3\0", 16)))
        return readFirefoxBookmarks(file, tempDir);
    // Leading blanks and UTF-8 BOM bytes are skipped before looking for '{'. Anything else is read
    // as HTML, which may still fail with UnknownSchema.
    const std::size_t first = start.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && start[first] == '{')
        return readChromiumBookmarks(file);
    return readNetscapeBookmarks(file);
}

// Ok gives an empty string. Only Unreadable and InvalidJson show the detail, and a schema version
// of 0 is left out.
std::string bookmarkStatusText(const BookmarkReadResult& result) {
    const std::string detail = result.detail.empty() ? std::string() : "（" + result.detail + "）";
    switch (result.status) {
    case BookmarkReadStatus::Ok:
        return {};
    case BookmarkReadStatus::Missing:
        return "找不到该书签文件！";
    case BookmarkReadStatus::Unreadable:
        return "无法读取该书签文件！" + detail;
    case BookmarkReadStatus::Corrupt:
        return "该书签文件已损坏，无法读取！";
    case BookmarkReadStatus::Locked:
        return "该书签文件被浏览器锁定，请关闭浏览器后再试！";
    case BookmarkReadStatus::UnknownSchema:
        return "无法识别该书签文件的格式" +
               (result.schemaVersion ? "（版本 " + std::to_string(result.schemaVersion) + "）"
                                     : std::string()) +
               "！";
    case BookmarkReadStatus::InvalidJson:
        return "该书签文件不是有效的 JSON 文件" + detail + "！";
    case BookmarkReadStatus::TooLarge:
        return "该书签文件太大，无法导入！";
    }
    return {};
}

// Writes one H3 folder per group and does not nest them, so a group named "书签工具栏/工作" is written as
// a single folder. readNetscapeBookmarks reads it back under the same group name. Names and
// addresses are escaped through escapeHtml.
std::string netscapeBookmarkHtml(const std::vector<BookmarkGroup>& groups) {
    std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                      "<!-- Bramblet 收藏夹导出的书签文件，各浏览器均可导入。 -->\n"
                      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
                      "<TITLE>Bookmarks</TITLE>\n"
                      "<H1>Bookmarks</H1>\n"
                      "<DL><p>\n";
    for (const BookmarkGroup& group : groups) {
        out += "    <DT><H3>" + escapeHtml(group.name) + "</H3>\n    <DL><p>\n";
        for (const Bookmark& entry : group.entries)
            out += "        <DT><A HREF=\"" + escapeHtml(entry.address) + "\">" + escapeHtml(entry.name) +
                   "</A>\n";
        out += "    </DL><p>\n";
    }
    out += "</DL><p>\n";
    return out;
}

} // namespace bramblet
