// The real program as a child process: one resident copy per user (a second start shows
// the first copy's panel; another executable path is told; a socket left by a killed copy
// does not block the next start), and SIGKILL in the middle of a backup, a restore and a
// compaction, after which the data file must open with every committed row.

#include "support/ProgramEnvironment.h"
#include "data/DataFile.h"
#include "data/Database.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QtTest>

using namespace bramblet;
using bramblet::test::seedDataFile;
using bramblet::test::soundNoteCount;
using bramblet::test::TempDir;

namespace {

const QString kProgram = QStringLiteral(BRAMBLET_BINARY);
// The same program with the tests' slow-write layer under its data file.
const QString kSlowProgram = QStringLiteral(BRAMBLET_SLOW_IO_BINARY);
constexpr int kCommittedNotes = 2500;
constexpr int kBackupNotes = 1800;

} // namespace

class ProcessTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> m_dir;

    QString path(const QString& name) const { return QString::fromStdString(m_dir->path()) + "/" + name; }

    std::unique_ptr<QProcess> launch(const QString& program, const QStringList& arguments,
                                     const QMap<QString, QString>& extra = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = test::programEnvironment(QString::fromStdString(m_dir->path()));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(program, arguments);
        return process;
    }
    static bool waitForLine(QProcess& process, const QByteArray& line, int timeoutMs,
                            QByteArray* seen = nullptr) {
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            out += process.readAllStandardOutput();
            if (out.contains(line)) {
                if (seen)
                    *seen = out;
                return true;
            }
            if (process.state() == QProcess::NotRunning && !process.bytesAvailable())
                break;
            process.waitForReadyRead(50);
        }
        if (seen)
            *seen = out;
        return false;
    }

private slots:
    void init() {
        m_dir = std::make_unique<TempDir>();
        QDir().mkpath(path("runtime"));
    }

    void secondStartShowsTheFirstAndLeaves() {
        auto first = launch(kProgram, {"--home", path("home"), "/s"});
        QVERIFY(first->waitForStarted());
        // Started hidden: the first panel shows only when the second start asks.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path("instance")), 10000);
        QVERIFY(!first->readAllStandardOutput().contains("PANEL-SHOWN"));
        auto second = launch(kProgram, {"--home", path("home")});
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(second->readAllStandardOutput(), QByteArray()); // silent
        QVERIFY(waitForLine(*first, "PANEL-SHOWN", 5000));

        // Another executable path is told and ends.
        QVERIFY(QFile::copy(kProgram, path("elsewhere")));
        auto other = launch(path("elsewhere"), {"--home", path("home2")});
        QVERIFY(other->waitForFinished(10000));
        QCOMPARE(other->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(other->readAllStandardOutput()).trimmed(),
                 QStringLiteral("UI message|Bramblet|发现另外有Bramblet在运行！本程序将结束！"));

        // A killed copy leaves its socket file behind; the next start takes over.
        first->kill();
        QVERIFY(first->waitForFinished(5000));
        QVERIFY(QFileInfo::exists(path("instance")));
        auto next = launch(kProgram, {"--home", path("home")});
        QVERIFY(waitForLine(*next, "PANEL-SHOWN", 10000));
        next->kill();
        next->waitForFinished(5000);
    }

    void killedMidOperation_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("backup") << "backup";
        QTest::newRow("restore") << "restore";
        QTest::newRow("compaction") << "compact";
    }
    void killedMidOperation() {
        QFETCH(QString, command);
        const HomePaths paths = HomePaths::at(path("home").toStdString());
        QVERIFY(seedDataFile(paths, kCommittedNotes, 900));
        const QString backup = path("chosen.bbk");
        if (command == "restore") {
            const HomePaths other = HomePaths::at(path("other").toStdString());
            QVERIFY(seedDataFile(other, kBackupNotes, 900));
            Database db;
            QVERIFY(openDataFile(db, other.dataFile));
            QVERIFY(backupTo(db, backup.toStdString()));
        }
        const QMap<QString, QString> env = {
            {"BRAMBLET_TEST_ASK", "yes"},
            {"BRAMBLET_TEST_PATH", command == "backup" ? path("out.bbk") : backup},
            {"BRAMBLET_TEST_IO_DELAY_US", "150"}};
        int interrupted = 0;
        for (int delayMs : {0, 15, 40, 90, 180}) {
            auto child = launch(kSlowProgram, {"--home", path("home"), "--test-command", command}, env);
            QByteArray out;
            QVERIFY2(waitForLine(*child, "TEST-COMMAND-BEGIN", 20000, &out), out.constData());
            QThread::msleep(static_cast<unsigned long>(delayMs));
            out += child->readAllStandardOutput();
            child->kill(); // SIGKILL
            QVERIFY(child->waitForFinished(5000));
            out += child->readAllStandardOutput();
            interrupted += !out.contains("TEST-COMMAND-DONE");
            const int notes = soundNoteCount(paths.dataFile);
            if (command == "restore")
                QVERIFY2(notes == kCommittedNotes || notes == kBackupNotes,
                         qPrintable(QString::number(notes)));
            else
                QCOMPARE(notes, kCommittedNotes);
            if (command == "backup" && QFileInfo::exists(path("out.bbk"))) {
                QCOMPARE(checkBackupFile(path("out.bbk").toStdString()), BackupCheck::Ok);
            }
            if (command == "restore" && notes == kBackupNotes) {
                // Put the old content back for the next round.
                QVERIFY(QFile::remove(QString::fromStdString(paths.dataFile)));
                QVERIFY(seedDataFile(paths, kCommittedNotes, 900));
            }
        }
        QVERIFY2(interrupted > 0, "no kill landed inside the operation");
        // The next start cleans up what the killed copies left, and runs.
        auto after = launch(kProgram, {"--home", path("home"), "--test-command", "report"});
        QVERIFY(waitForLine(*after, "REPORT", 20000));
        QVERIFY(after->waitForFinished(5000));
        const QStringList left = QDir(QString::fromStdString(paths.dataDir)).entryList(QDir::Files);
        QVERIFY2(left == QStringList{"bramblet.db"}, qPrintable(left.join(", ")));
    }
};

QTEST_MAIN(ProcessTest)
#include "process_test.moc"
