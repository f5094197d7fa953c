// The address book's imports and exports through the real program, headless: every test
// command of the module run as a child process against files made by other programs, and the
// files it writes read back.

#include "support/ProgramEnvironment.h"
#include "data/exchange/Exchange.h"
#include "support/TempDir.h"

#include <QtTest>

using namespace bramblet;

namespace {

// Runs the built program as a headless child process, once per test command, and checks the
// messages it prints. Each run gets the same home data file inside one temporary directory,
// created in initTestCase. BRAMBLET_TEST_PATH supplies the file that the program's dialogs answer
// with. The order of steps matters: the imports first fill the groups that the later exports and
// photo commands name. The files the program writes are then read back with the exchange readers.
const QString kProgram = QStringLiteral(BRAMBLET_BINARY);
const QString kFixtures = QStringLiteral(BRAMBLET_SOURCE_DIR "/tests/modules/contacts/fixtures/");

} // namespace

class ContactsProcessTest : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TempDir> m_dir;

    // Every path used by the runs lies in the one temporary directory that lives as long as the
    // test object.
    QString path(const QString& name) const { return QString::fromStdString(m_dir->path()) + "/" + name; }

    // Runs one test command with the dialogs answering `file`; its standard output.
    QString run(const QString& command, const QString& file) {
        // The child runs from the temporary directory and gets up to 60000 ms to finish.
        const test::ProgramRun child =
            test::runProgram(kProgram, {"--home", path("home"), "/s", "--test-command", command},
                             QString::fromStdString(m_dir->path()), {{"BRAMBLET_TEST_PATH", file}}, 60000);
        // A failed run is only logged with its output and errors. The output is still returned, so
        // the caller's contains() check is the one that fails.
        if (child.exitCode != 0 || !child.output.contains("TEST-COMMAND-DONE"))
            qWarning("%s", qPrintable(command + " gave:\n" + child.output + child.errors));
        return child.output;
    }

private slots:
    void initTestCase() {
        m_dir = std::make_unique<test::TempDir>();
        // The runtime folder is made before the first child process starts.
        QDir().mkpath(path("runtime"));
    }

    void importsThenExportsThroughTheTestDriver() {
        // The child's output shows the message's line break as a backslash followed by n, so that
        // is what the literal matches.
        QVERIFY(run("contacts-import-text", kFixtures + "contacts-gbk.txt").contains("导入完毕！\\n共导入2条记录。"));
        QVERIFY(run("contacts-import-workbook", kFixtures + "contacts-xlwt.xls").contains("共导入3条记录。"));
        QVERIFY(run("contacts-import-vcard:网友", kFixtures + "android-2.1.vcf").contains("共导入2张名片。"));
        QVERIFY(run("contacts-import-vcard", kFixtures + "thunderbird-4.0.vcf").contains("共导入1张名片。"));

        QVERIFY(run("contacts-export-text:同学", path("同学.txt")).contains("UI message||导出成功！"));
        const exchange::ReadResult text = exchange::readTextFile(path("同学.txt").toStdString());
        // A text export holds only the contacts of 同学 itself.
        QCOMPARE(text.records().size(), size_t(2)); // 同学's own: 张三 of each file
        QVERIFY(run("contacts-export-workbook:同学", path("同学.xlsx")).contains("导出成功！"));
        QCOMPARE(exchange::readWorkbook(path("同学.xlsx").toStdString()).records().size(), size_t(4)); // and 大学's
        QVERIFY(run("contacts-export-vcard:4.0:网友", path("网友.vcf")).contains("导出成功！"));
        QFile cards(path("网友.vcf"));
        QVERIFY(cards.open(QIODevice::ReadOnly));
        const QString vcf = QString::fromUtf8(cards.readAll());
        // Two cards in the 网友 export, both from the android card file imported into 网友 above.
        QCOMPARE(vcf.count("BEGIN:VCARD"), 2);
        QVERIFY(vcf.contains("VERSION:4.0"));
        QVERIFY(run("contacts-export-vcard", path("all.vcf")).contains("导出成功！"));
        QVERIFY(run("contacts-export-selected-vcard:同学:大学:李四", path("李四.vcf")).contains("导出成功！"));
        QVERIFY(run("contacts-export-selected-text:未分组:王五", path("王五.txt")).contains("导出成功！"));
        // Names a contact by its group path and name, for a group that the workbook import
        // created.
        QVERIFY(run("contacts-export-selected-workbook:客户:O'Neil", path("o.xlsx")).contains("导出成功！"));

        QVERIFY(run("contacts-photo-add:同学:张三", kFixtures + "photo.gif").contains("添加成功！"));
        QVERIFY(run("contacts-photo-export:同学:张三", path("张三.gif")).contains("导出图片成功！"));
        // The exported photo has the byte size of the file that was added.
        QCOMPARE(QFileInfo(path("张三.gif")).size(), QFileInfo(kFixtures + "photo.gif").size());
        // A name that is not there is refused.
        QVERIFY(run("contacts-photo-export:同学:无名", path("x.gif")).contains("TEST-COMMAND-REFUSED"));
    }
};

QTEST_GUILESS_MAIN(ContactsProcessTest)
#include "contacts_process_test.moc"
