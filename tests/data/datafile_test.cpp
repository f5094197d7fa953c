// The data file as a file: creation, refusing files that are not ours, backup, restore
// and compaction, including every write or sync failing in turn (fault loops).

#include "data/DataFile.h"
#include "data/DataKeys.h"
#include "data/ScrambleVfs.h"
#include "support/DataFixtures.h"
#include "support/IoFaults.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace bramblet;
using bramblet::test::addNotes;
using bramblet::test::readAll;
using bramblet::test::soundNoteCount;
using bramblet::test::TempDir;
using bramblet::test::writeAll;
namespace fs = std::filesystem;

namespace {

// Counts only the direct entries of `folder` whose extension is exactly ".tmp", so a name ending
// in ".tmp-journal" is not counted; `fs::directory_iterator` throws if `folder` does not exist.
// The tests use it after each operation to require that no temporary copy was left behind.
int temporaryFilesIn(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().extension() == ".tmp";
    return count;
}

// Each test starts with a new data file created under `dir`/home, opened in `db` and holding the
// 40 notes that the later counts of 40 rely on. `dir` is declared first, so it is destroyed after
// `db`, and the database is closed before the folder goes away.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Setup has to run in this order: the file must exist before it can be opened, and it must
        // be open before notes can be added.
        paths = HomePaths::at(dir.path() + "/home");
        ASSERT_TRUE(createDataFile(paths));
        ASSERT_TRUE(openDataFile(db, paths.dataFile));
        ASSERT_TRUE(addNotes(db, 40, "old"));
    }
    TempDir dir;
    HomePaths paths;
    Database db;
};

// Checks the order of precedence. An explicit value wins and comes back unchanged, trailing slash
// included. Next comes `BRAMBLET_HOME`, then `XDG_DATA_HOME` with "/bramblet" added, then `HOME`
// with "/.local/share/bramblet" added. Each variable is unset before the next level is checked,
// because the environment is shared by the whole process.
TEST(HomeDirectory, CommandLineThenEnvironmentThenXdg) {
    ::setenv("BRAMBLET_HOME", "/tmp/from-env", 1);
    EXPECT_EQ(resolveHomeDirectory(std::string("/tmp/cli/")), "/tmp/cli/");
    EXPECT_EQ(resolveHomeDirectory(std::nullopt), "/tmp/from-env");
    ::unsetenv("BRAMBLET_HOME");
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(resolveHomeDirectory(std::nullopt), "/tmp/xdg/bramblet");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/tmp/user", 1);
    EXPECT_EQ(resolveHomeDirectory(std::nullopt), "/tmp/user/.local/share/bramblet");
    // A home given with a trailing slash still yields a single slash before "Data".
    EXPECT_EQ(HomePaths::at("/h/").dataFile, "/h/Data/bramblet.db");
}

TEST(CreateDataFile, FailsCleanlyWhereNothingCanBeWritten) {
    TempDir dir;
    writeAll(dir.file("afile"), "x");
    // A home below a regular file cannot be made, not even by root.
    EXPECT_FALSE(createDataFile(HomePaths::at(dir.file("afile") + "/home")));
    // Root ignores directory permission bits, so the read-only case is meaningful only for other
    // users.
    if (::geteuid() != 0) {
        fs::create_directories(dir.file("ro"));
        // Owner read and execute without write: the folder can be listed, but nothing can be
        // created in it.
        fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(createDataFile(HomePaths::at(dir.file("ro"))));
        // A failed creation must not leave a partly written data file behind.
        EXPECT_FALSE(fs::exists(dir.file("ro/Data/bramblet.db")));
    }
}

