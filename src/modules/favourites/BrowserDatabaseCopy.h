#pragma once
// A browser's SQLite file (places.sqlite, History) opened from a private copy: the browser
// keeps the file locked while it runs, and we must never change it. The copy takes the
// -wal file (the latest changes of a running browser) and the -journal file (the undo of an
// unfinished change) along, so it opens as the browser last committed. The copy is removed
// when this object goes.

#include "data/Database.h"

#include <string>

namespace bramblet {

class BrowserDatabaseCopy {
public:
    enum class Status { Open, Missing, Unreadable, Corrupt, Locked };

    /// Copies `file` into a new private folder under `tempDir` (empty: the system's) and
    /// opens the copy.
    BrowserDatabaseCopy(const std::string& file, const std::string& tempDir);
    ~BrowserDatabaseCopy();
    BrowserDatabaseCopy(const BrowserDatabaseCopy&) = delete;
    BrowserDatabaseCopy& operator=(const BrowserDatabaseCopy&) = delete;

    Status status() const { return m_status; }
    bool isOpen() const { return m_status == Status::Open; }
    /// Why it is not open (the system's or the engine's words).
    const std::string& detail() const { return m_detail; }
    Database& db() { return m_db; }
    /// The status a failed statement on the copy stands for (damage, a lock, or other).
    Status statusOfLastError();

private:
    Status m_status = Status::Unreadable;
    std::string m_detail;
    std::string m_folder;
    Database m_db;
};

} // namespace bramblet
