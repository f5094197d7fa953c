// Imports into and exports from the favourites on a real data file: the text file's exact
// bytes, groups found or made by name, malformed lines by number, one transaction, shortcut
// folders, workbooks (ours and one written by another program), browser bookmarks and the
// Netscape bookmark file read back.

#include "data/TextCodec.h"
#include "modules/favourites/FavouritesExchange.h"
#include "modules/favourites/InternetShortcut.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bramblet;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

namespace fs = std::filesystem;

// The trailing slash lets a fixture's file name be appended directly, as in kFixtures +
// "favourites.xls".
const std::string kFixtures = BRAMBLET_SOURCE_DIR "/tests/modules/favourites/fixtures/";

// Each test gets a fresh temporary folder and a new data file. Both fav and exchange are bound to
// db, which is declared before them, so the language constructs it first.
class FavouritesExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A data file that cannot be opened stops the test here and reports the database's last
        // error.
        ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError();
        // Seeding provides the five groups that several expectations below count on.
        ASSERT_TRUE(fav.seed());
    }
    // The test AFailingImportLeavesNothingBehind expects 0 from this for a name that has no group.
    std::int64_t group(const std::string& name) { return fav.groupNamed(name); }
    // A refusal is only recorded by EXPECT_TRUE, so the test goes on and uses whatever id the
    // result carries.
    std::int64_t add(const std::string& groupName, const FavouriteInput& input) {
        const auto r = fav.addAddress(group(groupName), input);
        EXPECT_TRUE(r.done());
        return r.id;
    }
    // "group|name|address|remark|icon" of every address, groups in order.
    std::vector<std::string> contents() {
        std::vector<std::string> out;
        // Groups come in fav.groups() order and addresses in the order fav.addresses() gives them,
        // so a newly made group's rows appear last.
        for (const auto& g : fav.groups())
            for (const auto& a : fav.addresses(g.id))
                out.push_back(g.name + "|" + a.name + "|" + a.address + "|" + a.remark + "|" + a.icon);
        return out;
    }
    int groupCount() { return static_cast<int>(fav.groups().size()); }

    TempDir dir;
    Database db;
    Favourites fav{db};
    FavouritesExchange exchange{db};
};

TEST_F(FavouritesExchangeTest, TextFileOfTheDesign) {
    const auto news = add("综合", {"新闻", "http://news.sina.com.cn/", ""});
    // With no picture number chosen, the address is written with 1. The file is GBK, uses CR LF
    // between lines, keeps the header's trailing semicolon and has no line break at the end.
    ASSERT_TRUE(exchange.exportAddressText(news, dir.file("one.txt")));
    EXPECT_EQ(readAll(dir.file("one.txt")),
              utf8ToGbk("分类目录;子目录;名称;网址;备注;图片号;\r\n综合;;新闻;http://news.sina.com.cn/;;1;"));

    // Into a file where 综合 exists: the address joins it; importing again doubles the
    // addresses, not the group.
    auto r = exchange.importTextFile(dir.file("one.txt"));
    // 综合 already exists, so the address joins it: 1 imported, 0 groups made, and 综合 now holds 2
    // addresses.
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(r.groupsMade, 0);
    EXPECT_EQ(fav.addresses(group("综合")).size(), 2u);

    // Where it does not: the group is made first.
    ASSERT_TRUE(fav.deleteGroup(group("综合")));
    // After 综合 is deleted, the import makes it again, and its row is listed last in contents().
    r = exchange.importTextFile(dir.file("one.txt"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.groupsMade, 1);
    EXPECT_EQ(contents().back(), "综合|新闻|http://news.sina.com.cn/||1");
    EXPECT_EQ(exchange.importTextFile(dir.file("one.txt")).groupsMade, 0);
    // Worked count: 5 seeded groups, minus the deleted 综合, plus the remade 综合, gives 5. The third
    // import joins the remade group and adds no group.
    EXPECT_EQ(groupCount(), 5);
}

TEST_F(FavouritesExchangeTest, GroupTextRoundTripKeepsEveryField) {
    add("杂志", {"读者; 文摘", "https://a.example/?x=1;y=2", "第一行\r\n第二行"});
    add("杂志", {"O'Neil", "https://b.example/", "备注"});
    // Only the second address gets icon 12, so the first still exports with 1.
    ASSERT_TRUE(fav.setIcon(fav.addresses(group("杂志")).back().id, 12).done());
    ASSERT_TRUE(exchange.exportGroupText(group("杂志"), dir.file("group.txt")));
    const std::string text = gbkToUtf8(readAll(dir.file("group.txt")));
    // Each ASCII ';' inside a field is written as the full-width '；', and the CR LF in the remark
    // becomes a space, so each record stays one line of six fields.
    EXPECT_NE(text.find("杂志;;读者； 文摘;https://a.example/?x=1；y=2;第一行 第二行;1;"), std::string::npos)
        << text;

    // A second, separately seeded data file shows that the import finds 杂志 by name rather than by
    // an ID from the first file.
    Database other;
    ASSERT_TRUE(test::openNewDataFile(dir.file("other"), other));
    FavouritesExchange into(other);
    Favourites theirs(other);
    ASSERT_TRUE(theirs.seed());
    ASSERT_TRUE(into.importTextFile(dir.file("group.txt")).ok());
    const auto imported = theirs.addresses(theirs.groupNamed("杂志"));
    ASSERT_EQ(imported.size(), 2u);
    EXPECT_EQ(imported[0].name, "读者； 文摘");
    EXPECT_EQ(imported[0].remark, "第一行 第二行");
    EXPECT_EQ(imported[1].name, "O'Neil");
    EXPECT_EQ(imported[1].icon, "12");
}

TEST_F(FavouritesExchangeTest, MalformedLinesAreReportedByNumber) {
    // The file is plain UTF-8 with LF endings rather than GBK with CR LF, and it is still read.
    writeAll(dir.file("mixed.txt"), "分类目录;子目录;名称;网址;备注;图片号;\n"
                                    "综合;;好的;http://ok/;;1;\n"
                                    "综合;;只有名称\n"
                                    "\n"
                                    ";;没有分组;http://x/;;1;\n"
                                    "全部记录;;根;http://root/;;1;\n"
                                    "新组;;短行;http://short/\n"
                                    "综合;;;http://noname/;;1;\n"
                                    "综合;;UTF-8 也行;http://utf8/;备注;3;");
    const auto r = exchange.importTextFile(dir.file("mixed.txt"));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.imported, 3);
    EXPECT_EQ(r.malformed, (std::vector<int>{3, 5, 6, 8}));
    EXPECT_EQ(contents(),
              (std::vector<std::string>{"综合|好的|http://ok/||1", "综合|UTF-8 也行|http://utf8/|备注|3",
                                        "新组|短行|http://short/||1"}));
    // A file that does not exist is reported through the read status, not as an empty import.
    EXPECT_EQ(exchange.importTextFile(dir.file("none.txt")).read, exchange::ReadStatus::CannotOpen);
}