TEST_F(DataFileTest, FilesThatAreNotOursDoNotOpen) {
    // Closed first so that the data file's bytes can be read and overwritten by each case below.
    db.close();
    const std::string good = readAll(paths.dataFile);
    Database plainDb;
    // `scrambled = false` makes an ordinary database file with one table. It is valid in its own
    // right, but it is not a data file of ours.
    Database::OpenOptions plain;
    plain.create = true;
    plain.scrambled = false;
    ASSERT_TRUE(plainDb.open(dir.file("foreign.db"), plain));
    ASSERT_TRUE(plainDb.execute("create table t(x)"));
    plainDb.close();
    std::string flipped = good;
    // Bytes are changed every 97 bytes starting at offset 4096, so the first 4096 bytes stay as
    // they were. For a good file of 8192 bytes, the changed offsets are 4096, 4193, … 8170.
    for (size_t at = 4096; at < flipped.size(); at += 97)
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"text", "这不是数据库\n只是一个文本文件。\n"},
        {"empty", ""},
        {"truncated to 100 bytes", good.substr(0, 100)},
        {"truncated to half", good.substr(0, good.size() / 2)},
        {"flipped bytes", flipped},
        {"foreign sqlite file", readAll(dir.file("foreign.db"))},
        {"plain copy with the wrong key", readAll(paths.dataFile)},
    };
    for (const auto& [name, bytes] : bad) {
        std::string content = bytes;
        // The wrong-key case is built here. The first `kScrambledHeaderBytes` of the good file are
        // transformed with a key other than the data file's, and the rest is kept byte for byte.
        if (name == "plain copy with the wrong key")
            content = rc4Transform(good.substr(0, kScrambledHeaderBytes), "wrong key!") +
                      good.substr(kScrambledHeaderBytes);
        writeAll(paths.dataFile, content);
        Database probe;
        // A refused file must leave `probe` closed. The next check adds that opening must not
        // rewrite or repair the bytes.
        EXPECT_FALSE(openDataFile(probe, paths.dataFile)) << name;
        EXPECT_FALSE(probe.isOpen()) << name;
        EXPECT_EQ(readAll(paths.dataFile), content) << name << ": a refused file must stay as it was";
        // The same bytes are offered as a backup. They must be classed as `NotBramblet`, which is
        // separate from `Unreadable`, and they must not be touched.
        writeAll(dir.file("chosen.bbk"), content);
        EXPECT_EQ(checkBackupFile(dir.file("chosen.bbk")), BackupCheck::NotBramblet) << name;
        EXPECT_EQ(readAll(dir.file("chosen.bbk")), content) << name;
    }
    // A missing path and a directory both count as `Unreadable`, not as `NotBramblet`.
    EXPECT_EQ(checkBackupFile(dir.file("missing.bbk")), BackupCheck::Unreadable);
    EXPECT_EQ(checkBackupFile(dir.path()), BackupCheck::Unreadable);
}

TEST_F(DataFileTest, BackupIsAScrambledSnapshotAndRefusesAMissingFolder) {
    const std::string target = dir.file("Monday.bbk");
    // A file already at the target name must be replaced by the backup.
    writeAll(target, "an older file with this name");
    ASSERT_TRUE(backupTo(db, target));
    // No database signature means that the backup is stored scrambled, not as a plain copy.
    EXPECT_FALSE(hasSqliteSignature(target));
    EXPECT_EQ(soundNoteCount(target), 40);
    EXPECT_EQ(checkBackupFile(target), BackupCheck::Ok);
    // Backing up into a missing folder fails without creating any part of that path.
    EXPECT_FALSE(backupTo(db, dir.file("no/such/folder/x.bbk")));
    EXPECT_FALSE(fs::exists(dir.file("no")));
    EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
}

