// The Qt toolkit port: filters convert, the auto-closing notice closes by itself,
// questions preselect No; and the scripted fake answers in order and reports gaps.

#include "support/FakeUi.h"
#include "support/TypeText.h"
#include "ui/ChineseLocale.h"
#include "ui/QtUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QtTest>

#include <functional>

using namespace bramblet;

namespace {

// Runs `look` on the next modal window once it shows, then closes that window whatever `look`
// found: a check that fails only records it, so the blocking call returns and the test fails
// instead of waiting for ever. `look` answers whether it closed the window itself.
void whenModalShows(std::function<bool(QWidget*)> look) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll->stop();
        poll->deleteLater();
        if (!look(modal))
            modal->close();
    });
    poll->start();
}

} // namespace

class ToolkitTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() {
        // The file dialog keeps its last folder and layout in the user's config folder.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void filterConversion_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("qt");
        // A caption that names its patterns already is not followed by them a second time.
        QTest::newRow("one") << QStringLiteral("万年历数据备份文件(*.bbk)|*.bbk|")
                             << QStringLiteral("万年历数据备份文件(*.bbk)");
        QTest::newRow("caption names several")
            << QStringLiteral("表格(*.xls;*.xlsx)|*.xls;*.xlsx|") << QStringLiteral("表格(*.xls *.xlsx)");
        QTest::newRow("two") << QStringLiteral("文本文件|*.txt|所有文件|*.*|")
                             << QStringLiteral("文本文件 (*.txt);;所有文件 (*.*)");
        QTest::newRow("multi-pattern")
            << QStringLiteral("表格|*.xls;*.xlsx") << QStringLiteral("表格 (*.xls *.xlsx)");
        QTest::newRow("empty") << QString() << QString();
    }
    void filterConversion() {
        QFETCH(QString, stored);
        QFETCH(QString, qt);
        QCOMPARE(qtFilterFromStored(stored), qt);
    }

    void noticeClosesItself() {
        QtUi ui;
        QElapsedTimer t;
        t.start();
        ui.notice(QStringLiteral("升级成功！"), QStringLiteral("升级成功！"), MsgIcon::Information, 150);
        QVERIFY(t.elapsed() >= 100);
        QVERIFY(t.elapsed() < 5000);
    }

    void questionPreselectsNo() {
        QtUi ui;
        // Press the default button of the box as soon as it shows: it must answer No.
        bool noIsDefault = false;
        whenModalShows([&noIsDefault](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            noIsDefault = box && box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
            if (!noIsDefault)
                return false;
            box->defaultButton()->click();
            return true;
        });
        QVERIFY(!ui.ask(QStringLiteral("确定？"), QStringLiteral("询问")));
        QVERIFY(noIsDefault);
    }

    void shortMessagesStillShowTheirWholeTitle() {
        // "添加成功！" under the program's name came out narrower than its own caption.
        QtUi ui;
        int width = 0;
        whenModalShows([&width](QWidget* modal) {
            width = modal->width();
            return false;
        });
        ui.info(QStringLiteral("添加成功！"), {});
        QFont caption = QApplication::font();
        caption.setBold(true);
        caption.setPointSizeF(caption.pointSizeF() * 1.3);
        // The caption as a window manager draws it, and its icon and close button beside it.
        QVERIFY2(width >= QFontMetrics(caption).horizontalAdvance(QStringLiteral("Bramblet")) + 80,
                 qPrintable(QString::number(width)));
    }

    void boxesCannotBeMaximised() {
        // A message, a question and an input box have nothing to stretch: their size is fixed,
        // so a window manager offers no maximise. The input box still answers what was typed.
        QtUi ui;
        QStringList stretchable;
        const auto look = [&stretchable](QWidget* modal) {
            if (modal->minimumSize() != modal->maximumSize())
                stretchable << modal->windowTitle();
            return false;
        };
        whenModalShows(look);
        ui.info(QStringLiteral("还原数据完成！"), QStringLiteral("数据还原"));
        whenModalShows(look);
        ui.ask(QStringLiteral("确定？"), QStringLiteral("询问"));
        whenModalShows([&](QWidget* modal) {
            look(modal);
            if (auto* line = modal->findChild<QLineEdit*>())
                test::typeText(line, QStringLiteral("芝麻"));
            if (auto* input = qobject_cast<QInputDialog*>(modal))
                input->accept();
            return true;
        });
        QCOMPARE(ui.input(QStringLiteral("请输入口令："), QStringLiteral("口令"), true), QStringLiteral("芝麻"));
        QVERIFY2(stretchable.isEmpty(), qPrintable(stretchable.join(", ")));
    }

    void toolkitTextsAreChinese() {
        QVERIFY(installChineseLocale(*QCoreApplication::instance()));
        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    }

    void fileDialogsShowChineseTypesAndDates() {
        // Folders were typed "Folder" and dates written in the system locale ("13 Dec...").
        installChineseLocale(*QCoreApplication::instance());
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("子目录")));
        QFile file(dir.filePath(QStringLiteral("备份.bbk")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setFileTime(QDateTime(QDate(2024, 5, 20), QTime(10, 20)),
                                 QFileDevice::FileModificationTime));
        file.close();

        QString folderType;
        QString fileDate;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            const auto* files = dialog->findChild<QFileSystemModel*>();
            const QAbstractProxyModel* shown = dialog->proxyModel();
            const auto cell = [&](const QString& name, int column) {
                const QModelIndex index = files->index(dir.filePath(name), column);
                return (shown ? shown->mapFromSource(index) : index).data().toString();
            };
            // The list fills from a worker thread.
            if (QTest::qWaitFor([&] { return !cell(QStringLiteral("备份.bbk"), 3).isEmpty(); }, 5000)) {
                folderType = cell(QStringLiteral("子目录"), 2);
                fileDate = cell(QStringLiteral("备份.bbk"), 3);
            }
            dialog->reject();
            return true;
        });
        QtUi ui;
        const FileDialogRequest request{
            QStringLiteral("还原数据："), QStringLiteral("万年历数据备份文件(*.bbk)|*.bbk|"), dir.path(), {}};
        QVERIFY(!ui.openFile(request));
        QCOMPARE(folderType, QStringLiteral("文件夹"));
        QCOMPARE(fileDate, QStringLiteral("2024/05/20 10:20"));
    }

    void fakeAnswersInOrderAndReportsGaps() {
        test::FakeUi ui;
        ui.answerAsk(true);
        ui.answerInput(QStringLiteral("abc"));
        ui.answerPath(std::nullopt);
        QVERIFY(ui.ask(QStringLiteral("q1"), QStringLiteral("t")));
        QCOMPARE(ui.input(QStringLiteral("p"), QStringLiteral("请输入登陆密码："), true),
                 std::optional<QString>("abc"));
        QVERIFY(!ui.openFile({QStringLiteral("还原数据："), {}, {}, {}}));
        QVERIFY(ui.unscripted().isEmpty());
        QVERIFY(!ui.ask(QStringLiteral("q2"), QStringLiteral("t")));
        QCOMPARE(ui.unscripted(), QStringList{QStringLiteral("ask: q2")});
        QCOMPARE(ui.calls().at(1).masked, true);
        QCOMPARE(ui.calls().size(), size_t(4));
    }
};

QTEST_MAIN(ToolkitTest)
#include "toolkit_test.moc"
