// Timings of the favourites with many addresses: importing 50 000 browser bookmarks (read
// from a Chromium Bookmarks file and from a Firefox places.sqlite, then written into the
// favourites in one transaction), and the window 收藏夹 (offscreen) over 10 000 addresses:
// opening it and selecting a group. Median of several runs, in milliseconds; the goals are
// under 5 s for the imports, under 200 ms for opening and for a selection.
// Run: build/bench/favourites_bench [runs]

#include "BenchTiming.h"
#include "data/DataFile.h"
#include "modules/favourites/BrowserBookmarks.h"
#include "modules/favourites/FavouritesExchange.h"
#include "modules/favourites/FavouritesWindow.h"
#include "support/DataFixtures.h"
#include "support/ModuleFixture.h"
#include "support/TempDir.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

using namespace bramblet;
using bench::medianTiming;
using bench::Timing;

namespace {

constexpr int kBookmarks = 50000;
constexpr int kFolders = 500;

void writeChromiumFile(const std::string& path, int bookmarks = kBookmarks, int folders = kFolders) {
    std::string json = R"({"roots":{"bookmark_bar":{"type":"folder","name":"Bookmarks bar","children":[)";
    for (int f = 0; f < folders; ++f) {
        json += (f ? "," : "") + std::string(R"({"type":"folder","name":"文件夹)") + std::to_string(f) +
                R"(","children":[)";
        for (int b = 0; b < bookmarks / folders; ++b)
            json += (b ? "," : "") + std::string(R"({"type":"url","name":"一个常见长度的网页标题 )") +
                    std::to_string(b) + R"(","url":"https://www.example.com/section/)" + std::to_string(f) +
                    "/page-" + std::to_string(b) + R"(.html"})";
        json += "]}";
    }
    json += R"(]},"other":{"type":"folder","children":[]}},"version":1})";
    test::writeAll(path, json);
}

bool writeFirefoxFile(const std::string& fixture, const std::string& path) {
    std::filesystem::copy_file(fixture, path, std::filesystem::copy_options::overwrite_existing);
    Database db;
    Database::OpenOptions options;
    options.scrambled = false;
    if (!db.open(path, options))
        return false;
    Transaction tx(db);
    std::int64_t id = 1000;
    for (int f = 0; f < kFolders; ++f) {
        const std::int64_t folder = ++id;
        db.execute(
            "insert into moz_bookmarks(id,type,parent,position,title,guid) values (?,2,3,?,?,?)",
            {folder, std::int64_t{f + 10}, "文件夹" + std::to_string(f), "fo" + std::to_string(folder)});
        for (int b = 0; b < kBookmarks / kFolders; ++b) {
            const std::int64_t place = ++id;
            db.execute("insert into moz_places(id,url,title,guid) values (?,?,?,?)",
                       {place,
                        "https://www.example.com/section/" + std::to_string(f) + "/page-" + std::to_string(b),
                        "一个常见长度的网页标题 " + std::to_string(b), "pl" + std::to_string(place)});
            db.execute(
                "insert into moz_bookmarks(id,type,fk,parent,position,title,guid) values (?,1,?,?,?,?,?)",
                {place, place, folder, std::int64_t{b}, "一个常见长度的网页标题 " + std::to_string(b),
                 "bm" + std::to_string(place)});
        }
    }
    return tx.commit();
}

} // namespace

