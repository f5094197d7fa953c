#include "data/DataFile.h"

#include "data/Schema.h"
#include "data/ScrambleVfs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace bramblet {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTempSuffix = ".tmp";

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Opens a file the user chose without any chance of changing it: read-only, and through
// the scrambling layer only when it is not plain.
bool openForReading(Database& db, const std::string& path) {
    Database::OpenOptions options;
    options.readOnly = true;
    options.scrambled = !hasSqliteSignature(path);
    return db.open(path, options);
}

bool integrityOk(Database& db, const char* pragma) {
    RecordSet rs = db.query(pragma);
    rs.moveFirst();
    return rs.isOpen() && rs.rowCount() == 1 && rs.readField(1).text() == "ok";
}

// Copies every page of `source` into a new database file at `target`, through the
// scrambling layer.
bool copyPages(sqlite3* source, const std::string& target) {
    Database dest;
    Database::OpenOptions options;
    options.create = true;
    // The copy is thrown away on any failure, so it needs no journal (and a killed copy
    // leaves no journal file beside the user's chosen target).
    if (!dest.open(target, options) || !dest.execute("PRAGMA journal_mode=OFF"))
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(dest.handle(), "main", source, "main");
    if (!backup)
        return false;
    // One step copies everything under a single read lock: a consistent snapshot.
    const int rc = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE && finish == SQLITE_OK;
}

// The checks a freshly written copy must pass before it may replace anything.
bool copyChecksOut(const std::string& path) {
    Database check;
    Database::OpenOptions options;
    options.readOnly = true;
    return check.open(path, options) && verifyBrambletDatabase(check, false) &&
           integrityOk(check, "PRAGMA integrity_check");
}

} // namespace

HomePaths HomePaths::at(const std::string& home) {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/')
        h.pop_back();
    return {h, h + "/Data", h + "/Data/bramblet.db", h + "/Temp"};
}

std::string resolveHomeDirectory(const std::optional<std::string>& commandLineHome) {
    std::string home;
    if (commandLineHome && !commandLineHome->empty()) {
        home = *commandLineHome;
    } else if (const char* env = std::getenv("BRAMBLET_HOME"); env && *env) {
        home = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        home = std::string(xdg) + "/bramblet";
    } else {
        const char* user = std::getenv("HOME");
        home = std::string(user && *user ? user : ".") + "/.local/share/bramblet";
    }
    std::error_code ec;
    const fs::path absolute = fs::absolute(home, ec);
    return ec ? home : absolute.lexically_normal().string();
}

bool createDataFile(const HomePaths& paths) {
    std::error_code ec;
    fs::create_directories(paths.dataDir, ec);
    fs::create_directories(paths.tempDir, ec); // optional; the data file does not need it
    const auto temp = makeTemporaryBeside(paths.dataFile);
    if (!temp)
        return false;
    bool ok = false;
    {
        Database db;
        ok = db.open(*temp) && createSchema(db);
    }
    ok = ok && replaceFile(*temp, paths.dataFile);
    if (!ok)
        std::remove(temp->c_str());
    return ok;
}

bool verifyBrambletDatabase(Database& db, bool checkPages) {
    RecordSet id = db.query("PRAGMA application_id");
    id.moveFirst();
    if (!id.isOpen() || id.readField(1).toInt() != kBrambletApplicationId)
        return false;
    if (!hasFullSchema(db))
        return false;
    RecordSet row = db.query("select ID from 设置 where ID= 1");
    if (row.rowCount() != 1)
        return false;
    return !checkPages || integrityOk(db, "PRAGMA quick_check");
}

bool openDataFile(Database& db, const std::string& dataFile) {
    if (!db.open(dataFile))
        return false;
    // A file we may not write to would fail on the first change; refuse it up front.
    if (db.isReadOnly() || !verifyBrambletDatabase(db, true)) {
        db.close();
        return false;
    }
    return true;
}

void removeStaleTemporaryFiles(const HomePaths& paths) {
    std::error_code ec;
    const std::string prefix = fs::path(paths.dataFile).filename().string() + ".";
    for (const auto& entry : fs::directory_iterator(paths.dataDir, ec)) {
        const std::string name = entry.path().filename().string();
        // The temporary files and the journals SQLite keeps beside them.
        const bool ours =
            name.starts_with(prefix) &&
            (name.ends_with(kTempSuffix) || name.ends_with(std::string(kTempSuffix) + "-journal") ||
             name.ends_with(std::string(kTempSuffix) + "-wal"));
        if (ours)
            fs::remove(entry.path(), ec);
    }
}

