// Capturing the page open in a browser: which windows are browsers, the title shortening,
// finding the profile of a window, and the address from the browser's history (Firefox's
// places.sqlite from the fixture, Chromium's History with its urls table).

#include "data/Database.h"
#include "modules/favourites/PageCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bramblet;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

namespace fs = std::filesystem;

// Tests that decide which windows are browsers, shorten their titles to the page name, find the
// history database of a window's profile, and capture the first window whose title matches a visit
// in that history. The fixture builds a fake home, temp and proc tree inside a TempDir and hands
// these paths over as a CaptureEnvironment, so each lookup reads only files the test made.
// kFixtures is the source-tree folder holding the places.sqlite that every Firefox profile here
// starts from.
const std::string kFixtures = BRAMBLET_SOURCE_DIR "/tests/modules/favourites/fixtures/";

TEST(PageCapture, BrowserWindowsAndTheirPageTitles) {
    struct Case {
        DesktopWindow window;
        BrowserFamily family;
        const char* title;
    };
    // Only the last browser suffix is cut, after either an em dash or a hyphen. A title that is
    // only the suffix is kept whole, and " — Mozilla Firefox" leaves an empty title. The xterm
    // case shows that the window's names decide the family, not the title.
    const Case cases[] = {
        {{"Navigator", "firefox-esr", "测试页面 - 新闻 — Mozilla Firefox"},
         BrowserFamily::Firefox,
         "测试页面 - 新闻"},
        {{"Navigator", "firefox", "A — B — Mozilla Firefox"}, BrowserFamily::Firefox, "A — B"},
        {{"Navigator", "Firefox", "Old style - Mozilla Firefox"}, BrowserFamily::Firefox, "Old style"},
        {{"chromium", "Chromium", "第二页 Second - Chromium"}, BrowserFamily::Chromium, "第二页 Second"},
        {{"chromium (/tmp/p)", "Chromium", "x - y - Chromium"}, BrowserFamily::Chromium, "x - y"},
        {{"google-chrome", "Google-chrome", "新闻 - Google Chrome"}, BrowserFamily::Chromium, "新闻"},
        {{"Navigator", "firefox-esr", "Mozilla Firefox"}, BrowserFamily::Firefox, "Mozilla Firefox"},
        {{"Navigator", "firefox-esr", " — Mozilla Firefox"}, BrowserFamily::Firefox, ""},
        {{"xterm", "XTerm", "bash - Chromium"}, BrowserFamily::None, ""},
        {{"bramblet", "bramblet", "收藏夹"}, BrowserFamily::None, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(browserOfWindow(c.window), c.family) << c.window.title;
        EXPECT_EQ(pageTitleOfWindow(c.window), c.title) << c.window.title;
    }
}

// SetUp runs before each test. dir is declared before env, so the TempDir already exists when env
// is filled with paths inside it.
class PageCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.home = dir.file("home");
        env.tempDir = dir.file("tmp");
        // procRoot stands in for the process tree, so the lock's process number and the cmdline
        // below are read from files under dir.
        env.procRoot = dir.file("proc");
        // Only tmp is created here; home and proc get their folders as files are written into
        // them, and the capture's copies later go into tmp.
        fs::create_directories(env.tempDir);
        // Firefox: two profiles; the one of process 4242 is not the default one.
        make(".mozilla/firefox/profiles.ini",
             "[Profile0]\nName=default\nIsRelative=1\nPath=a.default\nDefault=1\n\n"
             "[Profile1]\nName=work\nIsRelative=1\nPath=b.work\n");
        for (const char* p : {"a.default", "b.work"}) {
            fs::create_directories(home(".mozilla/firefox/") + p);
            fs::copy_file(kFixtures + "places.sqlite", home(".mozilla/firefox/") + p + "/places.sqlite");
            visit(home(".mozilla/firefox/") + p + "/places.sqlite", std::string("https://") + p + ".example/",
                  "同一个标题", 100);
        }
        // An older visit with the same title at time 50, so a title lookup in b.work must prefer
        // the latest visit.
        visit(home(".mozilla/firefox/b.work/places.sqlite"), "https://older.example/", "同一个标题", 50);
        // The lock's target ends in +4242, which ties b.work to process 4242; other processes fall
        // back to the Default=1 profile.
        fs::create_symlink("127.0.0.1:+4242", home(".mozilla/firefox/b.work/lock"));
        // Chromium: the profile used last is "Profile 1".
        make(".config/chromium/Local State", R"({"profile":{"last_used":"Profile 1"}})");
        chromiumHistory(home(".config/chromium/Profile 1/History"), "https://chromium.example/",
                        "新闻 & 评论");
        // A History outside the home, reached only when a window names that folder in parentheses.
        chromiumHistory(dir.file("elsewhere/Default/History"), "https://elsewhere.example/", "另一处");
    }
    std::string home(const std::string& relative) { return env.home + "/" + relative; }
    void make(const std::string& relative, const std::string& content) {
        fs::create_directories(fs::path(home(relative)).parent_path());
        writeAll(home(relative), content);
    }
    static void visit(const std::string& places, const std::string& url, const std::string& title, int when) {
        Database db;
        Database::OpenOptions options;
        options.scrambled = false;
        ASSERT_TRUE(db.open(places, options));
        ASSERT_TRUE(db.execute("insert into moz_places(url,title,last_visit_date,guid) values (?,?,?,?)",
                               {url, title, std::int64_t{when}, url.substr(8, 12)}));
    }
    // Unlike visit, this creates the database and the urls table itself, then adds one row with a
    // fixed last_visit_time.
    static void chromiumHistory(const std::string& file, const std::string& url, const std::string& title) {
        fs::create_directories(fs::path(file).parent_path());
        Database db;
        Database::OpenOptions options;
        options.scrambled = false;
        options.create = true;
        ASSERT_TRUE(db.open(file, options));
        ASSERT_TRUE(
            db.execute("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title "
                       "LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 "
                       "NOT NULL,last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL)"));
        ASSERT_TRUE(db.execute("insert into urls(url,title,last_visit_time) values (?,?,13441660501421700)",
                               {url, title}));
    }
    TempDir dir;
    CaptureEnvironment env;
};

