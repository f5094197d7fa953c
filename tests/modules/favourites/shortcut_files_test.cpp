// Internet shortcut files: the exact bytes the exports write, what the imports read from
// files written by others (and refuse), the names files get, how folders are searched,
// and how an address is opened.

#include "data/TextCodec.h"
#include "modules/favourites/InternetShortcut.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bramblet;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

namespace fs = std::filesystem;

// Tests for internet shortcut (.url) files. Exports must write exactly GBK text with CRLF line
// ends, and imports must read the URL key of the [InternetShortcut] section from files in other
// layouts and encodings. Further tests check how display names and file names map onto each other,
// a folder search of bounded depth, and how an address is classified before it is opened. Every
// test builds its files in its own TempDir.
TEST(InternetShortcut, ExportBytesAndRoundTrip) {
    TempDir dir;
    const auto path = writeInternetShortcut(dir.path(), "新闻", "http://news.sina.com.cn/?a=1&b=中");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, dir.file("新闻.url"));
    // The bytes are GBK, with CRLF after every line except the last: no line break follows
    // IconFile.
    EXPECT_EQ(readAll(*path), utf8ToGbk("[InternetShortcut]\r\nURL=http://news.sina.com.cn/?a=1&b=中\r\n"
                                        "IconIndex=0\r\nIconFile=C:\\Windows\\System32\\url.dll"));
    const auto back = readInternetShortcut(*path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "新闻");
    EXPECT_EQ(back->address, "http://news.sina.com.cn/?a=1&b=中");

    // A file of the same name is replaced; no temporary is left behind.
    ASSERT_TRUE(writeInternetShortcut(dir.path(), "新闻", "http://b/"));
    EXPECT_EQ(readInternetShortcut(*path)->address, "http://b/");
    // A directory with one entry proves the second write left no temporary file beside the
    // replaced one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // The target folder is not created, so writing into a missing folder fails.
    EXPECT_FALSE(writeInternetShortcut(dir.file("missing-folder"), "x", "http://x/"));
}

TEST(InternetShortcut, AddressOfFilesWrittenElsewhere) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> address;
    };
    // Section and key names ignore letter case, blanks around the value are trimmed and quotes are
    // removed. Only a URL inside [InternetShortcut] counts, and the first of two wins. An empty
    // value gives "" rather than nullopt, which stands for a missing key. GBK and BOM-marked UTF-8
    // both come back as the same UTF-8.
    const Case cases[] = {
        {"the usual file", "[InternetShortcut]\r\nURL=https://a.example/\r\n", "https://a.example/"},
        {"Windows writes [DEFAULT] first",
         "[DEFAULT]\r\nBASEURL=https://base/\r\n[InternetShortcut]\r\nURL=https://b/\r\nIDList=\r\n",
         "https://b/"},
        {"names without letter case, LF lines, blanks", "[internetshortcut]\n  url = https://c/  \n",
         "https://c/"},
        {"quoted value", "[InternetShortcut]\r\nURL=\"https://d/\"\r\n", "https://d/"},
        {"URL of another section only", "[Other]\r\nURL=https://e/\r\n[InternetShortcut]\r\nIconIndex=0\r\n",
         std::nullopt},
        {"no URL= at all", "[InternetShortcut]\r\nIconIndex=0\r\n", std::nullopt},
        {"no section", "URL=https://f/\r\n", std::nullopt},
        {"empty value", "[InternetShortcut]\r\nURL=\r\n", ""},
        {"first of two", "[InternetShortcut]\r\nURL=https://g/\r\nURL=https://h/", "https://g/"},
        {"GBK text", utf8ToGbk("[InternetShortcut]\r\nURL=http://例子.中国/页面\r\n"),
         "http://例子.中国/页面"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[InternetShortcut]\r\nURL=http://例子.中国/\r\n",
         "http://例子.中国/"},
        {"empty file", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressInInternetShortcut(c.bytes), c.address) << c.what;
}

TEST(InternetShortcut, ImportSkipsFilesWithoutNameOrAddress) {
    TempDir dir;
    writeAll(dir.file("无地址.url"), "[InternetShortcut]\r\nIconIndex=0\r\n");
    // Unlike addressInInternetShortcut, reading a whole file refuses an address that is blank
    // after trimming.
    writeAll(dir.file("空地址.url"), "[InternetShortcut]\r\nURL=   \r\n");
    writeAll(dir.file("   .url"), "[InternetShortcut]\r\nURL=http://a/\r\n");
    writeAll(dir.file("相对.url"), "[InternetShortcut]\r\nURL=docs/index.html\r\n");
    // 100 × 1024 = 102400 bytes of 'x', which is refused.
    writeAll(dir.file("大.url"), std::string(100 * 1024, 'x'));
    EXPECT_FALSE(readInternetShortcut(dir.file("无地址.url")));
    EXPECT_FALSE(readInternetShortcut(dir.file("空地址.url")));
    EXPECT_FALSE(readInternetShortcut(dir.file("   .url")));
    EXPECT_FALSE(readInternetShortcut(dir.file("大.url"))) << "not a shortcut file";
    EXPECT_FALSE(readInternetShortcut(dir.file("不存在.url")));
    // A relative address is imported as it is; opening it is refused (classifyAddress).
    EXPECT_EQ(readInternetShortcut(dir.file("相对.url"))->address, "docs/index.html");
}

