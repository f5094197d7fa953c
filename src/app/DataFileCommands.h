#pragma once
// The panel's maintenance commands on the data file, with all their messages: backup,
// restore (and the reload that follows it) and compaction. The file work itself is in
// data/DataFile.h; these functions hold the order of steps and the texts.

#include <QString>

namespace bramblet {

struct ShellContext;
struct LocalDateTime;

/// "bramblet-" + year + month + day + ".bbk" (month and day with two digits).
QString defaultBackupName(const LocalDateTime& today);
/// The chosen backup name, with ".bbk" appended unless it already ends in "bbk".
QString withBackupExtension(const QString& chosen);

void backupDatabase(ShellContext& ctx);
void restoreDatabase(ShellContext& ctx);
void compactDatabase(ShellContext& ctx);

/// Reopens the data file as it is (after a refused restore or a compaction). The
/// stored design does not examine the result; it is returned for tests and logs.
bool reopenCurrent(ShellContext& ctx);

/// After a restored file is in place: stop the pop-up, drop hotkeys and marks, reopen,
/// reload the settings, drop the alarms, confirm, run the reminder pass. A file that
/// does not open puts the previous data file back and ends the program.
void reopenAfterRestore(ShellContext& ctx, const QString& chosen);

} // namespace bramblet
