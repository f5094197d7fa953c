/*
 * Makes a throwaway copy of a browser's SQLite file and opens it. The constructor checks the
 * source, makes a private folder, copies the main file and then any -wal and -journal files beside
 * it, and opens the copy as a plain, unscrambled database. It sets the status to Open only when
 * every step has succeeded; an early return leaves it Unreadable, with the reason in the detail.
 * The destructor closes the database before deleting the folder, and statusOfLastError maps the
 * engine's last error code on the copy to a status.
 */
#include "modules/favourites/BrowserDatabaseCopy.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>

namespace bramblet {
namespace {

namespace fs = std::filesystem;

// A missing companion file counts as success, since a browser that is not running may leave no
// -wal or -journal file; only a failed copy of a file that exists returns false, with the reason
// in error.
bool copyIfPresent(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    if (!fs::exists(from, ec))
        return true;
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
        error = ec.message();
        return false;
    }
    return true;
}

} // namespace

BrowserDatabaseCopy::BrowserDatabaseCopy(const std::string& file, const std::string& tempDir) {
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        m_status = Status::Missing;
        return;
    }
    std::string pattern =
        (fs::path(tempDir.empty() ? fs::temp_directory_path().string() : tempDir) / "bramblet-browser-XXXXXX")
            .string();
    if (!::mkdtemp(pattern.data())) { // mode 0700: history and bookmarks are private
        m_detail = "临时文件夹无法建立";
        return;
    }
    // Stored only once the folder exists, so the destructor removes nothing it did not create.
    m_folder = pattern;
    const fs::path copy = fs::path(m_folder) / fs::path(file).filename();
    if (!fs::copy_file(file, copy, ec)) {
        m_detail = ec.message();
        return;
    }
    if (!copyIfPresent(file + "-wal", copy.string() + "-wal", m_detail) ||
        !copyIfPresent(file + "-journal", copy.string() + "-journal", m_detail))
        return;
    Database::OpenOptions options;
    options.scrambled = false;
    if (!m_db.open(copy.string(), options)) {
        m_status = Status::Corrupt;
        m_detail = m_db.lastError();
        return;
    }
    m_status = Status::Open;
}

BrowserDatabaseCopy::~BrowserDatabaseCopy() {
    m_db.close();
    std::error_code ec;
    if (!m_folder.empty())
        fs::remove_all(m_folder, ec);
}

BrowserDatabaseCopy::Status BrowserDatabaseCopy::statusOfLastError() {
    m_detail = m_db.lastError();
    switch (m_db.handle() ? sqlite3_errcode(m_db.handle()) : SQLITE_ERROR) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Status::Corrupt;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Status::Locked;
    default:
        return Status::Unreadable;
    }
}

} // namespace bramblet
