// Timings of the favourites with many addresses: importing 50 000 browser bookmarks (read
// from a Chromium Bookmarks file and from a Firefox places.sqlite, then written into the
// favourites in one transaction). Median of several runs, in milliseconds; the goal is
// under 5 s for the imports. Run: build/bench/favourites_bench [runs]

#include "BenchTiming.h"
#include "data/DataFile.h"
#include "modules/favourites/BrowserBookmarks.h"
#include "modules/favourites/FavouritesExchange.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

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

void writeChromiumFile(const std::string& path) {
    std::string json = R"({"roots":{"bookmark_bar":{"type":"folder","name":"Bookmarks bar","children":[)";
    for (int f = 0; f < kFolders; ++f) {
        json += (f ? "," : "") + std::string(R"({"type":"folder","name":"文件夹)") + std::to_string(f) +
                R"(","children":[)";
        for (int b = 0; b < kBookmarks / kFolders; ++b)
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

int main(int argc, char** argv) {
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
    return 0;
}
