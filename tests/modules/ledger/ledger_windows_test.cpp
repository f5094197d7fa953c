// The ledger's windows offscreen on the scripted toolkit and a real data file: 记 账 (the lazy
// date tree, the detail list and its 2000-entry rule, the summaries and pictures, deleting with
// the tree pruned, the query pane, import and export, the calculator), 记账数据管理 with its
// checks, and 记账设置. The tests click and type into the widgets.

#include "data/TextCodec.h"
#include "modules/ledger/AccountingWindow.h"
#include "modules/ledger/LedgerCharts.h"
#include "modules/ledger/LedgerEntryDialog.h"
#include "modules/ledger/LedgerLists.h"
#include "modules/ledger/LedgerModule.h"
#include "modules/ledger/LedgerSettingsDialog.h"
#include "support/ModuleFixture.h"
#include "support/UiExpect.h"
#include "ui/DateEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

using namespace bramblet;
using namespace bramblet::ledger;
using bramblet::test::ModuleFixture;
using bramblet::test::readAll;
using bramblet::test::writeAll;

namespace {

// Drives the ledger's Qt windows offscreen through real widgets, with a fresh data file for each
// test. It covers AccountingWindow with its date tree, detail list, summaries, charts, query pane,
// import, export and calculator, plus LedgerEntryDialog and LedgerSettingsDialog. Each test books
// entries through Ledger, opens the window, then clicks, types and triggers widgets and actions
// found by object name. It checks widget texts, status bar parts and the messages the scripted
// FakeUi records. Answers to questions and file dialogs are queued on FakeUi before the action
// that asks, and cleanup fails a test if any prompt was unscripted or any answer went unused.
QStringList topTexts(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

// Reads first-column texts of direct children only, so an unopened level shows whatever
// placeholder it holds.
QStringList childTexts(const QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// Reads every column of the row, trailing empty ones included, so a comparison also fixes the
// column count.
QStringList rowTexts(const QTreeWidgetItem* row) {
    QStringList out;
    for (int c = 0; c < row->columnCount(); ++c)
        out << row->text(c);
    return out;
}

// The header item is read like any row.
QStringList headerTexts(QTreeWidget* list) {
    return rowTexts(list->headerItem());
}

/// Types text as key presses carrying it, Chinese included (QTest::keyClicks takes Latin-1 only).
void typeText(QWidget* widget, const QString& text) {
    // Each character goes out as its own press and release with Key_unknown, and the widget takes
    // it from the event's text.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

/// Clicks a check box on its indicator (the box may be wider than its caption).
void tick(QCheckBox* box) {
    // Six pixels in from the left, at mid-height, lands on the indicator.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Builds a path under tests/data/exchange in the source tree named by the BRAMBLET_SOURCE_DIR
// macro.
QString fixture(const char* name) {
    return QString::fromUtf8(BRAMBLET_SOURCE_DIR) + "/tests/data/exchange/" + QString::fromUtf8(name);
}

} // namespace

// Qt test object. init builds a ModuleFixture for each test, and cleanup checks the FakeUi script
// before releasing the window and then the fixture; the window is built on the fixture's context,
// so it goes first.
class LedgerWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;
    // Held here because open turns off delete-on-close, so the pointer stays valid after the
    // window closes.
    std::unique_ptr<AccountingWindow> m_window;

    AppContext& ctx() { return m_fx->ctx; }
    bramblet::test::FakeUi& ui() { return m_fx->ui; }
    // A fresh Ledger on the same database, for reading back what the window wrote.
    Ledger ledger() { return Ledger(ctx().db); }

    // Books an entry the way the entry checks would: prepare first so the lists exist, then
    // checkEntry. A refused input and a failed insert both return 0 instead of an ID.
    std::int64_t book(LedgerDate date, int kind, const std::string& amount, const std::string& item = "",
                      const std::string& method = "", const std::string& remark = "",
                      const std::string& counterparty = "") {
        Ledger l(ctx().db);
        l.prepare();
        EntryInput in{date, kind, item, amount, method, "", counterparty, remark};
        Cents cents = 0;
        if (checkEntry(in, cents))
            return 0;
        return l.insert(in, cents).value_or(0);
    }
    // Replaces any earlier window and shows the new one.
    AccountingWindow& open() {
        m_window = std::make_unique<AccountingWindow>(ctx());
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        return *m_window;
    }
    // Looked up by object name on each call, so these work only after open.
    QTreeWidget* tree() { return m_window->findChild<QTreeWidget*>("记账树型框"); }
    QTreeWidget* detail() { return m_window->findChild<QTreeWidget*>("收入超级列表框"); }
    QTreeWidget* summary() { return m_window->findChild<QTreeWidget*>("汇总超级列表框"); }
    QTreeWidget* queryList() { return m_window->findChild<QTreeWidget*>("统计超级列表框"); }
    QTabWidget* tabs() { return m_window->findChild<QTabWidget*>("选择夹1"); }
    // Clicks the toolbar button of the named action, as a user would, instead of triggering the
    // action.
    void click(const char* action) {
        auto* bar = m_window->findChild<QToolBar*>("记账工具条");
        QWidget* button = bar->widgetForAction(m_window->findChild<QAction*>(QString::fromUtf8(action)));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Menu actions are triggered directly, with no widget to click.
    void trigger(const char* menuAction) {
        m_window->findChild<QAction*>(QString::fromUtf8(menuAction))->trigger();
    }
    /// Selects a tree node by clicking it (its levels opened first).
    void clickNode(const LedgerNode& node) {
        QTreeWidgetItem* item = m_window->findNode(node, true);
        QVERIFY(item);
        // Expanding every ancestor makes the item visible, so its rectangle is real.
        for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        // Brings the item into the viewport, where a click can reach it.
        tree()->scrollToItem(item);
        // The click goes to the viewport at the item's centre, the same path a mouse selection
        // takes.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(item).center());
        // Confirms that the click selected that node.
        QCOMPARE(tree()->currentItem(), item);
    }
    void clickRow(QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        QVERIFY(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    // Copies the parts of status bar 0, the tree's, or 1, the query's, into a QStringList that
    // QCOMPARE can print.
    QStringList status(int bar) {
        QStringList out;
        for (const QString& part : m_window->statusTexts(bar))
            out << part;
        return out;
    }
    // Checks the last message FakeUi recorded: its text, title and icon.
    void expectLast(const QString& text, const QString& title, MsgIcon icon) {
        bramblet::test::expectLastCall(ui(), text, title, icon);
    }
    // Returns the first visible top-level widget of the given type, or nullptr.
    template <typename Dialog> Dialog* openDialog() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible())
                return d;
        }
        return nullptr;
    }

private slots:
    // Every test starts on a freshly opened data file.
    void init() {
        m_fx = std::make_unique<ModuleFixture>();
        QVERIFY(m_fx->opened);
    }
    // Fails on any prompt the test did not script and on any queued answer left unused.
    void cleanup() {
        QVERIFY2(ui().unscripted().isEmpty(), qPrintable(ui().unscripted().join("; ")));
        QCOMPARE(ui().pendingAnswers(), 0);
        m_window.reset();
        m_fx.reset();
    }

    void openingBuildsTheTreeAndSelectsTheNewestYear() {
        // Three entries over two years, 2009 being the newest.
        book({2008, 3, 5}, 1, "12.5", "食品", "现金");
        book({2009, 1, 2}, 0, "300", "工资");
        book({2009, 2, 3}, 1, "20", "交通");
        open();
        QCOMPARE(m_window->windowTitle(), QString("记 账"));
        QCOMPARE(topTexts(tree()), (QStringList{"全部日期", "2008年", "2009年"}));
        // 2008 is not opened yet: its only child is the placeholder "." until it is expanded.
        QCOMPARE(childTexts(tree()->topLevelItem(1)), QStringList{"."});
        // Opening selects and expands the newest year, whose months are loaded.
        QTreeWidgetItem* newest = tree()->currentItem();
        QCOMPARE(newest->text(0), QString("2009年"));
        QVERIFY(newest->isExpanded());
        QCOMPARE(childTexts(newest), (QStringList{"1月", "2月"}));
        // The detail list holds 2009's two entries in date order.
        QCOMPARE(detail()->topLevelItemCount(), 2);
        // Columns are date, item, income, expense, method and two more. An income fills the third
        // column and leaves the fourth empty.
        QCOMPARE(rowTexts(detail()->topLevelItem(0)),
                 (QStringList{"2009年1月2日", "工资", "300", "", "", "", ""}));
        QCOMPARE(headerTexts(detail())[1], QString("项 目"));
        QCOMPARE(status(0), (QStringList{" 当前：2009年", " 共：2 笔记录", " 收入：300 圆", " 支出：20 圆",
                                         " 收支结余：280 圆"}));
        // Clicking a day loads its year and month on the way, and the status bar follows the
        // selection.
        clickNode(LedgerNode::ofDay({2008, 3, 5}));
        QCOMPARE(status(0)[0], QString(" 当前：2008年3月5日"));
        QCOMPARE(rowTexts(detail()->topLevelItem(0)),
                 (QStringList{"2008年3月5日", "食品", "", "12.5", "现金", "", ""}));
    }

    void anEmptyLedgerShowsTheRootAlone() {
        open();
        // Only the root, with no years under it.
        QCOMPARE(topTexts(tree()), QStringList{"全部日期"});
        QCOMPARE(status(0), (QStringList{" 当前：全部日期", " 共：0 笔记录", " 收入：0 圆", " 支出：0 圆",
                                         " 收支结余：0 圆"}));
        // Seeded on opening.
        QCOMPARE(LedgerLists(ctx().db).names(ListKind::ExpenseItems).size(), 13u);
    }

    void aNodeAbove2000EntriesShowsItsSummaryAndDisablesChanges() {
        {
            Transaction tx(ctx().db);
            // 2001 entries, one over the limit, across March 2008.
            for (int i = 0; i < 2001; ++i)
                book({2008, 3, 1 + i % 31}, 1, "1");
            QVERIFY(tx.commit());
        }
        open();
        clickNode(LedgerNode::ofYear(2008));
        // The detail list takes the date summary headers, padded with three empty columns.
        QCOMPARE(headerTexts(detail()), (QStringList{"    日  期", "收 入", "支 出", "合 计", "", "", ""}));
        // One month row, the separator and the total.
        QCOMPARE(detail()->topLevelItemCount(), 3);
        QCOMPARE(rowTexts(detail()->topLevelItem(0)).mid(0, 4),
                 (QStringList{"2008年3月", "0", "2001", "-2001"}));
        // Change and delete stay off while a summary is shown.
        QVERIFY(!m_window->findChild<QAction*>("修改")->isEnabled());
        QVERIFY(!m_window->findChild<QAction*>("删除")->isEnabled());
        clickNode(LedgerNode::ofMonth(2008, 3));
        // The month above the limit shows nothing.
        QCOMPARE(detail()->topLevelItemCount(), 0);
        clickNode(LedgerNode::ofDay({2008, 3, 1}));
        // Day 1 gets i = 0, 31, …, 1984, which is 65 entries, below the limit, so they are listed
        // and changes are enabled again.
        QCOMPARE(detail()->topLevelItemCount(), 65);
        QVERIFY(m_window->findChild<QAction*>("修改")->isEnabled());
    }

    void summariesFollowTheRadioButtonsWithTheirPictures() {
        book({2008, 3, 5}, 0, "300", "工资");
        book({2008, 4, 5}, 0, "500", "奖金");
        book({2008, 4, 6}, 1, "20", "食品");
        open();
        clickNode(LedgerNode::ofYear(2008));
        // Tab 1 holds the summaries.
        tabs()->setCurrentIndex(1);
        // The radio buttons choose the summary kind and are found by object name.
        QTest::mouseClick(m_window->findChild<QRadioButton*>("收入项目"), Qt::LeftButton);
        QCOMPARE(headerTexts(summary()), (QStringList{"   收入项目", "金 额", "所占比例", ""}));
        QCOMPARE(summary()->topLevelItemCount(), 4);
        QCOMPARE(rowTexts(summary()->topLevelItem(0)), (QStringList{"工资", "300", "37.5%", ""}));
        // The income total is 800, and the total row's share shows two fixed decimals.
        QCOMPARE(rowTexts(summary()->topLevelItem(3)), (QStringList{"总计", "800", "100.00%", ""}));
        auto* charts = m_window->findChild<LedgerCharts*>();
        QCOMPARE(charts->pieTitle(), QString("2008年 收入项目"));
        // The pie lists 奖金 first, although the summary's first row is 工资.
        QCOMPARE(charts->pieLabels(), (QStringList{"奖金  62.5%", "工资  37.5%"}));
        // One bar per month of the year node: barValues(true) gives income and barValues(false)
        // expense.
        QCOMPARE(charts->barCategories(), (QStringList{"3月", "4月"}));
        QCOMPARE(charts->barValues(true), (QList<qreal>{300, 500}));
        QCOMPARE(charts->barValues(false), (QList<qreal>{0, 20}));

        // On the date summary the pie shows the expense items.
        QTest::mouseClick(m_window->findChild<QRadioButton*>("日    期"), Qt::LeftButton);
        QCOMPARE(rowTexts(summary()->topLevelItem(1)), (QStringList{"2008年4月", "500", "20", "480"}));
        QCOMPARE(charts->pieTitle(), QString("2008年 支出项目"));
    }

    void theEntryDialogChecksInOrderAndBooksIntoTheTree() {
        book({2009, 5, 1}, 1, "1", "食品");
        open();
        clickNode(LedgerNode::ofMonth(2009, 5));
        click("添加");
        auto* dialog = openDialog<LedgerEntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("添加记账数据"));
        auto* save = dialog->findChild<QPushButton*>("添加");
        auto* kind = dialog->findChild<QComboBox*>("类别组合框");
        auto* item = dialog->findChild<QComboBox*>("项目组合框");
        auto* amount = dialog->findChild<QLineEdit*>("金额编辑框");
        // Until a kind is chosen the item box holds only a prompt.
        QCOMPARE(item->currentText(), QString("请在上一栏选择类别↑"));

        // Saving with no kind fails at the first check.
        QTest::mouseClick(save, Qt::LeftButton);
        expectLast("请选择收入支出的类别！", "", MsgIcon::Warning);
        kind->setFocus();
        // Two Down presses pass 收入 and land on 支出, which fills the item box with expense items and
        // selects none.
        QTest::keyClick(kind, Qt::Key_Down); // 收入
        QTest::keyClick(kind, Qt::Key_Down); // 支出
        QCOMPARE(kind->currentText(), QString("支出"));
        QCOMPARE(item->itemText(0), QString("食品"));
        QCOMPARE(item->currentIndex(), -1);
        QTest::mouseClick(save, Qt::LeftButton);
        expectLast("金额不能为空！", "", MsgIcon::Warning);
        // After the empty-amount message the amount field has focus.
        QCOMPARE(dialog->focusWidget(), amount);
        // Letters, a third decimal and an overflowing exponent all get the same format message.
        for (const char* bad : {"abc", "12.345", "1e309"}) {
            amount->clear();
            QTest::keyClicks(amount, QString::fromUtf8(bad));
            QTest::mouseClick(save, Qt::LeftButton);
            expectLast("金额必须是数字，最多两位小数（例如 12.5）！", "", MsgIcon::Warning);
        }
        amount->clear();
        QTest::keyClicks(amount, "12.5");
        item->setFocus();
        // One Down press picks the first expense item, 食品.
        QTest::keyClick(item, Qt::Key_Down);
        // typeText is used because the remark holds Chinese characters.
        typeText(dialog->findChild<QLineEdit*>("摘要编辑框"), QString("O'Neil 的午饭"));
        // The date of the month's node is not a day: the dialog starts on today (2009-05-20).
        QTest::mouseClick(save, Qt::LeftButton);
        expectLast("添加成功！", "", MsgIcon::Information);
        // The dialog stays open after a successful add.
        QVERIFY(dialog->isVisible());

        // The new day 20日 joins May after 1日.
        QCOMPARE(childTexts(m_window->findNode(LedgerNode::ofMonth(2009, 5), true)),
                 (QStringList{"1日", "20日"}));
        QCOMPARE(detail()->topLevelItemCount(), 2);
        QCOMPARE(rowTexts(detail()->topLevelItem(1)),
                 (QStringList{"2009年5月20日", "食品", "", "12.5", "", "", "O'Neil 的午饭"}));
        // The expense in the status bar is 1 + 12.5 = 13.5.
        QCOMPARE(status(0)[3], QString(" 支出：13.5 圆"));
        dialog->close();
    }

    void aChangeKeepsTheCounterpartyAndMovesTheEntry() {
        // The arguments after the amount are item, method, remark 三月 and counterparty 公司.
        const std::int64_t id = book({2008, 3, 5}, 0, "100", "工资", "现金", "三月", "公司");
        open();
        clickNode(LedgerNode::ofDay({2008, 3, 5}));
        clickRow(detail(), 0);
        click("修改");
        auto* dialog = openDialog<LedgerEntryDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("修改记账数据"));
        // The dialog loads the stored counterparty.
        QCOMPARE(dialog->findChild<QComboBox*>("经手方组合框")->currentText(), QString("公司"));
        auto* kind = dialog->findChild<QComboBox*>("类别组合框");
        kind->setFocus();
        // From 收入, one Down press reaches 支出.
        QTest::keyClick(kind, Qt::Key_Down); // 支出
        auto* amount = dialog->findChild<QLineEdit*>("金额编辑框");
        // selectAll, so the typed 80 replaces 100.
        amount->selectAll();
        QTest::keyClicks(amount, "80");
        auto* date = dialog->findChild<DateEdit*>("日期框");
        // The date is set directly on the DateEdit, moving the entry to April.
        date->setDate(2008, 4, 1);
        QTest::mouseClick(dialog->findChild<QPushButton*>("修改"), Qt::LeftButton);
        expectLast("修改成功！", "", MsgIcon::Information);
        dialog->close();

        const auto entry = ledger().entry(id);
        QVERIFY(entry);
        // The counterparty survives the change although its box was never touched.
        QCOMPARE(entry->counterparty, std::string("公司"));
        QCOMPARE(entry->amount, Cents{8000});
        QCOMPARE(entry->kind, std::string("支出"));
        // The old day, month 3 with it, is gone; the new day is selected.
        QCOMPARE(childTexts(m_window->findNode(LedgerNode::ofYear(2008), true)), QStringList{"4月"});
        QCOMPARE(tree()->currentItem()->text(0), QString("1日"));
        // The expense column of the reloaded list shows 80.
        QCOMPARE(rowTexts(detail()->topLevelItem(0))[3], QString("80"));
    }

    void deletingRefusesOutsideTheListAndPrunesTheTree() {
        book({2008, 3, 5}, 1, "12.5", "食品");
        book({2009, 1, 1}, 1, "1");
        open();
        // On the summary tab, delete refuses before it looks at any selection.
        tabs()->setCurrentIndex(1);
        click("删除");
        expectLast("请不要在统计界面上删除！", "", MsgIcon::Information);
        tabs()->setCurrentIndex(0);
        clickNode(LedgerNode::ofDay({2008, 3, 5}));
        click("删除");
        // A day node is selected but no row.
        expectLast("请在列表中选择您要删除的记录", "", MsgIcon::Information);
        clickRow(detail(), 0);
        // The queued false answers the next question, so the entry stays.
        ui().answerAsk(false);
        click("删除");
        expectLast("你真的要删除这条记录吗？", "删除", MsgIcon::Question);
        QCOMPARE(detail()->topLevelItemCount(), 1);
        ui().answerAsk(true);
        click("删除");
        // The day was the year's only one: 5日, 3月 and 2008年 go; nothing stays selected.
        QCOMPARE(topTexts(tree()), (QStringList{"全部日期", "2009年"}));
        // currentNode is empty once the selected node has been pruned.
        QVERIFY(!m_window->currentNode());
        QCOMPARE(status(0)[1], QString(" 共：0 笔记录"));

        // The root keeps its selection while a day that still has entries stays.
        book({2009, 1, 1}, 1, "2");
        // rebuildTree picks up the entry booked outside the window.
        m_window->rebuildTree();
        clickNode(LedgerNode::root());
        clickRow(detail(), 0);
        ui().answerAsk(true);
        // Deleting one of the two 2009-01-01 entries keeps 2009, and the root stays selected.
        click("删除");
        QCOMPARE(topTexts(tree()), (QStringList{"全部日期", "2009年"}));
        QVERIFY(m_window->currentNode());
        clickRow(detail(), 0);
        ui().answerAsk(true);
        click("删除");
        QCOMPARE(topTexts(tree()), QStringList{"全部日期"});
        // With no entries left, delete reports an error instead of asking.
        click("删除");
        expectLast("没有记录！", "错误", MsgIcon::Warning);
    }

    void deletingADateAsksAndRemovesItsEntries() {
        book({2008, 3, 5}, 1, "1");
        book({2008, 3, 6}, 1, "2");
        open();
        clickNode(LedgerNode::ofMonth(2008, 3));
        ui().answerAsk(true);
        // The first action of the tree's context menu deletes the entries of the selected date.
        m_window->findChild<QMenu*>("树型右键")->actions().first()->trigger();
        // The question is the second-last recorded call, just before the success message.
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text, QString("你真的要删除选中日期的所有记录吗？"));
        expectLast("删除成功！", "", MsgIcon::Information);
        QCOMPARE(topTexts(tree()), QStringList{"全部日期"});
        // Both days of the month are gone from the data too.
        QCOMPARE(ledger().totals(LedgerNode::root()).count, 0);
        QCOMPARE(detail()->topLevelItemCount(), 0);
    }

