#pragma once
// Data files for tests and benchmarks: notes added in one transaction, and the count of
// notes in a file that must still be sound.

#include "calendar/CalendarDate.h"
#include "calendar/CalendarMarks.h"
#include "data/DataFile.h"
#include "data/Database.h"

#include <string>

namespace bramblet::test {

/// A note on `day` (astronomical year) as the notes window stores it (记事年 the shown year),
/// for the tests of modules that read notes; its day joins `marks` when given.
inline bool addNote(Database& db, const calendar::CalendarDate& day, const std::string& text,
                    calendar::CalendarMarkLists* marks = nullptr) {
    const std::int64_t dayValue = calendar::dayValue(day);
    if (!db.execute("insert into 记事(日期值,记事年,记事月,记事日,内容) values (?,?,?,?,?)",
                    {dayValue, std::int64_t{calendar::shownYear(day.year)}, std::int64_t{day.month},
                     std::int64_t{day.day}, text}))
        return false;
    if (marks)
        marks->noteDays.push_back(dayValue);
    return true;
}

/// Appends `count` notes (日期值 from 738000 on) with the given title and a body of
/// `bodyBytes` bytes, in one transaction.
inline bool addNotes(Database& db, int count, const std::string& title, size_t bodyBytes = 300) {
    Transaction tx(db);
    for (int i = 0; i < count; ++i) {
        if (!db.execute("insert into 记事(日期值,记事年,记事月,记事日,标题,内容) values (?,?,?,?,?,?)",
                        {std::int64_t{738000 + i}, std::int64_t{2021 + i / 365}, std::int64_t{1},
                         std::int64_t{1}, title, std::string(bodyBytes, 'x')}))
            return false;
    }
    return tx.commit();
}

/// A new data file in `home`, made and opened as the program does it.
inline bool openNewDataFile(const std::string& home, Database& db) {
    const HomePaths paths = HomePaths::at(home);
    return createDataFile(paths) && openDataFile(db, paths.dataFile);
}

/// A new data file at `paths` holding `notes` notes.
inline bool seedDataFile(const HomePaths& paths, int notes, size_t bodyBytes = 300) {
    if (!createDataFile(paths))
        return false;
    Database db;
    return openDataFile(db, paths.dataFile) && addNotes(db, notes, "记事", bodyBytes);
}

/// The notes in a data file, or -1 when it does not open as a sound data file of ours
/// (every page checked). The file is opened read-only.
inline int soundNoteCount(const std::string& dataFile) {
    Database db;
    Database::OpenOptions options;
    options.readOnly = true;
    if (!db.open(dataFile, options) || !verifyBrambletDatabase(db, true))
        return -1;
    RecordSet rs = db.query("PRAGMA integrity_check");
    rs.moveFirst();
    if (rs.readField(1).text() != "ok")
        return -1;
    return static_cast<int>(db.query("select ID from 记事").rowCount());
}

} // namespace bramblet::test