TEST_F(FavouritesExchangeTest, AFailingImportLeavesNothingBehind) {
    writeAll(dir.file("two.txt"),
             "分类目录;子目录;名称;网址;备注;图片号;\r\n新组;;甲;http://a/;;1;\r\n新组;;乙;http://b/;;1;");
    // This SQLite trigger aborts the insert of the second line's address, so the import fails
    // partway through.
    ASSERT_TRUE(db.execute("create trigger refuse before insert on 收藏夹 when new.名称='乙' "
                           "begin select raise(abort, 'refused'); end"));
    const auto r = exchange.importTextFile(dir.file("two.txt"));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.imported, 0);
    // The group made for the first line is gone as well, so the group and both addresses are
    // undone together.
    EXPECT_EQ(group("新组"), 0) << "the group made for the first line is gone too";
    EXPECT_TRUE(contents().empty());
}

TEST_F(FavouritesExchangeTest, ShortcutFoldersBothWays) {
    add("下载", {"新闻", "http://news.example/", ""});
    add("下载", {"a/b", "https://slash.example/", ""});
    const std::string folder = favouritesFolder(dir.file("home"));
    // The favourites folder is the home folder plus "/Favorites".
    EXPECT_EQ(folder, dir.file("home") + "/Favorites");
    const auto result = exchange.exportGroupShortcuts(group("下载"), folder);
    EXPECT_EQ(result.written, 2);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_TRUE(fs::exists(folder + "/新闻.url"));
    // A '/' in an address name becomes '_' in the shortcut file's name.
    EXPECT_TRUE(fs::exists(folder + "/a_b.url"));
    // A shortcut without a URL= line is still collected (3 files) but is skipped on import.
    writeAll(folder + "/broken.url", "[InternetShortcut]\r\n");

    const auto files = collectInternetShortcuts(folder);
    ASSERT_EQ(files.size(), 3u);
    const auto r = exchange.importShortcuts(group("娱乐"), files);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.imported, 2);
    // Skipped files are reported by their full path.
    EXPECT_EQ(r.skipped, std::vector<std::string>{folder + "/broken.url"});
    std::vector<std::string> names;
    for (const auto& a : fav.addresses(group("娱乐")))
        names.push_back(a.name + " " + a.address + " " + a.icon);
    // Names are taken back from the file names, so a/b returns as a_b. Each imported shortcut gets
    // icon 1.
    EXPECT_EQ(names,
              (std::vector<std::string>{"a_b https://slash.example/ 1", "新闻 http://news.example/ 1"}));

    const auto one =
        exchange.exportAddressShortcut(fav.addresses(group("下载")).front().id, dir.file("single"));
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, dir.file("single/新闻.url"));
    // A folder that was never written to yields no shortcuts.
    EXPECT_TRUE(collectInternetShortcuts(dir.file("empty-folder")).empty());
}

