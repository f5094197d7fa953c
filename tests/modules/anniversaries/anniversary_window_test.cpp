// The anniversary window 添加纪念日 on the scripted toolkit and a real data file: every check
// with its message and focus, the list and the mark entries in step, the focus flow.

#include "modules/anniversaries/AnniversaryWindow.h"
#include "support/ModuleFixture.h"
#include "support/UiExpect.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace bramblet;
using bramblet::test::ModuleFixture;

// Drives the anniversary window through Qt Test on a fixture that supplies a data file, a scripted
// message interface and a record of what the window reports. Each test builds a fresh fixture in
// init. In cleanup, the test fails if any message went unscripted or a queued Yes/No answer was
// left unused. Windows are shown and activated before use so focus can be read back. Inputs are
// set by object name through fill. Results are read from the message calls, the focused widget's
// name, the tree widget's rows and column width, and the shared anniversary marks.
class AnniversaryWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;

    AppContext& ctx() { return m_fx->ctx; }
    bramblet::test::FakeUi& ui() { return m_fx->ui; }
    // Compares the most recent message call's text, title and icon.
    void expectLast(const QString& text, const QString& title, MsgIcon icon) {
        bramblet::test::expectLastCall(ui(), text, title, icon);
    }
    // Turning off delete-on-close keeps the unique_ptr the only owner, so closing a window never
    // deletes it under the pointer. Activation is needed for focus changes to take effect.
    template <typename W> std::unique_ptr<W> shown(std::unique_ptr<W> window) {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        // A window that never becomes active only produces a warning; the focus checks that follow
        // would then fail on their own.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        return window;
    }
    static void fill(AnniversaryWindow& w, int calendar, const QString& year, const QString& month,
                     const QString& day, const QString& name) {
        // Index -1 leaves the combo box with no calendar chosen.
        w.findChild<QComboBox*>("纪念日组合框")->setCurrentIndex(calendar);
        w.findChild<QLineEdit*>("纪念日起始日期编辑框")->setText(year);
        w.findChild<QLineEdit*>("纪念日参数1编辑框")->setText(month);
        w.findChild<QLineEdit*>("纪念日参数2编辑框")->setText(day);
        w.findChild<QLineEdit*>("纪念日名称编辑框")->setText(name);
    }
    static QString focused() {
        // Returns an empty name when no widget has focus.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
    }

