// The Qt toolkit port: filters convert, the auto-closing notice closes by itself,
// questions preselect No; and the scripted fake answers in order and reports gaps.

#include "app/toolkit/ChineseLocale.h"
#include "app/toolkit/QtUi.h"
#include "support/FakeUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace bramblet;

class ToolkitTest : public QObject {
    Q_OBJECT
private slots:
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
        // Press Enter on the box as soon as it shows: the default button must answer.
        QTimer::singleShot(50, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            box->defaultButton()->click();
        });
        QVERIFY(!ui.ask(QStringLiteral("确定？"), QStringLiteral("询问")));
    }

    void shortMessagesStillShowTheirWholeTitle() {
        // "添加成功！" under the program's name came out narrower than its own caption.
        QtUi ui;
        int width = 0;
        QTimer::singleShot(50, [&width] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            box->accept();
        });
        ui.info(QStringLiteral("添加成功！"), {});
        QFont caption = QApplication::font();
        caption.setBold(true);
        caption.setPointSizeF(caption.pointSizeF() * 1.3);
        // The caption as a window manager draws it, and its icon and close button beside it.
        QVERIFY2(width >= QFontMetrics(caption).horizontalAdvance(QStringLiteral("Bramblet")) + 80,
                 qPrintable(QString::number(width)));
    }

    void toolkitTextsAreChinese() {
        QVERIFY(installChineseLocale(*QCoreApplication::instance()));
        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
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
