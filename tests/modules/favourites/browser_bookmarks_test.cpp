// Browser bookmarks: Firefox's places.sqlite (the fixture built with the sqlite3 shell, a
// browser still holding it, a writer in the middle of a change, damaged and foreign
// files), Chromium's Bookmarks (the fixture, 50 000 entries, broken JSON), the Netscape
// bookmark file written and read back, and the profiles found under a home folder.

#include "data/Database.h"
#include "modules/favourites/BrowserBookmarks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bramblet;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace bramblet {
// Equality looks only at group, name and address, the only fields the readers are checked on. Both
// functions sit in namespace bramblet so that gtest finds them for Bookmark through
// argument-dependent lookup.
bool operator==(const Bookmark& a, const Bookmark& b) {
    return a.group == b.group && a.name == b.name && a.address == b.address;
}
void PrintTo(const Bookmark& b, std::ostream* os) {
    *os << "{" << b.group << " | " << b.name << " | " << b.address << "}";
}
} // namespace bramblet

namespace {

namespace fs = std::filesystem;

// Adjacent literals are joined at compile time, so BRAMBLET_SOURCE_DIR must expand to a string
// literal.
const std::string kFixtures = BRAMBLET_SOURCE_DIR "/tests/modules/favourites/fixtures/";

// These are the fixture's bookmarks in the order the reader must return them. A group is the
// folder path joined by '/', and the toolbar's entries, nested folders included, come before the
// menu and mobile roots.
const std::vector<Bookmark> kFirefoxFixture = {
    {"书签工具栏", "Mozilla 中国", "https://www.mozilla.org/zh-CN/"},
    {"书签工具栏/技术", "新闻 & 评论", "https://news.example.com/a?b=1&c=2"},
    {"书签工具栏/技术/编程", "https://docs.example.org/", "https://docs.example.org/"},
    {"书签工具栏", "政府", "https://www.gov.cn/"},
    {"书签菜单", "Page title from history", "https://wiki.example.com/"},
    {"移动设备书签", "Phone page", "https://mobile.example.net/"},
};

class FirefoxTest : public ::testing::Test {
protected:
    // Each test works on its own copy of the fixture in a new profile folder, so a test that opens
    // the copy as a browser and writes to it leaves the fixture alone. temp is the folder the
    // reader may use for its private copy.
    void SetUp() override {
        fs::create_directories(profile);
        fs::create_directories(temp);
        fs::copy_file(kFixtures + "places.sqlite", places);
    }
    // The private copy is gone after every read.
    void TearDown() override { EXPECT_TRUE(fs::is_empty(temp)); }
    // Opens the profile's copy with scrambled turned off, for the tests that play the running
    // browser.
    void openAsBrowser(Database& db) {
        Database::OpenOptions options;
        options.scrambled = false;
        ASSERT_TRUE(db.open(places, options));
    }
    // Each call adds a moz_places row and a type-1 moz_bookmarks row that share the id, with the
    // bookmark's fk set to that id. Parent 3 is the folder the tests read back as 书签工具栏, and
    // position 100 places the entry after the fixture's own entries there.
    void addToolbarBookmark(Database& db, int id, const std::string& url, const std::string& title) {
        ASSERT_TRUE(db.execute("insert into moz_places(id,url,title,guid) values (?,?,?,?)",
                               {std::int64_t{id}, url, title, "pl" + std::to_string(id)}));
        ASSERT_TRUE(db.execute("insert into moz_bookmarks(id,type,fk,parent,position,title,guid) "
                               "values (?,1,?,3,100,?,?)",
                               {std::int64_t{id}, std::int64_t{id}, title, "bm" + std::to_string(id)}));
    }
    TempDir dir;
    std::string profile = dir.file("profile");
    std::string temp = dir.file("tmp");
    std::string places = profile + "/places.sqlite";
};

TEST_F(FirefoxTest, ReadsTheFixtureFolderByFolder) {
    const BookmarkReadResult r = readFirefoxBookmarks(places, temp);
    ASSERT_EQ(r.status, BookmarkReadStatus::Ok) << r.detail;
    EXPECT_EQ(r.schemaVersion, 69);
    EXPECT_EQ(r.bookmarks, kFirefoxFixture);
    EXPECT_EQ(readAll(places), readAll(kFixtures + "places.sqlite")) << "the user's file is only read";
}

TEST_F(FirefoxTest, ARunningBrowserHoldingTheFileDoesNotMatter) {
    // As Firefox keeps it: write-ahead log, exclusive locking, the latest change still in the log.
    Database browser;
    openAsBrowser(browser);
    ASSERT_TRUE(browser.execute("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(browser.execute("PRAGMA locking_mode=EXCLUSIVE"));
    // With automatic checkpoints off, the new row exists only in the -wal file while this
    // connection holds its exclusive lock. The reader must still return that row.
    ASSERT_TRUE(browser.execute("PRAGMA wal_autocheckpoint=0"));
    addToolbarBookmark(browser, 100, "https://latest.example/", "刚加的");
    ASSERT_TRUE(fs::exists(places + "-wal"));

    const BookmarkReadResult r = readFirefoxBookmarks(places, temp);
    ASSERT_EQ(r.status, BookmarkReadStatus::Ok) << r.detail;
    ASSERT_EQ(r.bookmarks.size(), kFirefoxFixture.size() + 1);
    // Fixture rows 0 to 3 all lie under 书签工具栏, so the entry at position 100 lands at index 4,
    // ahead of the 书签菜单 row.
    EXPECT_EQ(r.bookmarks[4], (Bookmark{"书签工具栏", "刚加的", "https://latest.example/"}));
}

TEST_F(FirefoxTest, AWriterInTheMiddleOfAChangeIsNotSeen) {
    // Rollback journal, a tiny cache: the uncommitted rows spill into the file itself
    // while the journal beside it still holds the old pages.
    Database browser;
    openAsBrowser(browser);
    ASSERT_TRUE(browser.execute("PRAGMA journal_mode=DELETE"));
    ASSERT_TRUE(browser.execute("PRAGMA cache_size=1"));
    ASSERT_TRUE(browser.execute("begin"));
    // The 300 rows with 200-character titles are far more than one page of cache can hold. The
    // reader must return only the committed fixture.
    for (int i = 0; i < 300; ++i)
        addToolbarBookmark(browser, 1000 + i, "https://uncommitted.example/" + std::to_string(i),
                           std::string(200, 'u'));
    ASSERT_TRUE(fs::exists(places + "-journal"));

    const BookmarkReadResult r = readFirefoxBookmarks(places, temp);
    ASSERT_EQ(r.status, BookmarkReadStatus::Ok) << r.detail;
    EXPECT_EQ(r.bookmarks, kFirefoxFixture);
    // Rolling back ends the open transaction before the connection closes.
    ASSERT_TRUE(browser.execute("rollback"));
}

TEST_F(FirefoxTest, DamagedForeignAndMissingFiles) {
    const auto statusOf = [&](const std::string& file) { return readFirefoxBookmarks(file, temp).status; };
    EXPECT_EQ(statusOf(profile + "/none.sqlite"), BookmarkReadStatus::Missing);

    // A text file of more than 4096 bytes has no database header and reads as Corrupt.
    writeAll(profile + "/text.sqlite", "这不是数据库，只是一段文字。" + std::string(4096, 'x'));
    EXPECT_EQ(statusOf(profile + "/text.sqlite"), BookmarkReadStatus::Corrupt);

    // Half the file: the tables' pages are gone.
    const std::string bytes = readAll(places);
    writeAll(profile + "/half.sqlite", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(statusOf(profile + "/half.sqlite"), BookmarkReadStatus::Corrupt);

    // Damaged pages of moz_bookmarks: every page after the schema overwritten.
    std::string garbled = bytes;
    // Byte i becomes the low 8 bits of i*131, so the first 4096 bytes are kept and everything
    // after them is rewritten.
    for (std::size_t i = 4096; i < garbled.size(); ++i)
        garbled[i] = static_cast<char>(i * 131);
    writeAll(profile + "/garbled.sqlite", garbled);
    EXPECT_EQ(statusOf(profile + "/garbled.sqlite"), BookmarkReadStatus::Corrupt);

    // A database of something else, and an old layout without guids.
    {
        Database other;
        ASSERT_TRUE(other.open(profile + "/other.sqlite", {false, true, false}));
        ASSERT_TRUE(other.execute("PRAGMA user_version=12; create table moz_bookmarks(id, type, fk, parent, "
                                  "position, title); create table moz_places(id, url, title)"));
    }
    // The old layout reads as UnknownSchema and still reports its user_version of 12. A database
    // without the Firefox tables is UnknownSchema too.
    const BookmarkReadResult old = readFirefoxBookmarks(profile + "/other.sqlite", temp);
    EXPECT_EQ(old.status, BookmarkReadStatus::UnknownSchema);
    EXPECT_EQ(old.schemaVersion, 12);
    {
        Database other;
        ASSERT_TRUE(other.open(profile + "/notes.sqlite", {false, true, false}));
        ASSERT_TRUE(other.execute("create table notes(id, text)"));
    }
    EXPECT_EQ(statusOf(profile + "/notes.sqlite"), BookmarkReadStatus::UnknownSchema);
}

// The Chromium fixture's entries in reading order. The javascript: address is kept exactly as it
// is.
const std::vector<Bookmark> kChromiumFixture = {
    {"书签栏", "百度一下", "https://www.baidu.com/"},
    {"书签栏/开发", "Qt \"文档\"", "https://doc.qt.io/qt-6/"},
    {"书签栏/开发/C++", "https://en.cppreference.com/", "https://en.cppreference.com/"},
    {"其他书签", "书签小工具", "javascript:alert(1)"},
};

TEST(ChromiumBookmarks, ReadsTheFixture) {
    const BookmarkReadResult r = readChromiumBookmarks(kFixtures + "Bookmarks");
    ASSERT_EQ(r.status, BookmarkReadStatus::Ok) << r.detail;
    EXPECT_EQ(r.bookmarks, kChromiumFixture);
}

TEST(ChromiumBookmarks, BrokenAndForeignFiles) {
    TempDir dir;
    const std::string full = readAll(kFixtures + "Bookmarks");
    writeAll(dir.file("cut"), full.substr(0, full.size() / 2));
    // Cutting the file in half leaves JSON that ends early. That gives InvalidJson, with a detail
    // mentioning 字节 to say where reading stopped.
    const BookmarkReadResult cut = readChromiumBookmarks(dir.file("cut"));
    EXPECT_EQ(cut.status, BookmarkReadStatus::InvalidJson);
    EXPECT_NE(cut.detail.find("字节"), std::string::npos) << "says where: " << cut.detail;
    writeAll(dir.file("empty"), "");
    EXPECT_EQ(readChromiumBookmarks(dir.file("empty")).status, BookmarkReadStatus::InvalidJson);
    // Well-formed JSON without the expected roots, or with an array at the top, is UnknownSchema
    // rather than InvalidJson. The empty file above is InvalidJson.
    writeAll(dir.file("other"), R"({"version": 1, "something": []})");
    EXPECT_EQ(readChromiumBookmarks(dir.file("other")).status, BookmarkReadStatus::UnknownSchema);
    writeAll(dir.file("array"), "[1, 2, 3]");
    EXPECT_EQ(readChromiumBookmarks(dir.file("array")).status, BookmarkReadStatus::UnknownSchema);
    EXPECT_EQ(readChromiumBookmarks(dir.file("none")).status, BookmarkReadStatus::Missing);
}

TEST(ChromiumBookmarks, FiftyThousandEntries) {
    // 500 folders of 100 bookmarks each under the bookmark bar.
    std::string json =
        R"({"checksum":"0","roots":{"bookmark_bar":{"type":"folder","name":"Bookmarks bar","children":[)";
    for (int f = 0; f < 500; ++f) {
        json += (f ? "," : "") + std::string(R"({"type":"folder","name":"文件夹)") + std::to_string(f) +
                R"(","children":[)";
        for (int b = 0; b < 100; ++b)
            json += (b ? "," : "") + std::string(R"({"type":"url","name":"网页)") + std::to_string(b) +
                    R"(","url":"https://example.com/)" + std::to_string(f) + "/" + std::to_string(b) +
                    R"("})";
        json += "]}";
    }
    // The other and synced roots have no name and no children, so they add nothing.
    json +=
        R"(]},"other":{"type":"folder","children":[]},"synced":{"type":"folder","children":[]}},"version":1})";
    TempDir dir;
    writeAll(dir.file("Bookmarks"), json);
    const BookmarkReadResult r = readChromiumBookmarks(dir.file("Bookmarks"));
    ASSERT_EQ(r.status, BookmarkReadStatus::Ok) << r.detail;
    ASSERT_EQ(r.bookmarks.size(), 50000u);
    // 500 × 100 gives the 50 000 entries. The last one comes back under 书签栏/文件夹499, not under the
    // bar's own name "Bookmarks bar".
    EXPECT_EQ(r.bookmarks.back(), (Bookmark{"书签栏/文件夹499", "网页99", "https://example.com/499/99"}));
}

TEST(NetscapeBookmarks, WrittenFileReadsBack) {
    const std::vector<BookmarkGroup> groups = {
        {"综合",
         {{"", "新闻 & <评论>", "https://news.example.com/?a=1&b=\"2\""},
          {"", "百度", "https://www.baidu.com/"}}},
        {"空组", {}},
        {"R&D \"实验室\"", {{"", "Qt", "https://doc.qt.io/"}}},
    };
    TempDir dir;
    // The written file must start with the Netscape doctype, declare UTF-8 and escape '&', '<' and
    // '>' in names.
    const std::string html = netscapeBookmarkHtml(groups);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    EXPECT_NE(html.find("charset=UTF-8"), std::string::npos);
    EXPECT_NE(html.find("新闻 &amp; &lt;评论&gt;"), std::string::npos);
    writeAll(dir.file("bookmarks.html"), html);
    const BookmarkReadResult r = readNetscapeBookmarks(dir.file("bookmarks.html"));
    ASSERT_EQ(r.status, BookmarkReadStatus::Ok);
    // Read back, each bookmark carries the name of its BookmarkGroup rather than the empty group
    // it was given, and the empty group 空组 yields no rows.
    const std::vector<Bookmark> expected = {
        {"综合", "新闻 & <评论>", "https://news.example.com/?a=1&b=\"2\""},
        {"综合", "百度", "https://www.baidu.com/"},
        {"R&D \"实验室\"", "Qt", "https://doc.qt.io/"},
    };
    EXPECT_EQ(r.bookmarks, expected);
}

TEST(NetscapeBookmarks, ReadsBrowserExports) {
    // The shape Firefox and Chrome write: attributes, nested folders, loose bookmarks,
    // lower-case tags, entities, a separator.
    const std::string html = R"(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks Menu</H1>
<DL><p>
    <DT><A HREF="https://loose.example/" ADD_DATE="1700000000" ICON="data:image/png;base64,AAA=">散页</A>
    <HR>
    <DT><H3 ADD_DATE="1" LAST_MODIFIED="2" PERSONAL_TOOLBAR_FOLDER="true">书签工具栏</H3>
    <DL><p>
        <DT><A HREF="https://a.example/?x=1&amp;y=2" ADD_DATE="1">A &#38; B&#x21; &#26032;</A>
        <dt><h3>子目录</h3>
        <dl><p>
            <dt><a href='https://b.example/' add_date="1">It&#39;s B</a>
        </dl><p>
        <DT><A HREF="place:sort=8">最常访问</A>
    </DL><p>
    <DT><A HREF="https://c.example/"></A>
</DL>
)";
    TempDir dir;
    writeAll(dir.file("export.html"), html);
    const BookmarkReadResult r = readNetscapeBookmarks(dir.file("export.html"));
    ASSERT_EQ(r.status, BookmarkReadStatus::Ok);
    // Loose entries land under 书签 rather than the H1 title, and the separator and the place:
    // address produce nothing. Decimal and hex character references and &amp; in attributes are
    // decoded, and an anchor with no text is named by its address.
    const std::vector<Bookmark> expected = {
        {"书签", "散页", "https://loose.example/"},
        {"书签工具栏", "A & B! 新", "https://a.example/?x=1&y=2"},
        {"书签工具栏/子目录", "It's B", "https://b.example/"},
        {"书签", "https://c.example/", "https://c.example/"},
    };
    EXPECT_EQ(r.bookmarks, expected);

    // A page without a bookmark list is UnknownSchema.
    writeAll(dir.file("plain.html"), "<html><body>no list</body></html>");
    EXPECT_EQ(readNetscapeBookmarks(dir.file("plain.html")).status, BookmarkReadStatus::UnknownSchema);
}

TEST(BookmarkFiles, KindToldByContent) {
    TempDir dir;
    const std::string html = dir.file("export.html");
    writeAll(html, netscapeBookmarkHtml({{"组", {{"", "甲", "https://a.example/"}}}}));
    struct Case {
        std::string file;
        std::size_t bookmarks;
    };
    // readBookmarkFile tells the kind from the content. The SQLite fixture, the JSON file with no
    // extension and the written HTML each give their expected count, while README.md is not
    // recognised.
    for (const Case& c : {Case{kFixtures + "places.sqlite", kFirefoxFixture.size()},
                          Case{kFixtures + "Bookmarks", kChromiumFixture.size()}, Case{html, 1}}) {
        const BookmarkReadResult r = readBookmarkFile(c.file, dir.path());
        EXPECT_EQ(r.status, BookmarkReadStatus::Ok) << c.file;
        EXPECT_EQ(r.bookmarks.size(), c.bookmarks) << c.file;
    }
    const BookmarkReadResult broken = readBookmarkFile(kFixtures + "README.md", dir.path());
    EXPECT_EQ(bookmarkStatusText(broken), "无法识别该书签文件的格式！");
    // When schemaVersion is set, the status text adds it in parentheses.
    BookmarkReadResult old;
    old.status = BookmarkReadStatus::UnknownSchema;
    old.schemaVersion = 12;
    EXPECT_EQ(bookmarkStatusText(old), "无法识别该书签文件的格式（版本 12）！");
}

TEST(BrowserProfiles, FoundUnderAHomeFolder) {
    TempDir dir;
    const auto make = [&](const std::string& relative, const std::string& content = "x") {
        fs::create_directories(fs::path(dir.file(relative)).parent_path());
        writeAll(dir.file(relative), content);
    };
    // Firefox: two profiles, the installation's default is the second; a third without places.sqlite.
    make(".mozilla/firefox/profiles.ini",
         "[Profile1]\nName=default\nIsRelative=1\nPath=abc.default\nDefault=1\n\n"
         "[Profile0]\nName=工作\nIsRelative=1\nPath=xyz.default-release\n\n"
         "[Profile2]\nName=empty\nIsRelative=1\nPath=nothing\n\n"
         "[Install4F96D1932A9F858E]\nDefault=xyz.default-release\nLocked=1\n");
    make(".mozilla/firefox/abc.default/places.sqlite");
    make(".mozilla/firefox/xyz.default-release/places.sqlite");
    // Chromium: named profiles in Local State; Google Chrome without one.
    make(
        "cfg/chromium/Local State",
        R"({"profile":{"last_used":"Profile 1","info_cache":{"Default":{"name":"个人"},"Profile 1":{"name":"工作"}}}})");
    make("cfg/chromium/Default/Bookmarks");
    make("cfg/chromium/Profile 1/Bookmarks");
    make("cfg/chromium/Crashpad/Bookmarks");
    // Google Chrome has no Local State, so its profile is named after its folder, Default, and is
    // still marked default.
    make("cfg/google-chrome/Default/Bookmarks");

    const auto found = findBrowserProfiles(dir.path(), dir.file("cfg"));
    std::vector<std::string> seen;
    for (const BrowserProfile& p : found)
        seen.push_back(p.browser + ":" + p.name + (p.isDefault ? ":default" : "") + ":" +
                       fs::relative(p.file, dir.path()).string());
    // The defaults come first, then the other profiles, in exactly this order.
    const std::vector<std::string> expected = {
        "Firefox:工作:default:.mozilla/firefox/xyz.default-release/places.sqlite",
        "Chromium:工作:default:cfg/chromium/Profile 1/Bookmarks",
        "Google Chrome:Default:default:cfg/google-chrome/Default/Bookmarks",
        "Firefox:default:.mozilla/firefox/abc.default/places.sqlite",
        "Chromium:个人:cfg/chromium/Default/Bookmarks",
    };
    EXPECT_EQ(seen, expected);
    // A home folder that does not exist gives no profiles, with the second argument left at its
    // default.
    EXPECT_TRUE(findBrowserProfiles(dir.file("nobody")).empty());
}

} // namespace