    void theQueryPaneChecksAndRuns() {
        // The sixth argument is the remark, so only the first entry has 午饭.
        book({2009, 3, 5}, 1, "12.5", "食品", "现金", "午饭");
        book({2009, 4, 5}, 1, "20", "交通", "银行卡");
        open();
        // Tab 2 is the query pane, which shows its own status bar instead of the tree's.
        tabs()->setCurrentIndex(2);
        QVERIFY(m_window->findChild<QGroupBox*>("统计范围")->isVisible());
        QVERIFY(m_window->findChild<QStatusBar*>("状态条2")->isVisible());
        QVERIFY(!m_window->findChild<QStatusBar*>("状态条1")->isVisible());
        // Both dates were today: 从 goes a year back.
        QCOMPARE(m_window->findChild<DateEdit*>("日期框1")->year(), 2008);

        auto* run = m_window->findChild<QPushButton*>("统计");
        QTest::mouseClick(run, Qt::LeftButton);
        expectLast("总得要选择一个项目吧？", "", MsgIcon::Information);
        // Ticking 指定项目 with no choice made is refused, and the box is unticked again afterwards.
        tick(m_window->findChild<QCheckBox*>("指定项目"));
        QTest::mouseClick(run, Qt::LeftButton);
        expectLast("请选择指定项目！", "", MsgIcon::Information);
        tick(m_window->findChild<QCheckBox*>("指定项目"));

        // Choosing a method ticks its box.
        auto* method = m_window->findChild<QComboBox*>("指定方式组合框");
        method->setFocus();
        // One Down press picks 现金, the first method.
        QTest::keyClick(method, Qt::Key_Down);
        QCOMPARE(method->currentText(), QString("现金"));
        QVERIFY(m_window->findChild<QCheckBox*>("指定方式")->isChecked());
        QTest::mouseClick(run, Qt::LeftButton);
        // Only the 现金 entry matches.
        QCOMPARE(queryList()->topLevelItemCount(), 1);
        QCOMPARE(status(1), (QStringList{" 统计结果", " 共：1 笔记录", " 收入：0 圆", " 支出：12.5 圆",
                                         " 收支结余：-12.5 圆"}));
        // Unticking clears the choice.
        tick(m_window->findChild<QCheckBox*>("指定方式"));
        QCOMPARE(method->currentIndex(), -1);

        auto* keyword = m_window->findChild<QLineEdit*>("指定摘要编辑框");
        // Typing into the keyword box ticks its check box; blank text is still refused, and focus
        // goes back to the box.
        QTest::keyClicks(keyword, "  ");
        QVERIFY(m_window->findChild<QCheckBox*>("指定摘要关键字")->isChecked());
        QTest::mouseClick(run, Qt::LeftButton);
        expectLast("请在指定摘要编辑框中输入关键字！", "", MsgIcon::Information);
        QCOMPARE(m_window->focusWidget(), keyword);
        // 午 matches the one remark 午饭.
        typeText(keyword, "午");
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(queryList()->topLevelItemCount(), 1);

        // 统计结果导出到电子表格 writes what the list shows.
        const QString path = QString::fromStdString(m_fx->dir.file("query.xlsx"));
        // The queued path answers the save dialog the export opens.
        ui().answerPath(path);
        trigger("统计结果导出到电子表格");
        expectLast("导出成功！", "", MsgIcon::Information);
        QVERIFY(std::filesystem::exists(path.toStdString()));
    }