std::optional<std::string> makeTemporaryBeside(const std::string& target) {
    std::string pattern = target + ".XXXXXX" + kTempSuffix;
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::string_view(kTempSuffix).size()));
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    return pattern;
}

bool replaceFile(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    syncFolder(folderOf(to));
    return true;
}

namespace {

// The process's file-creation mask, as the kernel reports it; flipping it with umask() to read
// it would change it for every thread for a moment.
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

} // namespace

bool publishTemporaryFile(const std::string& temp, const std::string& target) {
    const bool ok = ::chmod(temp.c_str(), 0666 & ~currentUmask()) == 0 && replaceFile(temp, target);
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    const auto temp = makeTemporaryBeside(path);
    if (!temp)
        return false;
    bool written = false;
    {
        std::ofstream out(*temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        written = out.good();
    }
    if (!written) {
        std::remove(temp->c_str());
        return false;
    }
    return publishTemporaryFile(*temp, path);
}

bool backupTo(Database& db, const std::string& target) {
    if (!db.isOpen())
        return false;
    const auto temp = makeTemporaryBeside(target);
    if (!temp)
        return false;
    const bool ok = copyPages(db.handle(), *temp) && copyChecksOut(*temp) && replaceFile(*temp, target);
    if (!ok)
        std::remove(temp->c_str());
    return ok;
}

BackupCheck checkBackupFile(const std::string& path) {
    {
        std::ifstream file(path, std::ios::binary);
        if (!file || fs::is_directory(path))
            return BackupCheck::Unreadable;
        char first[4] = {};
        file.read(first, sizeof first);
        if (file.bad())
            return BackupCheck::Unreadable;
        // Files of the older pack layout (first integer 2) are not supported: they are
        // refused below like any other file that is not a data file.
    }
    Database db;
    if (!openForReading(db, path))
        return BackupCheck::NotBramblet;
    return verifyBrambletDatabase(db, false) && integrityOk(db, "PRAGMA integrity_check")
               ? BackupCheck::Ok
               : BackupCheck::NotBramblet;
}

std::string previousDataFile(const std::string& dataFile) {
    return dataFile + ".previous";
}

void discardPreviousDataFile(const std::string& dataFile) {
    std::remove(previousDataFile(dataFile).c_str());
}

bool putBackPreviousDataFile(const std::string& dataFile) {
    const std::string previous = previousDataFile(dataFile);
    return fs::exists(previous) && replaceFile(previous, dataFile);
}

bool installBackup(const std::string& chosen, const std::string& dataFile) {
    const auto temp = makeTemporaryBeside(dataFile);
    if (!temp)
        return false;
    bool ok = false;
    {
        Database source;
        ok = openForReading(source, chosen) && copyPages(source.handle(), *temp);
    }
    ok = ok && copyChecksOut(*temp);
    if (ok) {
        // Keep the old data file (a second name for the same file costs nothing) until
        // the restored one has opened.
        const std::string previous = previousDataFile(dataFile);
        std::remove(previous.c_str());
        ok = ::link(dataFile.c_str(), previous.c_str()) == 0 || !fs::exists(dataFile);
        ok = ok && replaceFile(*temp, dataFile);
    }
    if (!ok)
        std::remove(temp->c_str());
    return ok;
}

CompactResult compactDataFile(Database& db, const std::string& dataFile) {
    if (!db.isOpen())
        return CompactResult::CannotStart;
    const auto temp = makeTemporaryBeside(dataFile);
    if (!temp)
        return CompactResult::CannotStart;
    // VACUUM INTO writes through the connection's own file layer: the copy is scrambled.
    const bool rebuilt = db.execute("VACUUM INTO ?", {*temp}) && copyChecksOut(*temp);
    db.close();
    if (!rebuilt) {
        std::remove(temp->c_str());
        return CompactResult::EngineError;
    }
    if (!replaceFile(*temp, dataFile)) {
        std::remove(temp->c_str());
        return CompactResult::NotInPlace;
    }
    return CompactResult::Success;
}

} // namespace bramblet
