// The ledger's imports and exports end to end: the real program as a child process runs each
// test command on files made by other programs (tests/data/exchange), and the files it writes
// are read back.

#include "support/ProgramEnvironment.h"
#include "data/TextCodec.h"
#include "data/exchange/Exchange.h"
#include "support/TempDir.h"

#include <QtTest>

using namespace bramblet;
using bramblet::test::readAll;
using bramblet::test::TempDir;

namespace {

const QString kProgram = QStringLiteral(BRAMBLET_BINARY);

QString fixture(const char* name) {
    return QString::fromUtf8(BRAMBLET_SOURCE_DIR) + "/tests/data/exchange/" + QString::fromUtf8(name);
}

} // namespace

class LedgerDriverTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> m_dir;

    QString path(const QString& name) const { return QString::fromStdString(m_dir->path()) + "/" + name; }

    /// Runs `--test-command command` on the test home with BRAMBLET_TEST_PATH = `file`; its
    /// standard output once it has ended.
    QString run(const QString& command, const QString& file) {
        return test::runProgram(kProgram, {"--home", path("home"), "/s", "--test-command", command},
                                QString::fromStdString(m_dir->path()), {{"BRAMBLET_TEST_PATH", file}}, 60000)
            .output;
    }

private slots:
    void init() {
        m_dir = std::make_unique<TempDir>();
        QDir().mkpath(path("runtime"));
    }

    void importsAndExportsRunHeadless() {
        // Workbooks from xlwt and openpyxl, a GBK text file from Python's codec.
        for (const auto& [command, file] : {std::pair{"ledger-import-workbook", "ledger-xlwt.xls"},
                                            std::pair{"ledger-import-workbook", "ledger-openpyxl.xlsx"},
                                            std::pair{"ledger-import-text", "ledger-gbk.txt"}}) {
            const QString out = run(command, fixture(file));
            QVERIFY2(out.contains("导入完毕！") && out.contains("TEST-COMMAND-DONE"), qPrintable(out));
        }
        const QString refused = run("ledger-import-workbook", fixture("encrypted.xls"));
        QVERIFY2(refused.contains("导入失败") && refused.contains("设有密码"), qPrintable(refused));

        // The day holds the lunch of each of the three files.
        const QString day = path("day.txt");
        QVERIFY(run("ledger-export-text:2008:3:5", day).contains("导出成功！"));
        const std::string line = "\r\n2008;3;5;支出;食品;12.5;现金;;午饭;";
        QCOMPARE(QByteArray::fromStdString(readAll(day.toStdString())),
                 QByteArray::fromStdString(utf8ToGbk("记账年;月;日;收支类别;项目;金额;收支方式;经手人;备注;" + line +
                                                     line + line)));

        const QString all = path("all.xlsx");
        QVERIFY(run("ledger-export-workbook", all).contains("导出成功！"));
        const exchange::ReadResult book = exchange::readWorkbook(all.toStdString());
        QVERIFY(book.ok());
        QCOMPARE(book.records().size(), std::size_t{9});
        QCOMPARE(book.records()[0].at(5).value, 12.5);

        const QString query = path("query.xlsx");
        QVERIFY(run("ledger-export-query:O'Neil", query).contains("导出成功！"));
        const exchange::ReadResult found = exchange::readWorkbook(query.toStdString());
        QVERIFY(found.ok());
        QCOMPARE(found.records().size(), std::size_t{3});
        QCOMPARE(found.records()[0].text(8), std::string("O'Neil 的工资"));

        QVERIFY(run("ledger-export-text:1999", day).contains("TEST-COMMAND-REFUSED"));
    }
};

QTEST_GUILESS_MAIN(LedgerDriverTest)
#include "ledger_driver_test.moc"
