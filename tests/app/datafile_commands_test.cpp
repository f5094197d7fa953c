// The data-file commands with their exact messages: backup, restore (with the reload
// after it) and compaction, driven through the scripted toolkit on a real data file.

#include "app/DataFileCommands.h"
#include "app/ShellContext.h"
#include "data/Clock.h"
#include "data/DataFile.h"
#include "data/PasswordCipher.h"
#include "data/ScrambleVfs.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"
#include "support/UiExpect.h"

#include <QtTest>

using namespace bramblet;
using bramblet::test::FakeUi;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

namespace {

int noteCount(Database& db) {
    return static_cast<int>(db.query("select ID from 记事").rowCount());
}

} // namespace

class DataFileCommandsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<FakeUi> m_ui;
    std::unique_ptr<ShellContext> m_ctx;
    QStringList m_events;
    bool m_ended = false;

    QString file(const char* name) const { return QString::fromStdString(m_dir->file(name)); }
    void addNotes(int count, const std::string& title) {
        for (int i = 0; i < count; ++i)
            QVERIFY(m_ctx->db.execute("insert into 记事(日期值,标题) values ('739000',?)", {title}));
    }
    void expectOnly(const QString& kind, const QString& text, const QString& title, MsgIcon icon) {
        bramblet::test::expectLastCall(*m_ui, text, title, icon, kind);
    }