TEST_F(DataFileTest, RestoreReplacesTheDataFileAndKeepsThePreviousOne) {
    const std::string backup = dir.file("b.bbk");
    ASSERT_TRUE(backupTo(db, backup));
    // The live file now holds 45 notes and the backup holds 40, so the counts below show which
    // content ended up where.
    ASSERT_TRUE(addNotes(db, 5, "after backup"));
    db.close();
    const std::string chosenBytes = readAll(backup);
    // Runs after `db.close()`, because the data file is replaced as a whole.
    ASSERT_TRUE(installBackup(backup, paths.dataFile));
    EXPECT_EQ(readAll(backup), chosenBytes); // the chosen file is only read
    EXPECT_EQ(soundNoteCount(paths.dataFile), 40);
    // The replaced file is kept as the previous data file, with its 45 notes.
    EXPECT_EQ(soundNoteCount(previousDataFile(paths.dataFile)), 45);
    EXPECT_FALSE(hasSqliteSignature(paths.dataFile));
    // Putting the previous file back restores 45 notes and removes the kept copy, so the swap
    // cannot be repeated by accident.
    ASSERT_TRUE(putBackPreviousDataFile(paths.dataFile));
    EXPECT_EQ(soundNoteCount(paths.dataFile), 45);
    EXPECT_FALSE(fs::exists(previousDataFile(paths.dataFile)));
    // A plain (unscrambled) data file of ours restores as well, and stays plain.
    ASSERT_TRUE(unscrambleHeader(backup, dataKeys().headerKeyBytes()));
    const std::string plainBytes = readAll(backup);
    EXPECT_EQ(checkBackupFile(backup), BackupCheck::Ok);
    ASSERT_TRUE(installBackup(backup, paths.dataFile));
    EXPECT_EQ(readAll(backup), plainBytes);
    EXPECT_EQ(soundNoteCount(paths.dataFile), 40);
    // The installed data file has no database signature even though its source was plain; only the
    // chosen file keeps its plain header.
    EXPECT_FALSE(hasSqliteSignature(paths.dataFile));
    EXPECT_EQ(temporaryFilesIn(paths.dataDir), 0);
}

TEST_F(DataFileTest, CompactingTwiceKeepsEveryRowAndTheScramble) {
    // Leaves 10 notes, which is the count expected after each compaction.
    ASSERT_TRUE(db.execute("delete from 记事 where ID > 10"));
    for (int round = 0; round < 2; ++round) {
        // On success, compaction leaves `db` closed, so each round reopens it. The second round
        // shows that a compacted file can be compacted again.
        EXPECT_EQ(compactDataFile(db, paths.dataFile), CompactResult::Success);
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(hasSqliteSignature(paths.dataFile));
        EXPECT_EQ(soundNoteCount(paths.dataFile), 10);
        ASSERT_TRUE(openDataFile(db, paths.dataFile));
    }
    EXPECT_EQ(temporaryFilesIn(paths.dataDir), 0);
    Database closed;
    // A `Database` that was never opened cannot be compacted and gives `CannotStart`.
    EXPECT_EQ(compactDataFile(closed, paths.dataFile), CompactResult::CannotStart);
}

TEST_F(DataFileTest, StaleTemporaryFilesAreRemoved) {
    // A temporary file and its journal, named after the data file, must both go. A ".tmp" file
    // with another stem in the same folder must stay.
    writeAll(paths.dataFile + ".ab12cd.tmp", "left by a killed compaction");
    writeAll(paths.dataFile + ".ab12cd.tmp-journal", "and its journal");
    writeAll(paths.dataDir + "/mine.tmp", "not ours");
    removeStaleTemporaryFiles(paths);
    EXPECT_FALSE(fs::exists(paths.dataFile + ".ab12cd.tmp"));
    EXPECT_FALSE(fs::exists(paths.dataFile + ".ab12cd.tmp-journal"));
    EXPECT_TRUE(fs::exists(paths.dataDir + "/mine.tmp"));
}