private slots:
    void init() {
        // A fresh fixture per test, so no rows, marks or queued answers carry over.
        m_fx = std::make_unique<ModuleFixture>();
        QVERIFY(m_fx->opened);
    }
    void cleanup() {
        // Any call the fake interface did not expect fails the test, listed joined by semicolons.
        // Every answer queued by answerAsk must also have been used.
        QVERIFY2(ui().unscripted().isEmpty(), qPrintable(ui().unscripted().join("; ")));
        QCOMPARE(ui().pendingAnswers(), 0);
        m_fx.reset();
    }

    void anniversaryChecksShowTheirMessageAndFocus_data() {
        QTest::addColumn<int>("calendar");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Rows follow the order of the checks; each supplies just enough valid input to reach the
        // check it names.
        QTest::newRow("1 calendar") << -1 << ""
                                    << ""
                                    << ""
                                    << ""
                                    << "请选择历法！"
                                    << "纪念日组合框";
        QTest::newRow("2 year") << 0 << ""
                                << ""
                                << ""
                                << ""
                                << "请输入起始年份！"
                                << "纪念日起始日期编辑框";
        QTest::newRow("3 year 0") << 0 << "0"
                                  << ""
                                  << ""
                                  << ""
                                  << "请输入正确的起始年份！"
                                  << "纪念日起始日期编辑框";
        QTest::newRow("4 month") << 0 << "2000"
                                 << ""
                                 << ""
                                 << ""
                                 << "请输入月份！"
                                 << "纪念日参数1编辑框";
        QTest::newRow("5 month 13") << 0 << "2000"
                                    << "13"
                                    << ""
                                    << ""
                                    << "月份输入错误！"
                                    << "纪念日参数1编辑框";
        QTest::newRow("6 day") << 0 << "2000"
                               << "12"
                               << ""
                               << ""
                               << "请输入日期！"
                               << "纪念日参数2编辑框";
        QTest::newRow("7 lunar 31") << 1 << "2000"
                                    << "12"
                                    << "31"
                                    << ""
                                    << "日期输入错误！"
                                    << "纪念日参数2编辑框";
        // The range refusal moves no focus, so its focus column stays empty.
        QTest::newRow("8 range") << 0 << "-4601"
                                 << "12"
                                 << "31"
                                 << ""
                                 << "日期超出范围！"
                                 << "";
        QTest::newRow("9 name") << 0 << "2000"
                                << "12"
                                << "31"
                                << ""
                                << "请输入你的纪念日名称！"
                                << "纪念日名称编辑框";
    }
    void anniversaryChecksShowTheirMessageAndFocus() {
        QFETCH(int, calendar);
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, day);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto w = shown(std::make_unique<AnniversaryWindow>(ctx()));
        fill(*w, calendar, year, month, day, name);
        // Focus starts on the name box, so a focus change seen after the click comes from the
        // refusal.
        w->findChild<QLineEdit*>("纪念日名称编辑框")->setFocus();
        QTest::mouseClick(w->findChild<QPushButton*>("添加按钮"), Qt::LeftButton);
        // The refusal is the only message shown; no success message follows it.
        QCOMPARE(ui().calls().size(), size_t(1));
        // The out-of-range message is informational with an empty title; every other row is a
        // warning titled 错误.
        const bool range = message == "日期超出范围！";
        expectLast(message, range ? "" : "错误", range ? MsgIcon::Information : MsgIcon::Warning);
        if (!focus.isEmpty())
            QCOMPARE(focused(), focus);
        // Nothing was added, so the list and the shared marks stay empty.
        QCOMPARE(w->findChild<QTreeWidget*>("纪念日超级列表框")->topLevelItemCount(), 0);
        QVERIFY(ctx().settings.marks.anniversaries.empty());
    }

    // A restore puts another data file under the open window: the list is that file's, and no
    // row or box is left over from the old one.
    void restoreReplacesWhatTheOpenWindowShows() {
        auto w = shown(std::make_unique<AnniversaryWindow>(ctx()));
        auto* list = w->findChild<QTreeWidget*>("纪念日超级列表框");
        fill(*w, 0, "1990", "6", "1", "旧的纪念日");
        QTest::mouseClick(w->findChild<QPushButton*>("添加按钮"), Qt::LeftButton);
        expectLast("添加成功！", "", MsgIcon::Information);
        // Clicking the centre of the first row selects it, which fills the boxes from that row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QCOMPARE(w->findChild<QLineEdit*>("纪念日名称编辑框")->text(), QString("旧的纪念日"));

        // The table is emptied and refilled through a second Anniversaries on the same database
        // and marks. Only the settingsReloaded signal tells the open window about it.
        QVERIFY(ctx().db.execute("delete from 纪念日"));
        Anniversaries restored(ctx().db, ctx().settings.marks);
        QVERIFY(restored.add({1, "2001", "8", "15", "恢复的纪念日"}).done());
        emit ctx().events.settingsReloaded();
        QCOMPARE(list->topLevelItemCount(), 1);
        // Column 4 holds the name.
        QCOMPARE(list->topLevelItem(0)->text(4), QString("恢复的纪念日"));
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(w->findChild<QLineEdit*>("纪念日名称编辑框")->text(), QString());
    }

    void anniversaryAddChangeDeleteClearKeepListAndMarksInStep() {
        auto w = shown(std::make_unique<AnniversaryWindow>(ctx()));
        auto* list = w->findChild<QTreeWidget*>("纪念日超级列表框");
        // With fewer than nine rows the name column is 105 wide.
        QCOMPARE(list->columnWidth(4), 105);
        fill(*w, 1, "-1", "8", "15", "O'Neil 的 100% 中秋");
        // Calling the slot directly runs the same checks as clicking the button.
        w->addAnniversary();
        expectLast("添加成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItemCount(), 1);
        // Column 0 shows the calendar, 农历 for index 1; column 1 shows the start year as typed.
        QCOMPARE(list->currentItem()->text(0), QString("农历"));
        QCOMPARE(list->currentItem()->text(1), QString("-1"));
        // A successful add selects the new row and moves focus to the list.
        QCOMPARE(focused(), QString("纪念日超级列表框"));
        QCOMPARE(ctx().settings.marks.anniversaries.size(), size_t(1));
        QCOMPARE(ctx().settings.marks.anniversaries[0].name, std::string("O'Neil 的 100% 中秋"));
        // The boxes still hold the first row's values, so adding again is a duplicate.
        w->addAnniversary();
        expectLast("你要添加的日期已存在！", "错误", MsgIcon::Warning);

        // Nine rows or more: the name column narrows.
        for (int i = 1; i <= 8; ++i) {
            // Months 1 to 8 with distinct names are all accepted, bringing the count to nine and
            // narrowing the column to 85.
            fill(*w, 0, "2000", QString::number(i), "1", QStringLiteral("纪念%1").arg(i));
            w->addAnniversary();
        }
        QCOMPARE(list->topLevelItemCount(), 9);
        QCOMPARE(list->columnWidth(4), 85);

        // Selecting a row fills the boxes; a change into another's values is refused.
        list->setCurrentItem(list->topLevelItem(1));
        QCOMPARE(w->findChild<QLineEdit*>("纪念日名称编辑框")->text(), QString("纪念1"));
        QCOMPARE(w->findChild<QComboBox*>("纪念日组合框")->currentText(), QString("公历"));
        // Month 2 with the name 纪念2 reproduces row 2's values (2000, month 2, day 1), so the
        // change is refused.
        w->findChild<QLineEdit*>("纪念日参数1编辑框")->setText("2");
        w->findChild<QLineEdit*>("纪念日名称编辑框")->setText("纪念2");
        w->changeAnniversary();
        expectLast("你要修改的日期另外已经存在！", "错误", MsgIcon::Warning);
        // Keeping month 2 under a new name is accepted, and the mark at index 1 takes both the
        // name and the month.
        w->findChild<QLineEdit*>("纪念日名称编辑框")->setText("改过的");
        w->changeAnniversary();
        expectLast("修改成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItem(1)->text(4), QString("改过的"));
        QCOMPARE(ctx().settings.marks.anniversaries[1].name, std::string("改过的"));
        QCOMPARE(ctx().settings.marks.anniversaries[1].param1, 2);

        // Delete: asked first; the entry at the row's position goes.
        ui().answerAsk(false);
        w->deleteAnniversary();
        QCOMPARE(ui().last()->text, QString("你真的要删除当前纪念日吗？"));
        QCOMPARE(ui().last()->title, QString("删除"));
        QCOMPARE(list->topLevelItemCount(), 9);
        // With Yes the selected row goes. The count falls to eight, the column widens back to 105
        // and the boxes clear.
        ui().answerAsk(true);
        w->deleteAnniversary();
        expectLast("删除成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItemCount(), 8);
        QCOMPARE(list->columnWidth(4), 105);
        QCOMPARE(w->findChild<QLineEdit*>("纪念日名称编辑框")->text(), QString());
        // Marks and list rows still match index by index after the deletion.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            QCOMPARE(QString::fromStdString(ctx().settings.marks.anniversaries[size_t(i)].name),
                     list->topLevelItem(i)->text(4));
        // No row is selected after a deletion, so both change and delete are refused.
        w->changeAnniversary();
        expectLast("请选择你要修改的日期！", "错误", MsgIcon::Warning);
        w->deleteAnniversary();
        expectLast("请选择要删除的日期", "错误", MsgIcon::Warning);

        // Reopened, the rows come sorted by name and the marks follow them.
        auto again = shown(std::make_unique<AnniversaryWindow>(ctx()));
        auto* sorted = again->findChild<QTreeWidget*>("纪念日超级列表框");
        QCOMPARE(sorted->topLevelItem(0)->text(4), QString("O'Neil 的 100% 中秋"));
        QCOMPARE(ctx().settings.marks.anniversaries[0].name, std::string("O'Neil 的 100% 中秋"));

        // Clearing asks first; the question is the call just before the success message.
        ui().answerAsk(true);
        again->clearAnniversaries();
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text, QString("你真的要清空所有纪念日吗？"));
        expectLast("清空成功！", "", MsgIcon::Information);
        QVERIFY(ctx().settings.marks.anniversaries.empty());
        // With nothing left, a second clear is refused without asking, so no answer is queued for
        // it.
        again->clearAnniversaries();
        expectLast("没有记录！", "错误", MsgIcon::Warning);
        again->close();
        // Each change told the others once (the calendar and the panel redraw their marks): nine
        // additions, a change, a deletion and the clearing; refusals and answers of No tell nothing.
        QCOMPARE(m_fx->changedMarks, std::vector<MarkKind>(12, MarkKind::Anniversaries));
        // relockIfIdle is reported exactly once over the whole test.
        QCOMPARE(m_fx->count("relockIfIdle"), 1);
    }

    void anniversaryWindowKeepsItsSize() {
        auto w = shown(std::make_unique<AnniversaryWindow>(ctx()));
        QCOMPARE(w->minimumSize(), w->maximumSize()); // nothing to maximise
        // Both dimensions must reach at least 540 by 300.
        QVERIFY(w->width() >= 540 && w->height() >= 300);
    }

    void anniversaryFocusFlowsWithEnterAndArrows() {
        auto w = shown(std::make_unique<AnniversaryWindow>(ctx()));
        auto* combo = w->findChild<QComboBox*>("纪念日组合框");
        combo->setFocus();
        // Enter in the combo box moves focus to the start-year box.
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(focused(), QString("纪念日起始日期编辑框"));
        QTest::keyClicks(QApplication::focusWidget(), "2000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // at the end: next box
        QCOMPARE(focused(), QString("纪念日参数1编辑框"));
        // Enter moves on to the next box as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), QString("纪念日参数2编辑框"));
        // In an empty box the caret is at the start, so Left goes back to the previous box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(focused(), QString("纪念日参数1编辑框"));
        // Two Enters pass through the day box to the name box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), QString("纪念日名称编辑框"));
        QTest::keyClicks(QApplication::focusWidget(), "ab");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left); // inside the text: the caret moves
        QCOMPARE(focused(), QString("纪念日名称编辑框"));
        // Enter on the name box moves focus to the add button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(focused(), QString("添加按钮"));
        // Enter on 添加按钮 adds (here refused: no calendar chosen).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        expectLast("请选择历法！", "错误", MsgIcon::Warning);
        // The calendar refusal puts focus on the combo box, as its focus field says.
        QCOMPARE(focused(), QString("纪念日组合框"));
    }
};

// Creates the application object the widgets need and runs every private slot, with init and
// cleanup around each one.
QTEST_MAIN(AnniversaryWindowTest)
#include "anniversary_window_test.moc"