TEST_F(PageCaptureTest, TheProfileOfAWindow) {
    const auto firefox = [](long pid) {
        return DesktopWindow{"Navigator", "firefox-esr", "x — Mozilla Firefox", pid};
    };
    EXPECT_EQ(historyFileOfWindow(firefox(4242), env), home(".mozilla/firefox/b.work/places.sqlite"))
        << "by its lock";
    // Process 7 matches no lock, so the default profile a.default is chosen.
    EXPECT_EQ(historyFileOfWindow(firefox(7), env), home(".mozilla/firefox/a.default/places.sqlite"))
        << "the default";
    // A profile given on the command line.
    fs::create_directories(dir.file("custom"));
    fs::copy_file(kFixtures + "places.sqlite", dir.file("custom/places.sqlite"));
    fs::create_directories(dir.file("proc/99"));
    // The length 22 keeps the two embedded NULs: "firefox-esr" (11) + NUL + "--profile" (9) + NUL.
    writeAll(dir.file("proc/99/cmdline"),
             std::string("firefox-esr\0--profile\0", 22) + dir.file("custom") + '\0');
    EXPECT_EQ(historyFileOfWindow(firefox(99), env), dir.file("custom/places.sqlite"));

    EXPECT_EQ(historyFileOfWindow({"chromium", "Chromium", "x - Chromium"}, env),
              home(".config/chromium/Profile 1/History"));
    // The parenthesised folder replaces the home's Chromium folder, giving its Default/History.
    EXPECT_EQ(
        historyFileOfWindow({"chromium (" + dir.file("elsewhere") + ")", "Chromium", "x - Chromium"}, env),
        dir.file("elsewhere/Default/History"));
    // Nothing for this browser was set up in the fake home, so no history file is found.
    EXPECT_FALSE(historyFileOfWindow({"google-chrome", "Google-chrome", "x - Google Chrome"}, env));
    EXPECT_FALSE(historyFileOfWindow({"xterm", "XTerm", "x"}, env));
}

TEST_F(PageCaptureTest, TheFirstBrowserWindowWhosePageIsInItsHistory) {
    const DesktopWindow terminal{"xterm", "XTerm", "同一个标题 - Chromium"};
    const DesktopWindow unknownPage{"chromium", "Chromium", "没访问过 - Chromium"};
    const DesktopWindow work{"Navigator", "firefox-esr", "同一个标题 — Mozilla Firefox", 4242};
    const DesktopWindow chromium{"chromium", "Chromium", "新闻 & 评论 - Chromium"};

    // terminal is not a browser, and unknownPage's title has no visit in the Chromium history, so
    // work is the first match and chromium is never reached.
    auto page = captureBrowserPage({terminal, unknownPage, work, chromium}, env);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->name, "同一个标题");
    EXPECT_EQ(page->address, "https://b.work.example/")
        << "the latest visit with that title, in that profile";
    page = captureBrowserPage({chromium, work}, env);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->address, "https://chromium.example/");
    // The histories are read from copies made in tempDir, and after each capture the folder is
    // empty again.
    EXPECT_TRUE(fs::is_empty(env.tempDir)) << "the copies are gone";

    EXPECT_FALSE(captureBrowserPage({terminal}, env));
    EXPECT_FALSE(captureBrowserPage({}, env));
    // At most fifteen browser windows are examined.
    std::vector<DesktopWindow> many(15, unknownPage);
    many.push_back(chromium);
    // The matching window is 16th, past the limit; after one erase it is 15th and is found.
    EXPECT_FALSE(captureBrowserPage(many, env));
    many.erase(many.begin());
    EXPECT_TRUE(captureBrowserPage(many, env));
}

} // namespace