    void theSettingsWindowReordersRenamesAndDeletes() {
        open();
        // Settings opens from the toolbar as its own dialog.
        click("设置");
        auto* settings = openDialog<LedgerSettingsDialog>();
        QVERIFY(settings);
        auto* items = settings->findChild<QTreeWidget*>("记账项目树型框");
        QTreeWidgetItem* income = items->topLevelItem(0);
        // The income heading starts selected, and a heading can be neither renamed nor moved.
        QCOMPARE(items->currentItem(), income);
        QTest::mouseClick(settings->findChild<QPushButton*>("修改"), Qt::LeftButton);
        expectLast("这个不能修改哦", "", MsgIcon::Warning);
        QTest::mouseClick(settings->findChild<QPushButton*>("上移"), Qt::LeftButton);
        expectLast("请选择要移动的项目！", "", MsgIcon::Information);

        items->setCurrentItem(income->child(1)); // 奖金
        // Moving 奖金 up swaps it with 工资 and keeps it selected.
        QTest::mouseClick(settings->findChild<QPushButton*>("上移"), Qt::LeftButton);
        QCOMPARE(childTexts(income).mid(0, 2), (QStringList{"奖金", "工资"}));
        QCOMPARE(items->currentItem(), income->child(0));
        QTest::mouseClick(settings->findChild<QPushButton*>("上移"), Qt::LeftButton);
        expectLast("已经是最顶层了！", "", MsgIcon::Information);
        // The new order is written to the database at once.
        QCOMPARE(LedgerLists(ctx().db).nameTexts(ListKind::IncomeItems).front(), std::string("奖金"));

        // In place: a name another expense item has is refused and the old one stays.
        QTreeWidgetItem* food = items->topLevelItem(1)->child(0);
        items->setCurrentItem(food);
        // 修改 opens an inline editor on the row.
        QTest::mouseClick(settings->findChild<QPushButton*>("修改"), Qt::LeftButton);
        // The open editor of the row (an earlier one may still wait for its deletion).
        auto editorOf = [items](QTreeWidgetItem* row) {
            return qobject_cast<QLineEdit*>(items->itemWidget(row, 0));
        };
        auto* editor = editorOf(food);
        QVERIFY(editor);
        editor->selectAll();
        // 交通 is already another expense item.
        typeText(editor, "交通");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the edit from its event loop
        expectLast("该收支项目已经存在！", "", MsgIcon::Warning);
        // The refusal leaves the row reading 食品.
        QCOMPARE(food->text(0), QString("食品"));
        // A second edit with padded text saves the trimmed name.
        QTest::mouseClick(settings->findChild<QPushButton*>("修改"), Qt::LeftButton);
        editor = editorOf(food);
        QVERIFY(editor);
        editor->selectAll();
        typeText(editor, " 餐饮 ");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(food->text(0), QString("餐饮"));
        QCOMPARE(LedgerLists(ctx().db).nameTexts(ListKind::ExpenseItems).front(), std::string("餐饮"));

        // The query's item choice reads the new order once the query tab is shown again.
        tabs()->setCurrentIndex(2);
        auto* choice = m_window->findChild<QComboBox*>("指定项目组合框");
        // The query's choices show 奖金 first among the income items, following the swap.
        QCOMPARE(choice->itemText(1), QString("  奖金"));

        // Tab 1 of the settings dialog holds the methods.
        settings->findChild<QTabWidget*>("选择夹1")->setCurrentIndex(1);
        // No method is selected yet.
        QTest::mouseClick(settings->findChild<QPushButton*>("删除"), Qt::LeftButton);
        expectLast("请选择要删除的记录！", "", MsgIcon::Warning);
        auto* methods = settings->findChild<QTreeWidget*>("收支方式超级列表框");
        // 银行卡, the second method, is selected and its deletion confirmed.
        methods->setCurrentItem(methods->topLevelItem(1));
        ui().answerAsk(true);
        QTest::mouseClick(settings->findChild<QPushButton*>("删除"), Qt::LeftButton);
        expectLast("你确定要删除当前收支方式？", "删除", MsgIcon::Question);
        QCOMPARE(topTexts(methods), QStringList{"现金"});

        // 添加 opens the one-box dialog; the new name joins the list, selected.
        auto* dialog = [&] {
            QTest::mouseClick(settings->findChild<QPushButton*>("添加"), Qt::LeftButton);
            return openDialog<LedgerEntryDialog>();
        }();
        QVERIFY(dialog);
        // The same LedgerEntryDialog class serves for adding a method, with a single edit box.
        QCOMPARE(dialog->windowTitle(), QString("添加收支方式"));
        QTest::mouseClick(dialog->findChild<QPushButton*>("添加"), Qt::LeftButton);
        expectLast("收支方式不能为空！", "", MsgIcon::Warning);
        // The padded text is trimmed when it is added.
        typeText(dialog->findChild<QLineEdit*>("编辑框0"), "  支付宝 ");
        QTest::mouseClick(dialog->findChild<QPushButton*>("添加"), Qt::LeftButton);
        expectLast("添加成功！", "", MsgIcon::Information);
        QCOMPARE(topTexts(methods), (QStringList{"现金", "支付宝"}));
        QCOMPARE(methods->currentItem()->text(0), QString("支付宝"));
        dialog->close();
        settings->close();
    }

