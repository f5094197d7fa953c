#pragma once
// The data file as a file: where it lives, its creation, the check that a file is ours,
// and the safe forms of backup, restore and compaction. Every file written here goes to
// a temporary file in the target's folder, is checked, then renamed over the target, so
// an interrupted operation leaves either the old file or the new one, never a mix.
// The messages belong to the windows; these functions only report what happened.

#include "data/Database.h"

#include <optional>
#include <string>
#include <string_view>

namespace bramblet {

/// The home directory and the files in it.
struct HomePaths {
    std::string home;     ///< no trailing "/"
    std::string dataDir;  ///< home + "/Data"
    std::string dataFile; ///< home + "/Data/bramblet.db"
    std::string tempDir;  ///< home + "/Temp"

    static HomePaths at(const std::string& home);
};

/// The home directory: `commandLineHome` (--home) when given, else $BRAMBLET_HOME, else
/// $XDG_DATA_HOME/bramblet, else ~/.local/share/bramblet. Made absolute.
std::string resolveHomeDirectory(const std::optional<std::string>& commandLineHome);

/// Creates dataDir and a new data file with the full schema and row ID 1 of 设置.
/// The file is built beside the target and renamed into place, so a failure leaves none.
bool createDataFile(const HomePaths& paths);

/// Checks that an open database is a data file of ours: our application id, every table
/// with its columns, row ID 1 of 设置, and (with `checkPages`) SQLite's quick check of
/// every page, which finds truncated and damaged files.
bool verifyBrambletDatabase(Database& db, bool checkPages);

/// Opens the data file for use: read-write through the scrambling layer, verified. On
/// failure the database is left closed.
bool openDataFile(Database& db, const std::string& dataFile);

/// Removes temporary files left in dataDir by an interrupted backup, restore or
/// compaction (only names this program makes).
void removeStaleTemporaryFiles(const HomePaths& paths);

/// Writes a consistent snapshot of the open database to `target` (scrambled like the data
/// file), replacing an existing file only once the snapshot is complete.
bool backupTo(Database& db, const std::string& target);

/// What a file chosen for a restore is.
enum class BackupCheck {
    Ok,          ///< a data file of ours (scrambled, or plain)
    Unreadable,  ///< cannot be opened or read
    NotBramblet, ///< readable, but not a data file of ours (or damaged)
};
/// Examines a chosen file read-only; the file is never changed.
BackupCheck checkBackupFile(const std::string& path);

/// Copies the chosen file into place as the data file: through a temporary file that is
/// checked before it replaces `dataFile`. The previous data file is kept as
/// previousDataFile(dataFile) until discardPreviousDataFile or putBackPreviousDataFile.
/// The database must be closed. On failure `dataFile` is untouched.
bool installBackup(const std::string& chosen, const std::string& dataFile);
std::string previousDataFile(const std::string& dataFile);
void discardPreviousDataFile(const std::string& dataFile);
/// Puts the kept previous data file back (a restored file that did not open).
bool putBackPreviousDataFile(const std::string& dataFile);

/// The outcome of a compaction, as the stored design numbers it.
enum class CompactResult {
    Success = 0,
    CannotStart = 1, ///< no open database, or no temporary file could be made
    EngineError = 2, ///< the rebuild failed, or the rebuilt file did not check out
    NotInPlace = 3,  ///< the rebuilt file could not replace the data file
};
/// Rebuilds the open database into a new temporary file, checks it, closes `db` and
/// renames the new file over `dataFile`. `db` is closed afterwards in every case but
/// CannotStart; the caller reopens it (reopenCurrent).
CompactResult compactDataFile(Database& db, const std::string& dataFile);

/// A new empty file beside `target` named target + ".<unique>.tmp" (owner-only
/// permissions); empty optional when the folder is missing or not writable.
std::optional<std::string> makeTemporaryBeside(const std::string& target);

/// Renames `from` over `to` and makes the rename durable (syncs the folder).
bool replaceFile(const std::string& from, const std::string& to);

/// Gives a temporary made by makeTemporaryBeside the mode a newly created file gets (0666 less
/// the process's umask, read without changing it) and renames it over `target`; the temporary is
/// removed when that fails. For files the user exports.
bool publishTemporaryFile(const std::string& temp, const std::string& target);
/// Writes `bytes` to `path` through a temporary beside it, published as above: `path` is either
/// the old file or the whole new one.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

} // namespace bramblet