/// The window over 10 000 addresses in 100 groups, as a user would open it from the panel.
void timeTheWindow(int runs, const std::string& bookmarksFile) {
    test::ModuleFixture fx;
    Favourites(fx.ctx.db).seed();
    writeChromiumFile(bookmarksFile, 10000, 100);
    const auto read = readChromiumBookmarks(bookmarksFile);
    const int imported = FavouritesExchange(fx.ctx.db).importBookmarks(read.bookmarks).imported;
    std::unique_ptr<FavouritesWindow> window;
    const Timing open = medianTiming(
        runs, [&] { window.reset(); },
        [&] {
            window = std::make_unique<FavouritesWindow>(fx.ctx);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->show();
            QApplication::processEvents();
        });
    std::printf("window 收藏夹 over %d addresses: open %.1f ms (CPU %.1f ms)\n", imported, open.wallMs,
                open.cpuMs);
    // A group chosen, then one of its addresses (the group opens and the details show); the
    // groups by the names the import gave them (the folders' paths).
    std::vector<QString> groups;
    for (std::size_t i = 0; i < read.bookmarks.size(); i += 100)
        groups.push_back(QString::fromStdString(read.bookmarks[i].group));
    int next = 0;
    int found = 0;
    const Timing group = medianTiming(runs, {}, [&] {
        found += window->selectNode(groups[next++ % groups.size()]) ? 1 : 0;
        QApplication::processEvents();
    });
    std::printf("  selecting a group of 100 addresses: %.1f ms (CPU %.1f ms)\n", group.wallMs, group.cpuMs);
    const Timing address = medianTiming(runs, {}, [&] {
        found +=
            window->selectNode(groups[next++ % groups.size()], QStringLiteral("一个常见长度的网页标题 7"))
                ? 1
                : 0;
        QApplication::processEvents();
    });
    if (found != 2 * runs)
        std::printf("  (only %d of %d selections found their node)\n", found, 2 * runs);
    std::printf("  opening a group and selecting an address in it: %.1f ms (CPU %.1f ms)\n", address.wallMs,
                address.cpuMs);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::TempDir dir;
    writeChromiumFile(dir.file("Bookmarks"));
    if (!writeFirefoxFile(BRAMBLET_SOURCE_DIR "/tests/modules/favourites/fixtures/places.sqlite",
                          dir.file("places.sqlite"))) {
        std::fprintf(stderr, "could not build the places file\n");
        return 1;
    }

    int round = 0;
    std::unique_ptr<Database> db;
    const auto freshFile = [&] {
        db = std::make_unique<Database>();
        test::openNewDataFile(dir.file("home" + std::to_string(++round)), *db);
        Favourites(*db).seed();
    };
    int imported = 0;
    const Timing chromium = medianTiming(runs, freshFile, [&] {
        const auto read = readChromiumBookmarks(dir.file("Bookmarks"));
        imported = FavouritesExchange(*db).importBookmarks(read.bookmarks).imported;
    });
    std::printf(
        "Chromium Bookmarks, %d bookmarks in %d folders: read + import %.0f ms (CPU %.0f ms, %d imported)\n",
        kBookmarks, kFolders, chromium.wallMs, chromium.cpuMs, imported);
    const Timing chromiumRead = medianTiming(runs, {}, [&] { readChromiumBookmarks(dir.file("Bookmarks")); });
    std::printf("  of which reading the JSON file: %.0f ms (CPU %.0f ms)\n", chromiumRead.wallMs,
                chromiumRead.cpuMs);

    const Timing firefox = medianTiming(runs, freshFile, [&] {
        const auto read = readFirefoxBookmarks(dir.file("places.sqlite"), dir.path());
        imported = FavouritesExchange(*db).importBookmarks(read.bookmarks).imported;
    });
    std::printf(
        "Firefox places.sqlite (%.1f MB): read from a copy + import %.0f ms (CPU %.0f ms, %d imported)\n",
        std::filesystem::file_size(dir.file("places.sqlite")) / 1048576.0, firefox.wallMs, firefox.cpuMs,
        imported);
    const Timing firefoxRead =
        medianTiming(runs, {}, [&] { readFirefoxBookmarks(dir.file("places.sqlite"), dir.path()); });
    std::printf("  of which copying and reading places.sqlite: %.0f ms (CPU %.0f ms)\n", firefoxRead.wallMs,
                firefoxRead.cpuMs);
    timeTheWindow(runs, dir.file("Bookmarks-10000"));
    return 0;
}