    void importAndExportGoThroughTheirDialogs() {
        book({2008, 3, 5}, 1, "12.5", "食品", "现金", "午饭");
        open();
        clickNode(LedgerNode::ofDay({2008, 3, 5}));
        const std::string text = m_fx->dir.file("day.txt");
        // The answered path has no extension, yet the file is written as day.txt.
        ui().answerPath(QString::fromStdString(m_fx->dir.file("day")));
        trigger("选定日期导出到文本文件");
        expectLast("导出成功！", "", MsgIcon::Information);
        // The export is GBK text: semicolon-ended fields, CRLF after the header.
        QCOMPARE(
            QByteArray::fromStdString(readAll(text)),
            QByteArray::fromStdString(utf8ToGbk("记账年;月;日;收支类别;项目;金额;收支方式;经手人;备注;\r\n"
                                                "2008;3;5;支出;食品;12.5;现金;;午饭;")));
        // A cancelled save dialog ends the export with no message; the last recorded call is the
        // dialog itself.
        ui().answerPath(std::nullopt);
        trigger("选定日期导出到电子表格");
        QCOMPARE(ui().last()->kind, QString("saveFile"));

        // The workbook import brings the total to four entries and adds the year 2009 to the tree.
        ui().answerPath(fixture("ledger-openpyxl.xlsx"));
        trigger("从电子表格文件导入");
        expectLast("导入完毕！", "", MsgIcon::Information);
        QCOMPARE(topTexts(tree()), (QStringList{"全部日期", "2008年", "2009年"}));
        QCOMPARE(ledger().totals(LedgerNode::root()).count, 4);

        // A password-protected workbook gets its own refusal.
        ui().answerPath(fixture("encrypted.xlsx"));
        trigger("从电子表格文件导入");
        expectLast("该电子表格文件设有密码，请在电子表格程序中取消密码后再导入！", "导入失败",
                   MsgIcon::Warning);
        // A text file with an impossible date: nothing from it is added, and the count stays 4.
        writeAll(m_fx->dir.file("bad.txt"),
                 utf8ToGbk("记账年;月;日;收支类别;项目;金额;收支方式;经手人;备注;\r\n2008;2;30;支出;;1;;;;"));
        ui().answerPath(QString::fromStdString(m_fx->dir.file("bad.txt")));
        trigger("从文本文件导入");
        expectLast("第 2 行：日期 2008年2月30日 不存在！文件中的记录都没有导入。", "导入失败",
                   MsgIcon::Warning);
        QCOMPARE(ledger().totals(LedgerNode::root()).count, 4);
    }