// Every write (or sync) of the operation fails in turn, once and then from that point
// on; after each run the data file must still be sound with the old or the new content,
// and no temporary file may be left behind.
class FaultLoop : public DataFileTest {
protected:
    // For each kind of call, and both once and from then on, the `n`th call of that kind is made
    // to fail for n = 1, 2, …. The loop ends with the first run in which nothing was injected:
    // that run made fewer than `n` such calls and must have succeeded. `reset` restores the
    // starting state before every run.
    void run(const std::function<bool()>& operation, const std::function<void(bool ok)>& check,
             const std::function<void()>& reset) {
        for (auto op : {iofaults::Op::Write, iofaults::Op::Sync}) {
            for (bool persistent : {false, true}) {
                int n = 1;
                for (; n < 2000; ++n) {
                    reset();
                    iofaults::arm(op, n, persistent);
                    const bool ok = operation();
                    const int hits = iofaults::injected();
                    // Disarmed before `check`, so the checking reads and writes are never made to
                    // fail.
                    iofaults::disarm();
                    SCOPED_TRACE(::testing::Message()
                                 << "fault at call " << n << (persistent ? " (persistent)" : ""));
                    check(ok);
                    // No injection means that the operation finished before reaching call `n`, so
                    // later values of `n` would test nothing new.
                    if (hits == 0) {
                        EXPECT_TRUE(ok);
                        break;
                    }
                }
                // `n` stays 1 only if the very first run injected nothing, that is, if the
                // operation makes no call of this kind at all.
                EXPECT_GT(n, 1) << "no fault was ever injected";
            }
        }
    }
};

// `db` stays open across runs. The live file must keep its 40 notes, and the target must be either
// a full backup or not sound. `soundNoteCount` gives -1 for a target that is not sound.
TEST_F(FaultLoop, Backup) {
    const std::string target = dir.file("loop.bbk");
    run([&] { return backupTo(db, target); },
        [&](bool ok) {
            EXPECT_EQ(soundNoteCount(paths.dataFile), 40);
            EXPECT_EQ(soundNoteCount(target), ok ? 40 : -1);
            EXPECT_EQ(temporaryFilesIn(dir.path()), 0);
        },
        [&] { fs::remove(target); });
}

TEST_F(FaultLoop, Restore) {
    const std::string backup = dir.file("new.bbk");
    // The backup taken next holds 40 + 7 = 47 notes.
    ASSERT_TRUE(addNotes(db, 7, "new"));
    ASSERT_TRUE(backupTo(db, backup)); // 47 notes
    db.close();
    // The data file is then made again from scratch with 40 notes, so a success (47) and a failure
    // (40) can be told apart.
    ASSERT_TRUE(fs::remove(paths.dataFile));
    ASSERT_TRUE(createDataFile(paths));
    ASSERT_TRUE(openDataFile(db, paths.dataFile));
    ASSERT_TRUE(addNotes(db, 40, "old"));
    db.close();
    const std::string oldBytes = readAll(paths.dataFile);
    run([&] { return installBackup(backup, paths.dataFile); },
        [&](bool ok) {
            // Either the whole backup is installed or the old file is left exactly as it was. A
            // partial result would be neither 47 nor 40.
            EXPECT_EQ(soundNoteCount(paths.dataFile), ok ? 47 : 40);
            EXPECT_EQ(temporaryFilesIn(paths.dataDir), 0);
        },
        [&] { writeAll(paths.dataFile, oldBytes); });
}

TEST_F(FaultLoop, Compaction) {
    ASSERT_TRUE(db.execute("delete from 记事 where ID > 30"));
    db.close();
    const std::string before = readAll(paths.dataFile);
    run(
        [&] {
            // Opening can itself hit the injected failure, and that counts as a failed operation.
            if (!openDataFile(db, paths.dataFile))
                return false;
            const CompactResult result = compactDataFile(db, paths.dataFile);
            return result == CompactResult::Success;
        },
        [&](bool) {
            // Whether it succeeds or fails, the run must end with `db` closed and the file still
            // holding the same 30 notes.
            EXPECT_FALSE(db.isOpen());
            EXPECT_EQ(soundNoteCount(paths.dataFile), 30);
            EXPECT_EQ(temporaryFilesIn(paths.dataDir), 0);
        },
        [&] { writeAll(paths.dataFile, before); });
}

} // namespace