private slots:
    void init() {
        m_dir = std::make_unique<TempDir>();
        m_ui = std::make_unique<FakeUi>();
        m_ctx = std::make_unique<ShellContext>(*m_ui);
        m_ctx->paths = HomePaths::at(m_dir->path() + "/home");
        QVERIFY(createDataFile(m_ctx->paths));
        QVERIFY(openDataFile(m_ctx->db, m_ctx->paths.dataFile));
        m_events.clear();
        m_ended = false;
        m_ctx->endProcess = [this] { m_ended = true; };
        m_ctx->services.stopReminderPopup.provide([this] { m_events << "stopReminderPopup"; });
        m_ctx->services.dropAllAlarms.provide([this] { m_events << "dropAllAlarms"; });
        m_ctx->services.reminderStartupPass.provide([this] {
            m_events << "reminderStartupPass";
            QVERIFY(m_ctx->db.isOpen());
        });
        QObject::connect(&m_ctx->events, &HostEvents::settingsReloaded,
                         [this] { m_events << "settingsReloaded"; });
        setClock(std::make_shared<FixedClock>(LocalDateTime{2024, 3, 5, 9, 0, 0, 2}));
    }
    void cleanup() {
        QVERIFY2(m_ui->unscripted().isEmpty(), qPrintable(m_ui->unscripted().join("; ")));
        QCOMPARE(m_ui->pendingAnswers(), 0);
        setClock(nullptr);
    }

    void backupNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "Monday"
                                      << "Monday.bbk";
        QTest::newRow("upper-case extension kept") << "x.BBK"
                                                   << "x.BBK";
        QTest::newRow("ends in bbk without a dot") << "weekbbk"
                                                   << "weekbbk";
    }
    void backupNames() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        addNotes(3, "n");
        m_ui->answerPath(file("") + chosen);
        backupDatabase(*m_ctx);
        const auto& dialog = m_ui->calls().at(0).dialog;
        QCOMPARE(dialog.title, QStringLiteral("备份数据："));
        QCOMPARE(dialog.filter, QStringLiteral("万年历数据备份文件(*.bbk)|*.bbk|"));
        QCOMPARE(dialog.initialFolder, m_ctx->dataDirectory());
        QCOMPARE(dialog.defaultName, QStringLiteral("bramblet-20240305.bbk"));
        const QString target = file("") + written;
        expectOnly("message", QStringLiteral("数据已经备份至 “") + target + QStringLiteral("”！"),
                   QStringLiteral("数据备份"), MsgIcon::Information);
        QCOMPARE(checkBackupFile(target.toStdString()), BackupCheck::Ok);
        QVERIFY(m_ctx->db.isOpen());
    }

    void backupCancelledOrIntoAMissingFolder() {
        m_ui->answerPath(std::nullopt);
        backupDatabase(*m_ctx);
        QCOMPARE(m_ui->calls().size(), size_t(1));
        m_ui->answerPath(file("no/such/folder/b"));
        backupDatabase(*m_ctx);
        expectOnly("message", QStringLiteral("备份数据失败！请检查你的系统并稍候再试。"),
                   QStringLiteral("失败！"), MsgIcon::Warning);
        QVERIFY(!QFileInfo::exists(file("no")));
    }

    void restoreStopsOnNoOrCancel() {
        m_ui->answerAsk(false);
        restoreDatabase(*m_ctx);
        expectOnly(
            "ask",
            QStringLiteral(
                "从备份文件还原数据会覆盖当前数据！\n建议您先临时备份当前数据！\n\n您确定要要还原数据吗？"),
            QStringLiteral("警告！"), MsgIcon::Warning);
        m_ui->answerAsk(true);
        m_ui->answerPath(std::nullopt);
        restoreDatabase(*m_ctx);
        QCOMPARE(m_ui->last()->kind, QStringLiteral("openFile"));
        QCOMPARE(m_ui->last()->dialog.title, QStringLiteral("还原数据："));
        QCOMPARE(m_ui->last()->dialog.defaultName, QString());
        QVERIFY(m_events.isEmpty());
        QVERIFY(m_ctx->db.isOpen());
    }

    void restoreAsksForTheLoginPasswordFirst() {
        m_ctx->settings.loginPassword = "秘密";
        m_ctx->settings.lockState = LockState::Locked;
        m_ui->answerInput(QStringLiteral("错的"));
        restoreDatabase(*m_ctx);
        expectOnly("message", QStringLiteral("密码错误，不能登陆！"), QStringLiteral("错误"),
                   MsgIcon::Warning);
        QCOMPARE(m_ui->calls().at(0).title, QStringLiteral("请输入登陆密码："));
        QVERIFY(m_ui->calls().at(0).masked);
        QCOMPARE(m_ctx->settings.lockState, LockState::Locked);
        m_ui->answerInput(QStringLiteral("秘密"));
        m_ui->answerAsk(false);
        restoreDatabase(*m_ctx);
        QCOMPARE(m_ctx->settings.lockState, LockState::Unlocked);
        QCOMPARE(m_ui->last()->kind, QStringLiteral("ask"));
    }

    void restoreRefusesFilesThatAreNotBackups() {
        addNotes(2, "current");
        const std::string text = "这不是备份。\nnot a backup\n";
        writeAll(m_dir->file("notes.txt"), text);
        m_ui->answerAsk(true);
        m_ui->answerPath(file("notes.txt"));
        restoreDatabase(*m_ctx);
        expectOnly("message", QStringLiteral("这个文件不是Bramblet的数据库备份文件！"),
                   QStringLiteral("警告！"), MsgIcon::Warning);
        QCOMPARE(readAll(m_dir->file("notes.txt")), text);
        QVERIFY(m_ctx->db.isOpen());
        QCOMPARE(noteCount(m_ctx->db), 2);
        // A file that cannot be read at all.
        m_ui->answerAsk(true);
        m_ui->answerPath(file(""));
        restoreDatabase(*m_ctx);
        expectOnly("message", QStringLiteral("读取文件失败！请检查你的系统并稍候再试。"),
                   QStringLiteral("失败！"), MsgIcon::Warning);
        QVERIFY(m_events.isEmpty());
    }

    void restoreBringsBackTheBackupsSettingsAndMarks() {
        addNotes(4, "backed up");
        QVERIFY(SettingsRecord::write(m_ctx->db, {{"报时方式", "2"}, {"小窗口式样", "1"}}));
        const std::string backup = m_dir->file("b.bbk");
        QVERIFY(backupTo(m_ctx->db, backup));
        QVERIFY(m_ctx->db.execute("delete from 记事"));
        QVERIFY(SettingsRecord::write(m_ctx->db, {{"报时方式", "0"}}));
        m_ctx->settings.marks.noteDays = {1, 2, 3}; // stale in-memory marks
        m_ctx->settings.announcementHotkeyId = 0xC001;
        m_ui->answerAsk(true);
        m_ui->answerPath(QString::fromStdString(backup));
        restoreDatabase(*m_ctx);
        expectOnly("message",
                   QStringLiteral("从文件 “") + QString::fromStdString(backup) +
                       QStringLiteral("” 还原数据完成！"),
                   QStringLiteral("数据还原"), MsgIcon::Information);
        QCOMPARE(m_events, (QStringList{"stopReminderPopup", "dropAllAlarms", "settingsReloaded",
                                        "reminderStartupPass"}));
        QCOMPARE(noteCount(m_ctx->db), 4);
        QCOMPARE(m_ctx->settings.announcementMode, std::string("2"));
        QCOMPARE(m_ctx->settings.panelStyle, 1);
        QCOMPARE(m_ctx->settings.marks.noteDays.size(), size_t(4));
        QCOMPARE(m_ctx->settings.announcementHotkeyId, 0);
        QVERIFY(!QFileInfo::exists(QString::fromStdString(previousDataFile(m_ctx->paths.dataFile))));
        QVERIFY(!m_ended);
    }

    void restoringANewerVersionEnds() {
        QVERIFY(SettingsRecord::write(m_ctx->db, {{"其他9", "1.7"}}));
        const std::string backup = m_dir->file("newer.bbk");
        QVERIFY(backupTo(m_ctx->db, backup));
        m_ui->answerAsk(true);
        m_ui->answerPath(QString::fromStdString(backup));
        restoreDatabase(*m_ctx);
        expectOnly("message",
                   QStringLiteral("目前的数据库为较高版本的Bramblet所建！请使用 V1.7 或以上的Bramblet版本！"),
                   QStringLiteral("警告"), MsgIcon::Warning);
        QVERIFY(m_ended);
    }

    void restoredFileThatWillNotOpenPutsThePreviousBack() {
        addNotes(3, "kept");
        m_ctx->db.close();
        const std::string previous = previousDataFile(m_ctx->paths.dataFile);
        QVERIFY(QFile::copy(QString::fromStdString(m_ctx->paths.dataFile), QString::fromStdString(previous)));
        writeAll(m_ctx->paths.dataFile, "damaged after it was checked");
        reopenAfterRestore(*m_ctx, file("b.bbk"));
        expectOnly("message", QStringLiteral("数据库错误！"), QStringLiteral("错误"), MsgIcon::Warning);
        QVERIFY(m_ended);
        QCOMPARE(m_events, QStringList{"stopReminderPopup"});
        QVERIFY(openDataFile(m_ctx->db, m_ctx->paths.dataFile));
        QCOMPARE(noteCount(m_ctx->db), 3);
    }

    void compactionReportsItsResult() {
        addNotes(50, "x");
        QVERIFY(m_ctx->db.execute("delete from 记事 where ID > 5"));
        for (int round = 0; round < 2; ++round) {
            compactDatabase(*m_ctx);
            expectOnly("message", QStringLiteral("压缩成功！"), QStringLiteral("信息"), MsgIcon::Information);
            QVERIFY(m_ctx->db.isOpen());
            QCOMPARE(noteCount(m_ctx->db), 5);
            QVERIFY(!hasSqliteSignature(m_ctx->paths.dataFile));
        }
        m_ctx->db.close();
        compactDatabase(*m_ctx);
        expectOnly("message", QStringLiteral("对不起，您的系统文件或系统函数被破坏！"),
                   QStringLiteral("信息"), MsgIcon::Information);
        QVERIFY(m_ctx->db.isOpen()); // reopened in every case
    }
};

QTEST_MAIN(DataFileCommandsTest)
#include "datafile_commands_test.moc"