    void theCalculatorIsTheFirstOneOnThePath() {
        open();
        // The old PATH is kept and restored at the end.
        const QByteArray path = qgetenv("PATH");
        const std::string bin = m_fx->dir.file("bin");
        std::filesystem::create_directories(bin);
        const std::string marker = m_fx->dir.file("started");
        // The search path holds nothing else: the script makes its mark with the shell alone.
        writeAll(bin + "/xcalc", "#!/bin/sh\n: > '" + marker + "'\n");
        // Read, write and execute for the owner, so the script can run.
        std::filesystem::permissions(bin + "/xcalc", std::filesystem::perms::owner_all);
        // PATH holds only the new bin directory, so the xcalc there is the one started.
        qputenv("PATH", QByteArray::fromStdString(bin));
        click("计算器");
        // QTRY_VERIFY keeps checking until the marker appears or the wait times out.
        QTRY_VERIFY(std::filesystem::exists(marker));
        // A PATH naming a directory that does not exist: no calculator is found, and a warning is
        // shown.
        qputenv("PATH", QByteArray::fromStdString(m_fx->dir.file("nowhere")));
        click("计算器");
        QCOMPARE(ui().last()->icon, MsgIcon::Warning);
        qputenv("PATH", path);
    }
};

QTEST_MAIN(LedgerWindowsTest)
#include "ledger_windows_test.moc"