TEST_F(FavouritesExchangeTest, WorkbooksOursAndAnotherProgramsImport) {
    add("综合", {"新浪", "https://www.sina.com.cn/", "门户"});
    add("综合", {"12306", "https://www.12306.cn/", "O'Neil; \"引号\""});
    ASSERT_TRUE(exchange.exportGroupWorkbook(group("综合"), dir.file("ours.xlsx")));
    const auto back = exchange::readWorkbook(dir.file("ours.xlsx"));
    ASSERT_TRUE(back.ok());
    // In our workbook's header, column 0 is 目录 and column 4 is 图片号. The remark in column 3 keeps
    // its quotes and semicolon unchanged.
    EXPECT_EQ(back.header()->text(0), "目录");
    EXPECT_EQ(back.header()->text(4), "图片号");
    ASSERT_EQ(back.records().size(), 2u);
    EXPECT_EQ(back.records()[1].text(3), "O'Neil; \"引号\"");

    Database other;
    ASSERT_TRUE(test::openNewDataFile(dir.file("other"), other));
    Favourites theirs(other);
    ASSERT_TRUE(theirs.seed());
    FavouritesExchange into(other);
    // Both rows of our workbook are imported into the other file's seeded 综合.
    ASSERT_EQ(into.importWorkbook(dir.file("ours.xlsx")).imported, 2);

    // Written by python3-xlwt: numeric icon cells, a row without an address (row 4).
    const auto r = into.importWorkbook(kFixtures + "favourites.xls");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.imported, 3);
    // Row 4 of the fixture has no address. Its 综合 rows join the existing group, so only 工具 is
    // made.
    EXPECT_EQ(r.malformed, std::vector<int>{4});
    EXPECT_EQ(r.groupsMade, 1);
    std::vector<std::string> all;
    for (const auto& g : theirs.groups())
        for (const auto& a : theirs.addresses(g.id))
            all.push_back(g.name + "|" + a.name + "|" + a.remark + "|" + a.icon);
    // The fixture's numeric icon cells come back as whole numbers in text, "3" and "22", after the
    // two rows imported from our workbook.
    EXPECT_EQ(all, (std::vector<std::string>{"综合|新浪|门户|1", "综合|12306|O'Neil; \"引号\"|1",
                                             "综合|新浪|门户|3", "综合|12306|O'Neil; \"引号\"|22",
                                             "工具|Qt 文档||1"}));
    // A JSON bookmarks file given as a workbook is recognised as text and not read.
    EXPECT_EQ(into.importWorkbook(kFixtures + "Bookmarks").read, exchange::ReadStatus::TextFile);
}

TEST_F(FavouritesExchangeTest, BrowserBookmarksBecomeGroups) {
    // The temporary folder is passed as the second argument to the Firefox reader.
    const auto read = readFirefoxBookmarks(kFixtures + "places.sqlite", dir.path());
    ASSERT_TRUE(read.ok());
    const auto r = exchange.importBookmarks(read.bookmarks);
    ASSERT_TRUE(r.ok());
    // Worked count: 6 addresses, split 2, 1, 1, 1 and 1 over the 5 new groups. The seeded groups
    // stay empty.
    EXPECT_EQ(r.imported, 6);
    EXPECT_EQ(r.groupsMade, 5);
    std::vector<std::string> names;
    for (const auto& g : fav.groups())
        names.push_back(g.name + ":" + std::to_string(fav.addresses(g.id).size()));
    // Nested bookmark folders become groups named by their path joined with '/', and they follow
    // the seeded groups.
    EXPECT_EQ(names, (std::vector<std::string>{"综合:0", "下载:0", "杂志:0", "娱乐:0", "其它:0",
                                               "书签工具栏:2", "书签工具栏/技术:1", "书签工具栏/技术/编程:1",
                                               "书签菜单:1", "移动设备书签:1"}));
}

TEST_F(FavouritesExchangeTest, BookmarkFileOfTheFavouritesReadsBack) {
    add("综合", {"新闻 & 评论", "https://news.example/?a=1&b=2", ""});
    add("娱乐", {"<视频>", "https://video.example/", ""});
    // std::nullopt exports every group. '&' and '<' in names and addresses come back unchanged
    // when the file is read again.
    ASSERT_TRUE(exchange.exportBookmarkFile(std::nullopt, dir.file("bookmarks.html")));
    const auto all = readNetscapeBookmarks(dir.file("bookmarks.html"));
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all.bookmarks.size(), 2u);
    EXPECT_EQ(all.bookmarks[0].group + "|" + all.bookmarks[0].name + "|" + all.bookmarks[0].address,
              "综合|新闻 & 评论|https://news.example/?a=1&b=2");
    EXPECT_EQ(all.bookmarks[1].group + "|" + all.bookmarks[1].name, "娱乐|<视频>");

    ASSERT_TRUE(exchange.exportBookmarkFile(group("娱乐"), dir.file("one.html")));
    EXPECT_EQ(readNetscapeBookmarks(dir.file("one.html")).bookmarks.size(), 1u);
    // Given 999, which names no group in this file, the export returns false.
    EXPECT_FALSE(exchange.exportBookmarkFile(999, dir.file("none.html")));
}

} // namespace