TEST(InternetShortcut, NamesOfFiles) {
    EXPECT_EQ(nameOfShortcutFile("/x/y/新闻.url"), "新闻");
    // The extension is matched without letter case, and only the final ".URL" is removed.
    EXPECT_EQ(nameOfShortcutFile("/x/a.b.URL"), "a.b") << "only the last extension";
    EXPECT_EQ(nameOfShortcutFile("/x/  空格  .url"), "空格");
    const std::string longName(120, 'n');
    // 120 letters are cut to the first 100.
    EXPECT_EQ(nameOfShortcutFile("/x/" + longName + ".url"), std::string(100, 'n'));
    std::string chinese;
    for (int i = 0; i < 120; ++i)
        chinese += "字";
    // Each 字 is 3 bytes in UTF-8, so 100 characters give 300 bytes.
    EXPECT_EQ(nameOfShortcutFile("/x/" + chinese + ".url").size(), 300u) << "100 characters, not bytes";

    const std::pair<std::string, std::string> exported[] = {
        {"新闻", "新闻.url"}, {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.url"},
        {"..", "_.url"},      {" . ", "_.url"},
        {"", "_.url"},        {"tab\there", "tab_here.url"},
    };
    for (const auto& [name, file] : exported)
        EXPECT_EQ(shortcutFileName(name), file) << name;
    // 240 characters are 720 bytes. The result, ".url" included, stays within 255 bytes and is not
    // cut inside a character.
    const std::string cut = shortcutFileName(chinese + chinese);
    EXPECT_LE(cut.size(), 255u);
    EXPECT_TRUE(isValidUtf8(cut)) << "cut between characters";
    EXPECT_TRUE(cut.ends_with(".url"));
}

// The folder itself and two levels below it are searched, so 三/too-deep.url is not found. The
// .hidden folder and non-.url files are skipped, the extension ignores letter case, and the loop
// symlink adds nothing. The result is sorted.
TEST(InternetShortcut, CollectingSearchesTwoLevelsBelowTheFolder) {
    TempDir dir;
    const auto touch = [&](const std::string& relative) {
        fs::create_directories(fs::path(dir.file(relative)).parent_path());
        writeAll(dir.file(relative), "[InternetShortcut]\r\nURL=http://x/\r\n");
    };
    touch("a.url");
    touch("b.URL");
    touch("c.txt");
    touch("一/d.url");
    touch("一/二/e.Url");
    touch("一/二/三/too-deep.url");
    touch(".hidden/f.url");
    touch("二/g.url");
    fs::create_directory_symlink(dir.path(), dir.file("一/loop"));

    std::vector<std::string> expected;
    for (const char* f : {"a.url", "b.URL", "一/d.url", "一/二/e.Url", "二/g.url"})
        expected.push_back(dir.file(f));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(collectInternetShortcuts(dir.path()), expected);
    // Depth 0 searches only the folder itself: a.url and b.URL.
    EXPECT_EQ(collectInternetShortcuts(dir.path(), 0).size(), 2u);
    EXPECT_TRUE(collectInternetShortcuts(dir.file("不存在")).empty());
}

TEST(InternetShortcut, HowAddressesAreOpened) {
    using K = AddressKind;
    struct Case {
        const char* address;
        AddressKind kind;
        const char* url;
    };
    const Case cases[] = {
        {"https://www.example.com/a?b", K::Web, "https://www.example.com/a?b"},
        {"  HTTP://Example.com  ", K::Web, "HTTP://Example.com"},
        {"ftp://ftp.example.org/pub", K::Web, "ftp://ftp.example.org/pub"},
        {"www.sina.com.cn", K::HostOnly, "http://www.sina.com.cn"},
        {"example.com/path?q=1", K::HostOnly, "http://example.com/path?q=1"},
        {"localhost:8080/app", K::HostOnly, "http://localhost:8080/app"},
        {"mailto:someone@example.com", K::Mail, "mailto:someone@example.com"},
        {"file:///etc/passwd", K::LocalFile, "file:///etc/passwd"},
        {"/home/user/a.html", K::LocalFile, "file:///home/user/a.html"},
        {"javascript:alert(document.cookie)", K::Script, "javascript:alert(document.cookie)"},
        {"JavaScript:void(0)", K::Script, "JavaScript:void(0)"},
        {"data:text/html,<b>x</b>", K::Script, "data:text/html,<b>x</b>"},
        {"vbscript:msgbox", K::Script, "vbscript:msgbox"},
        {"steam://run/10", K::OtherScheme, "steam://run/10"},
        {"docs/index.html", K::NotOpenable, ""},
        {"../a.htm", K::NotOpenable, ""},
        {"C:\\Program Files\\a.exe", K::NotOpenable, ""},
        {"\\\\server\\share", K::NotOpenable, ""},
        {"   ", K::Empty, ""},
    };
    for (const Case& c : cases) {
        const AddressOpening opening = classifyAddress(c.address);
        EXPECT_EQ(opening.kind, c.kind) << c.address;
        EXPECT_EQ(opening.url, c.url) << c.address;
        // Confirmation is required exactly for local files, scripts and unknown schemes.
        const bool asks = c.kind == K::LocalFile || c.kind == K::Script || c.kind == K::OtherScheme;
        EXPECT_EQ(opening.askFirst(), asks) << c.address;
    }
}

} // namespace
