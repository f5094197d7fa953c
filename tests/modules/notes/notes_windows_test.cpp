// The windows of the daily notes on the scripted toolkit and a real data file: the browser
// 每日记事 (lazy tree, search list, modify, delete, clear, import, export), the editor 记事编辑
// in its three modes with every check and message in order, and the date-entry widget.

#include "calendar/CalendarDate.h"
#include "data/TextCodec.h"
#include "modules/notes/DailyNotes.h"
#include "modules/notes/NoteEditor.h"
#include "modules/notes/NotesBrowser.h"
#include "modules/notes/NotesModule.h"
#include "support/ModuleFixture.h"
#include "support/TypeText.h"
#include "support/UiExpect.h"
#include "ui/DateEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

using namespace bramblet;
using bramblet::test::ModuleFixture;
using bramblet::test::readAll;
using bramblet::test::writeAll;

namespace {

// Calendar year numbering, where 0 is 1 BCE, as in the data tests.
int dv(int year, int month, int day) {
    return calendar::dayValue({year, month, day});
}

// Top-level texts in display order. An unexpanded year's placeholder child shows up in childTexts
// too.
QStringList topTexts(QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

QStringList childTexts(QTreeWidgetItem* item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

// First exact match on column 0, or null when no item has that text.
QTreeWidgetItem* findTop(QTreeWidget* tree, const QString& text) {
    const auto found = tree->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
}

// A click on an item as the user makes it, its branch opened first.
void clickItem(QTreeWidget* view, QTreeWidgetItem* item) {
    // Each ancestor is opened first. An item inside a collapsed branch has an empty visual rect,
    // and the click would miss it.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        view->expandItem(up);
    view->scrollToItem(item);
    // A real click on the viewport, so selection and current-item changes fire just as they do for
    // a user.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

// The open 记事编辑 window (a top-level window of its own).
NoteEditor* openEditor() {
    // Only a visible editor counts. A hidden or closed one left among the top-level widgets is
    // passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<NoteEditor*>(w); editor && editor->isVisible())
            return editor;
    return nullptr;
}

// Types a date into a date field: the year part first, then month and day.
void typeDate(DateEdit* field, const QString& year, const QString& month, const QString& day) {
    field->setFocus();
    QTest::keyClicks(field, year);
    // Right moves the cursor on to the next part, so each part receives only its own digits.
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClicks(field, month);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClicks(field, day);
}

} // namespace

// init gives each test function and data row a new ModuleFixture, with its context, scripted
// FakeUi and data file. m_notes is a DailyNotes on the same database and marks the windows use, so
// tests can seed and check stored notes behind the windows.
class NotesWindowsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;
    // Reset before m_fx in cleanup, because it refers to the fixture's database and marks.
    std::unique_ptr<DailyNotes> m_notes;

    AppContext& ctx() { return m_fx->ctx; }
    bramblet::test::FakeUi& ui() { return m_fx->ui; }
    void seed(int year, int month, int day, const std::string& text) {
        // Takes the shown year and converts it with astronomicalYear for the day value, as the
        // editor does, while the date keeps the shown year. A failed QVERIFY here ends only this
        // helper.
        QVERIFY(m_notes->add(dv(calendar::astronomicalYear(year), month, day), {year, month, day}, text));
    }
    std::unique_ptr<NotesBrowser> browser() {
        auto window = std::make_unique<NotesBrowser>(ctx());
        // With delete-on-close off, the returned unique_ptr alone deletes the window, even after a
        // test closes it. An active window is needed for focus and key tests, and failing to get
        // one only warns.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the browser did not become active");
        return window;
    }
    static QTreeWidget* tree(NotesBrowser& b) { return b.findChild<QTreeWidget*>("记事树型框"); }
    static QTreeWidget* list(NotesBrowser& b) { return b.findChild<QTreeWidget*>("记事超级列表框"); }
    static QString content(NotesBrowser& b) { return b.findChild<QPlainTextEdit*>("编辑框4")->toPlainText(); }
    static void searchFor(NotesBrowser& b, const QString& keyword) {
        b.findChild<QLineEdit*>("编辑框1")->setText(keyword);
        QTest::mouseClick(b.findChild<QPushButton*>("搜索"), Qt::LeftButton);
    }
    // The calendar's quick editor on `day`: its text replaced by `text` (emptied: the note
    // deleted), then 保存.
    void quickEdit(const calendar::CalendarDate& day, const QString& text) {
        // The quick editor deletes itself once it has saved. QPointer goes null then, and
        // QTRY_VERIFY waits for that.
        QPointer<NoteEditor> editor = openQuickNoteEditor(ctx(), day);
        auto* box = editor->findChild<QPlainTextEdit*>("编辑框1");
        // Select all, then Delete, so the typed text replaces the old one. An empty `text` leaves
        // the box empty, which deletes the note.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        bramblet::test::typeText(box, text);
        QTest::mouseClick(editor->findChild<QPushButton*>("保存"), Qt::LeftButton);
        QTRY_VERIFY(!editor);
    }
    // The rows of a test run on either tab of the browser.
    static void eitherTab() {
        QTest::addColumn<bool>("searchTab");
        QTest::newRow("tree") << false;
        QTest::newRow("search list") << true;
    }
    // 工具条1按钮3 修改, 工具条1按钮4 删除.
    static void clickTool(NotesBrowser& b, int number) {
        QTest::mouseClick(b.findChild<QToolButton*>(QStringLiteral("工具条1按钮%1").arg(number)),
                          Qt::LeftButton);
    }
    // The day the browser shows as the user sees it: the selected item or row, and the boxes.
    static QString highlighted(NotesBrowser& b) {
        // Looks at the view of the current tab. An empty string means nothing is selected there.
        QTreeWidget* view = b.onSearchTab() ? list(b) : tree(b);
        const auto selected = view->selectedItems();
        return selected.isEmpty() ? QString() : selected.front()->text(0);
    }
    // The last message: text, title, icon.
    void expectLast(const QString& text, const QString& title, MsgIcon icon) {
        bramblet::test::expectLastCall(ui(), text, title, icon);
    }

private slots:
    void init() {
        // init runs before every test function and every data row, so each one starts from an
        // empty data file.
        m_fx = std::make_unique<ModuleFixture>();
        QVERIFY(m_fx->opened);
        m_notes = std::make_unique<DailyNotes>(ctx().db, ctx().settings.marks);
    }
    void cleanup() {
        // Every UI call must have been scripted, and every scripted answer used. Leftover 记事编辑
        // windows are deleted so they cannot reach the next test.
        QVERIFY2(ui().unscripted().isEmpty(), qPrintable(ui().unscripted().join("; ")));
        QCOMPARE(ui().pendingAnswers(), 0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "记事编辑")
                delete w;
        m_notes.reset();
        m_fx.reset();
    }

    void browserOpensLazilyOnTodaysNote() {
        // The fixture fixes today at 20 May 2009, so that note opens selected.
        seed(2008, 1, 1, "去年");
        seed(2009, 5, 20, "今天的记事");
        seed(2009, 5, 3, "月初");
        auto b = browser();
        QCOMPARE(b->windowTitle(), QString("每日记事"));
        QCOMPARE(topTexts(tree(*b)), (QStringList{"2008年", "2009年"}));
        // Unexpanded years hold the placeholder until they are opened.
        QTreeWidgetItem* y2008 = findTop(tree(*b), "2008年");
        // An unexpanded year holds a single "." child. Expanding it replaces the placeholder with
        // that year's months.
        QCOMPARE(childTexts(y2008), QStringList{"."});
        tree(*b)->expandItem(y2008);
        QCOMPARE(childTexts(y2008), QStringList{"1月"});
        // Today (20 May 2009, fixed) has a note: it is selected and shown.
        QTreeWidgetItem* current = tree(*b)->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), QString("20日"));
        QCOMPARE(childTexts(current->parent()), (QStringList{"3日", "20日"}));
        QCOMPARE(content(*b), QString("今天的记事"));
        // The date box pads each part: the year right-aligned, then month and day two wide each.
        QCOMPARE(b->dateBoxText(), QString(" 2009年 5月20日"));
        // A month item selected empties both boxes.
        tree(*b)->setCurrentItem(current->parent());
        QCOMPARE(content(*b), QString());
    }

    // Each row gives the inputs plus the one expected message, title, icon and focused widget
    // name; an empty name skips the focus check. The rows follow the check order: text, date
    // existence, range, taken day, then success.
    void editorAddChecksEveryRuleInOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        const int W = int(MsgIcon::Warning), I = int(MsgIcon::Information);
        QTest::newRow("no text") << "   " << 1582 << 10 << 5 << "请输入记事内容！"
                                 << "错误" << W << "编辑框1";
        QTest::newRow("gap 1582") << "x" << 1582 << 10 << 10 << "这个日期不存在！"
                                  << "" << I << "日期框编辑框";
        QTest::newRow("29 Feb 1900") << "x" << 1900 << 2 << 29 << "这个日期不存在！"
                                     << "" << I << "日期框编辑框";
        QTest::newRow("too early") << "x" << -4601 << 1 << 1 << "日期超出范围！"
                                   << "" << I << "日期框编辑框";
        QTest::newRow("taken") << "x" << 2009 << 5 << 20 << "你要添加的日期已有记事！"
                               << "" << W << "";
        QTest::newRow("added") << "新的" << 1500 << 2 << 29 << "添加成功！"
                               << "" << I << "";
    }
    void editorAddChecksEveryRuleInOrder() {
        QFETCH(QString, text);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        seed(2009, 5, 20, "已有");
        auto b = browser();
        NoteEditor* editor = b->addNote();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QCOMPARE(editor->windowTitle(), QString("添加记事"));
        auto* save = editor->findChild<QPushButton*>("保存");
        QCOMPARE(save->text(), QString("添加"));
        // The date is set with the shown year, and the text set directly, without typing.
        editor->findChild<DateEdit*>("日期框编辑框")->setDate(year, month, day);
        editor->findChild<QPlainTextEdit*>("编辑框1")->setPlainText(text);
        QTest::mouseClick(save, Qt::LeftButton);
        // Exactly one message per save, because the first failing check stops all later ones.
        QCOMPARE(ui().calls().size(), size_t(1));
        expectLast(message, title, MsgIcon(icon));
        if (!focus.isEmpty())
            QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                     focus);
        // Only a successful add adds a day to noteDays and fires marksChanged once. A refusal
        // changes neither.
        const bool added = message == "添加成功！";
        QCOMPARE(ctx().settings.marks.noteDays.size(), size_t(added ? 2 : 1));
        QCOMPARE(m_fx->count("marksChanged"), added ? 1 : 0);
        if (added) {
            // The browser shows the new day selected; the editor stays open.
            QCOMPARE(tree(*b)->currentItem()->text(0), QString("29日"));
            QCOMPARE(tree(*b)->currentItem()->parent()->parent()->text(0), QString("1500年"));
            QVERIFY(editor->isVisible());
            QVERIFY(!editor->contentChanged());
        }
    }

    void editorModifyMovesTheNoteAndItsTreeItem() {
        seed(2009, 5, 20, "要移动的");
        seed(2009, 5, 21, "邻居");
        auto b = browser();
        // Modify mode opens on the browser's shown note, today's 20 May, with its date and text
        // filled in.
        NoteEditor* editor = b->modifyNote();
        QVERIFY(editor);
        QCOMPARE(editor->windowTitle(), QString("修改记事"));
        auto* date = editor->findChild<DateEdit*>("日期框编辑框");
        QCOMPARE(date->dateText(), QString(" 2009年 5月20日"));
        QCOMPARE(editor->findChild<QPlainTextEdit*>("编辑框1")->toPlainText(), QString("要移动的"));
        QCOMPARE(editor->findChild<QPushButton*>("保存")->text(), QString("修改"));

        // Moving onto the neighbour's day is refused: save returns false and shows the warning.
        date->setDate(2009, 5, 21);
        QVERIFY(!editor->save());
        expectLast("你要修改的日期另外已有记事！", "", MsgIcon::Warning);

        // Into another year: the old day, month and year leave the tree.
        searchFor(*b, "移动");
        b->findChild<QTabWidget*>("选择夹1")->setCurrentIndex(0);
        date->setDate(2010, 1, 2);
        editor->findChild<QPlainTextEdit*>("编辑框1")->setPlainText("已移动");
        QVERIFY(editor->save());
        expectLast("修改成功！", "", MsgIcon::Information);
        QCOMPARE(ctx().settings.marks.noteDays, (std::vector<std::int64_t>{dv(2010, 1, 2), dv(2009, 5, 21)}));
        // 2009 keeps only May 21. 2010 appears with its day 2 current, and the content box shows
        // the new text.
        QCOMPARE(topTexts(tree(*b)), (QStringList{"2009年", "2010年"}));
        QCOMPARE(childTexts(findTop(tree(*b), "2009年")->child(0)), QStringList{"21日"});
        QCOMPARE(tree(*b)->currentItem()->text(0), QString("2日"));
        QCOMPARE(content(*b), QString("已移动"));
        QCOMPARE(list(*b)->topLevelItem(0)->text(0), QString(" 2010年 1月 2日")); // the search row follows
        QCOMPARE(m_notes->noteOf(dv(2010, 1, 2))->text, std::string("已移动"));
        // Again, now from the new day: a second save moves it on.
        date->setDate(2010, 1, 3);
        QVERIFY(editor->save());
        QCOMPARE(childTexts(findTop(tree(*b), "2010年")->child(0)), QStringList{"3日"});
    }

    // 修改 typed and clicked on either tab: afterwards the browser shows the stored day.
    void modifyShowsTheMovedNoteOnEitherTab_data() { eitherTab(); }
    void modifyShowsTheMovedNoteOnEitherTab() {
        // The note is chosen by a real click, moved by typing a new date and clicking 保存, then the
        // editor is left with 退出. The browser must then show the stored date and text, and
        // highlight the day item or the search row.
        QFETCH(bool, searchTab);
        seed(2023, 2, 28, "二月末的记事");
        seed(2024, 3, 1, "另一条记事");
        auto b = browser();
        if (searchTab) {
            b->findChild<QLineEdit*>("编辑框1")->setFocus();
            bramblet::test::typeText(b->findChild<QLineEdit*>("编辑框1"), "月末");
            QTest::mouseClick(b->findChild<QPushButton*>("搜索"), Qt::LeftButton);
            QCOMPARE(list(*b)->topLevelItemCount(), 1);
            clickItem(list(*b), list(*b)->topLevelItem(0));
        } else {
            QTreeWidgetItem* year = findTop(tree(*b), "2023年");
            tree(*b)->expandItem(year);
            tree(*b)->expandItem(year->child(0));
            clickItem(tree(*b), year->child(0)->child(0));
        }
        QCOMPARE(b->dateBoxText(), QString(" 2023年 2月28日"));
        clickTool(*b, 3);
        NoteEditor* editor = openEditor();
        QVERIFY(editor);
        // The typed parts replace the shown ones, giving 15 February 2024.
        typeDate(editor->findChild<DateEdit*>("日期框编辑框"), "2024", "2", "15");
        QCOMPARE(editor->findChild<DateEdit*>("日期框编辑框")->dateText(), QString(" 2024年 2月15日"));
        QTest::mouseClick(editor->findChild<QPushButton*>("保存"), Qt::LeftButton);
        expectLast("修改成功！", "", MsgIcon::Information);
        QTest::mouseClick(editor->findChild<QPushButton*>("退出"), Qt::LeftButton);

        QCOMPARE(b->dateBoxText(), QString(" 2024年 2月15日"));
        QCOMPARE(content(*b), QString("二月末的记事"));
        QCOMPARE(highlighted(*b), searchTab ? QString(" 2024年 2月15日") : QString("15日"));
        QCOMPARE(b->shownNote()->date, (NoteDate{2024, 2, 15}));
        // A second 修改 starts from the stored day.
        clickTool(*b, 3);
        editor = openEditor();
        QVERIFY(editor);
        QCOMPARE(editor->findChild<DateEdit*>("日期框编辑框")->dateText(), QString(" 2024年 2月15日"));
        QTest::mouseClick(editor->findChild<QPushButton*>("退出"), Qt::LeftButton);
    }

    // After 删除 nothing is highlighted and the boxes are empty: they agree, and a second 删除
    // cannot take a row the user never chose.
    void deletingLeavesNoRowHighlighted_data() { eitherTab(); }
    void deletingLeavesNoRowHighlighted() {
        QFETCH(bool, searchTab);
        seed(2009, 5, 3, "会议一");
        seed(2009, 5, 4, "会议二");
        seed(2009, 5, 5, "会议三");
        auto b = browser();
        QTreeWidget* view = searchTab ? list(*b) : tree(*b);
        if (searchTab) {
            searchFor(*b, "会议");
            QCOMPARE(list(*b)->topLevelItemCount(), 3);
        }
        QTreeWidgetItem* first =
            searchTab ? list(*b)->topLevelItem(0) : findTop(tree(*b), "2009年")->child(0)->child(0);
        clickItem(view, first);
        QCOMPARE(content(*b), QString("会议一"));
        // Scripts Yes for the delete confirmation that the next click raises.
        ui().answerAsk(true);
        clickTool(*b, 4);
        expectLast("删除成功！", "", MsgIcon::Information);
        // Nothing is highlighted, the date field's line edit is empty and shownNote is null, so
        // the two boxes and the selection agree.
        QCOMPARE(highlighted(*b), QString());
        QCOMPARE(content(*b), QString());
        QCOMPARE(b->findChild<DateEdit*>("日期框编辑框")->findChild<QLineEdit*>()->text(), QString());
        QVERIFY(!b->shownNote());
        // A second 删除 gets the selection warning, and the 4 May note survives.
        clickTool(*b, 4);
        expectLast("请选择要删除的日期", "错误", MsgIcon::Warning);
        QCOMPARE(m_notes->noteOn({2009, 5, 4})->text, std::string("会议二"));
        // A click shows the next one.
        QTreeWidgetItem* next =
            searchTab ? list(*b)->topLevelItem(0) : findTop(tree(*b), "2009年")->child(0)->child(0);
        clickItem(view, next);
        QCOMPARE(content(*b), QString("会议二"));
        QCOMPARE(b->dateBoxText(), QString(" 2009年 5月 4日"));
    }

    // A note changed or deleted in another window (the calendar's quick editor): the open
    // browser's tree, search list and boxes follow what is stored, keeping what it can.
    void changesFromAnotherWindowReachTheOpenBrowser() {
        seed(2009, 5, 3, "会议一");
        seed(2009, 5, 4, "会议二");
        seed(2010, 1, 1, "会议三");
        // openNotesBrowser returns a raw pointer, deleted at the end of this test. 2010 is
        // expanded first so the test can see it stays open after a change.
        NotesBrowser* b = openNotesBrowser(ctx());
        tree(*b)->expandItem(findTop(tree(*b), "2010年"));
        searchFor(*b, "会议");
        // Rows are oldest first, so row 1 is 4 May.
        clickItem(list(*b), list(*b)->topLevelItem(1));
        QCOMPARE(content(*b), QString("会议二"));

        // Its text changed from the calendar: the boxes show the new text.
        quickEdit({2009, 5, 4}, "改过的会议");
        QCOMPARE(content(*b), QString("改过的会议"));
        QCOMPARE(highlighted(*b), QString(" 2009年 5月 4日"));

        // Another note emptied there (deleted): its row and day go, the selection stays.
        quickEdit({2009, 5, 3}, {});
        QCOMPARE(list(*b)->topLevelItemCount(), 2);
        QCOMPARE(highlighted(*b), QString(" 2009年 5月 4日"));
        QCOMPARE(content(*b), QString("改过的会议"));
        b->findChild<QTabWidget*>("选择夹1")->setCurrentIndex(0);
        QTreeWidgetItem* may = findTop(tree(*b), "2009年")->child(0);
        tree(*b)->expandItem(may);
        QCOMPARE(childTexts(may), QStringList{"4日"});
        QVERIFY(findTop(tree(*b), "2010年")->isExpanded()); // what was open stays open
        b->findChild<QTabWidget*>("选择夹1")->setCurrentIndex(1);

        // The shown note itself deleted: nothing highlighted, the boxes empty.
        quickEdit({2009, 5, 4}, {});
        // Deleting the shown note clears the highlight, both boxes and shownNote. 2009 leaves the
        // tree with its last note.
        QCOMPARE(list(*b)->topLevelItemCount(), 1);
        QCOMPARE(highlighted(*b), QString());
        QCOMPARE(content(*b), QString());
        QVERIFY(!b->shownNote());
        QCOMPARE(topTexts(tree(*b)), QStringList{"2010年"});
        delete b;
    }

    void modifyAndDeleteNeedASelection() {
        // With no notes at all, modify warns and returns null, and delete and export report no
        // records. After one note and rebuildTree, both ask for a selection. On the empty search
        // tab, delete reports no records and clearing reports an empty list.
        auto b = browser();
        QVERIFY(!b->modifyNote());
        expectLast("请选择你要修改的记事！", "错误", MsgIcon::Warning);
        b->deleteNotes();
        expectLast("没有记录！", "错误", MsgIcon::Warning);
        b->exportSelection();
        expectLast("没有记录！", "错误", MsgIcon::Warning);
        seed(2008, 1, 1, "x");
        b->rebuildTree();
        b->deleteNotes();
        expectLast("请选择要删除的日期", "错误", MsgIcon::Warning);
        b->exportSelection();
        expectLast("请选择要导出的日期", "错误", MsgIcon::Warning);
        b->findChild<QTabWidget*>("选择夹1")->setCurrentIndex(1);
        b->deleteNotes();
        expectLast("没有记录！", "错误", MsgIcon::Warning);
        b->clearSearchList();
        expectLast("搜索列表中没有记录！", "错误", MsgIcon::Warning);
    }

    void searchFindsTheUsersTextLiterally() {
        seed(2009, 3, 1, "O'Neil 100% 确定");
        seed(2009, 3, 2, "1000 个");
        seed(2009, 3, 3, "'); drop table 记事; --");
        auto b = browser();
        // A blank keyword is refused, and focus goes back to the keyword box.
        searchFor(*b, "  ");
        expectLast("请输入搜索关键词！", "错误", MsgIcon::Warning);
        QCOMPARE(QApplication::focusWidget(), b->findChild<QLineEdit*>("编辑框1"));
        // " % " finds day 1, whose text holds "%" but not " % ". The keyword is therefore trimmed,
        // and % matches only itself, so "1000 个" is not found.
        searchFor(*b, " % ");
        QVERIFY(b->onSearchTab());
        QCOMPARE(list(*b)->topLevelItemCount(), 1);
        QCOMPARE(list(*b)->topLevelItem(0)->text(0), QString(" 2009年 3月 1日"));
        // 清空记事 is visible only while the search list has rows and the search tab is shown.
        QVERIFY(b->findChild<QAction*>("清空记事")->isVisible());
        list(*b)->setCurrentItem(list(*b)->topLevelItem(0));
        QCOMPARE(content(*b), QString("O'Neil 100% 确定"));
        searchFor(*b, "drop table");
        QCOMPARE(list(*b)->topLevelItemCount(), 1);
        searchFor(*b, "不存在");
        QVERIFY(!b->findChild<QAction*>("清空记事")->isVisible());
        b->findChild<QTabWidget*>("选择夹1")->setCurrentIndex(0);
        QVERIFY(!b->findChild<QAction*>("清空记事")->isVisible());
    }

    void searchColumnNarrowsWhenTheListScrolls() {
        for (int d = 1; d <= 28; ++d)
            seed(2009, 2, d, d <= 3 ? "二月初" : "二月");
        auto b = browser();
        b->resize(560, 420);
        // A list never shown before measures its page once it is shown: three rows fit.
        searchFor(*b, "二月初");
        // 130 while every row fits. 28 rows need a scroll bar, and the column narrows to 113.
        QCOMPARE(list(*b)->columnWidth(0), 130);
        searchFor(*b, "二月");
        QCOMPARE(list(*b)->topLevelItemCount(), 28);
        QCOMPARE(list(*b)->columnWidth(0), 113);
        searchFor(*b, "二月");
        list(*b)->setCurrentItem(list(*b)->topLevelItem(0));
        // Few rows fit on one page: the full width.
        b->resize(560, 2000);
        QCOMPARE(list(*b)->columnWidth(0), 130);
    }

    void deleteByYearMonthDayAndFromTheSearchList() {
        seed(2008, 1, 1, "甲");
        seed(2009, 5, 3, "乙");
        seed(2009, 5, 20, "丙");
        seed(2009, 6, 1, "丁");
        auto b = browser();
        // Each search replaces the list, so only the last one, holding 3 May, remains.
        searchFor(*b, "");
        searchFor(*b, "丙");
        searchFor(*b, "乙"); // the search list holds 3 May
        b->findChild<QTabWidget*>("选择夹1")->setCurrentIndex(0);

        // A month: its question, then its search rows and items go.
        QTreeWidgetItem* y2009 = findTop(tree(*b), "2009年");
        tree(*b)->setCurrentItem(y2009->child(0));
        // No is scripted first. The question names the year and month, with the title 删除 and a
        // warning icon, and nothing is deleted.
        ui().answerAsk(false);
        b->deleteNotes();
        QCOMPARE(ui().last()->text, QString("你真的要删除2009年5月的所有记事吗？"));
        QCOMPARE(ui().last()->title, QString("删除"));
        QCOMPARE(int(ui().last()->icon), int(MsgIcon::Warning));
        QCOMPARE(m_notes->years().size(), size_t(2)); // No: nothing changed
        ui().answerAsk(true);
        // After Yes, May's items and its search row go. 2008-01-01 and 2009-06-01 stay in
        // noteDays, and marksChanged fires once.
        b->deleteNotes();
        expectLast("删除成功！", "", MsgIcon::Information);
        QCOMPARE(childTexts(y2009), QStringList{"6月"});
        QCOMPARE(list(*b)->topLevelItemCount(), 0);
        QCOMPARE(ctx().settings.marks.noteDays.size(), size_t(2));
        QCOMPARE(m_fx->count("marksChanged"), 1);

        // The last day of a year: day, month and year items go.
        tree(*b)->expandItem(y2009->child(0));
        tree(*b)->setCurrentItem(y2009->child(0)->child(0));
        ui().answerAsk(true);
        b->deleteNotes();
        // The question is the second-to-last call, because the success message follows it.
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text, QString("你真的要删除这个日期的记事吗？"));
        QCOMPARE(topTexts(tree(*b)), QStringList{"2008年"});

        // A year.
        tree(*b)->setCurrentItem(findTop(tree(*b), "2008年"));
        ui().answerAsk(true);
        b->deleteNotes();
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text, QString("你真的要删除2008年的所有记事吗？"));
        QCOMPARE(tree(*b)->topLevelItemCount(), 0);
        QVERIFY(ctx().settings.marks.noteDays.empty());

        // From the search list.
        seed(2010, 7, 7, "搜索删除");
        b->rebuildTree();
        searchFor(*b, "搜索删除");
        list(*b)->setCurrentItem(list(*b)->topLevelItem(0));
        ui().answerAsk(true);
        b->deleteNotes();
        expectLast("删除成功！", "", MsgIcon::Information);
        QCOMPARE(list(*b)->topLevelItemCount(), 0);
        QCOMPARE(tree(*b)->topLevelItemCount(), 0);
        QVERIFY(!b->findChild<QAction*>("清空记事")->isVisible());
    }

    void clearingTheSearchListPrunesOrRebuildsTheTree_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("10 rows: item by item") << 10;
        QTest::newRow("11 rows: rebuilt") << 11;
    }
    void clearingTheSearchListPrunesOrRebuildsTheTree() {
        QFETCH(int, rows);
        // Days 1 to 6 fall in March and the rest in April. 30 April stays. Both row counts must
        // leave the same tree.
        for (int d = 1; d <= rows; ++d)
            seed(2009, d <= 6 ? 3 : 4, d, "清空我");
        seed(2009, 4, 30, "留下");
        auto b = browser();
        tree(*b)->expandItem(findTop(tree(*b), "2009年"));
        searchFor(*b, "清空我");
        ui().answerAsk(true);
        b->clearSearchList();
        QCOMPARE(ui().calls()[ui().calls().size() - 2].text, QString("你真的要清空搜索列表中的所有记事吗？"));
        expectLast("清空记录成功！", "", MsgIcon::Information);
        QCOMPARE(list(*b)->topLevelItemCount(), 0);
        // An emptied list brings the column back to full width and hides 清空记事.
        QCOMPARE(list(*b)->columnWidth(0), 130);
        QVERIFY(!b->findChild<QAction*>("清空记事")->isVisible());
        QCOMPARE(ctx().settings.marks.noteDays, std::vector<std::int64_t>{dv(2009, 4, 30)});
        QTreeWidgetItem* year = findTop(tree(*b), "2009年");
        tree(*b)->expandItem(year);
        QCOMPARE(childTexts(year), QStringList{"4月"});
        tree(*b)->expandItem(year->child(0));
        QCOMPARE(childTexts(year->child(0)), QStringList{"30日"});
    }

    void importingAFolderEndsWithOneSummary() {
        seed(2009, 5, 3, "已有");
        const std::string in = m_fx->dir.file("many");
        std::filesystem::create_directories(in);
        for (int day = 10; day < 16; ++day)
            writeAll(in + "/2009年5月" + std::to_string(day) + "日.txt", "导入的记事");
        writeAll(in + "/2009年5月3日.txt", "不覆盖");
        writeAll(in + "/说明.txt", "不是记事");
        auto b = browser();
        const std::size_t before = ui().calls().size();
        ui().answerPath(QString::fromStdString(in));
        b->importFolder();
        // The folder question, then a single message for the eight files.
        QCOMPARE(ui().calls().size(), before + 2);
        expectLast("导入完毕：导入了 6 个文件。\n那天已有记事、没有导入的 1 个：2009年5月3日.txt\n"
                   "不是记事文件或内容为空、跳过的 1 个：说明.txt",
                   "", MsgIcon::Information);
        QCOMPARE(m_notes->noteOn({2009, 5, 3})->text, std::string("已有"));
        QCOMPARE(m_notes->noteOn({2009, 5, 15})->text, std::string("导入的记事"));
    }

    void importAndExportThroughTheWindow() {
        seed(2009, 5, 3, "导出我");
        const std::string in = m_fx->dir.file("in");
        std::filesystem::create_directories(in);
        writeAll(in + "/2009年5月4日.txt", "导入一");
        writeAll(in + "/2009年5月3日.txt", "不覆盖");
        writeAll(in + "/2009年13月1日.txt", "跳过");
        auto b = browser();
        // Cancelling the folder question asks only the question and imports nothing.
        ui().answerPath(std::nullopt); // cancelled
        b->importFolder();
        QCOMPARE(ui().last()->text, QString("请选择你导入文件的目录："));
        ui().answerPath(QString::fromStdString(in));
        b->importFolder();
        expectLast("导入成功！", "", MsgIcon::Information);
        // The success message appears once across every recorded call.
        QCOMPARE(std::count_if(ui().calls().begin(), ui().calls().end(),
                               [](const auto& c) { return c.text == "导入成功！"; }),
                 1L);
        // The imported day, 4 May, becomes the current tree item.
        QCOMPARE(tree(*b)->currentItem()->text(0), QString("4日"));
        QCOMPARE(m_notes->noteOn({2009, 5, 3})->text, std::string("导出我"));

        // Export the month 2009-5 (the tree's current month).
        tree(*b)->setCurrentItem(tree(*b)->currentItem()->parent());
        const std::string out = m_fx->dir.file("out");
        std::filesystem::create_directories(out);
        ui().answerPath(QString::fromStdString(out));
        b->exportSelection();
        expectLast("导出完毕！", "", MsgIcon::Information);
        QCOMPARE(readAll(out + "/2009年5月4日.txt"), utf8ToGbk("导入一"));
        // A folder that cannot be written: a clear message, and no files claimed.
        writeAll(m_fx->dir.file("plain"), "x");
        // A path under a regular file cannot be written. The message starts with 导出失败！, reports 0
        // files complete, and uses a warning icon.
        ui().answerPath(QString::fromStdString(m_fx->dir.file("plain") + "/sub"));
        b->exportSelection();
        QVERIFY(ui().last()->text.startsWith("导出失败！"));
        QVERIFY(ui().last()->text.contains("已完整导出 0 个文件"));
        QCOMPARE(int(ui().last()->icon), int(MsgIcon::Warning));
    }

    void quickEditFromTheCalendar() {
        seed(2009, 5, 20, "旧的");
        NotesBrowser* b = openNotesBrowser(ctx());
        NoteEditor* editor = openQuickNoteEditor(ctx(), {2009, 5, 20});
        // The quick editor's title carries the date and its date field is hidden. Saving trims the
        // text, closes the editor, and fires marksChanged and relockIfIdle once each.
        QCOMPARE(editor->windowTitle(), QString("记事编辑  2009年5月20日"));
        QVERIFY(editor->findChild<DateEdit*>("日期框编辑框")->isHidden());
        auto* text = editor->findChild<QPlainTextEdit*>("编辑框1");
        QCOMPARE(text->toPlainText(), QString("旧的"));
        text->setPlainText("新的  ");
        QPointer<NoteEditor> alive(editor);
        QVERIFY(editor->save());
        QTRY_VERIFY(!alive);
        QCOMPARE(m_notes->noteOf(dv(2009, 5, 20))->text, std::string("新的"));
        QCOMPARE(m_fx->count("marksChanged"), 1);
        QCOMPARE(m_fx->count("relockIfIdle"), 1);

        // Unchanged: the editor just closes.
        editor = openQuickNoteEditor(ctx(), {2009, 5, 20});
        alive = editor;
        // Saving unchanged text only closes the editor, so marksChanged stays at 1.
        QVERIFY(editor->save());
        QTRY_VERIFY(!alive);
        QCOMPARE(m_fx->count("marksChanged"), 1);

        // Emptied and closed with the box: asked, saved, the note is gone.
        editor = openQuickNoteEditor(ctx(), {2009, 5, 20});
        alive = editor;
        // Emptied, then closed: the save question is answered Yes, the note is deleted, and
        // noteDays is emptied.
        editor->findChild<QPlainTextEdit*>("编辑框1")->clear();
        ui().answerAsk(true);
        editor->close();
        QTRY_VERIFY(!alive);
        QCOMPARE(ui().last()->text, QString("记事内容已经改变，保存结果吗？"));
        QCOMPARE(ui().last()->title, QString("保存"));
        QCOMPARE(int(ui().last()->icon), int(MsgIcon::Question));
        QVERIFY(!m_notes->noteOf(dv(2009, 5, 20)));
        QVERIFY(ctx().settings.marks.noteDays.empty());

        // A day of 1 BCE from the calendar: stored with the calendar's year 0; No discards.
        editor = openQuickNoteEditor(ctx(), {0, 3, 1});
        QCOMPARE(editor->windowTitle(), QString("记事编辑  -1年3月1日"));
        editor->findChild<QPlainTextEdit*>("编辑框1")->setPlainText("公元前");
        QVERIFY(editor->save());
        QCOMPARE(m_notes->years(), std::vector<int>{0});
        QCOMPARE(topTexts(tree(*b)), QStringList{"0年"}); // the open browser was rebuilt
        editor = openQuickNoteEditor(ctx(), {0, 3, 1});
        alive = editor;
        editor->findChild<QPlainTextEdit*>("编辑框1")->setPlainText("不保存");
        ui().answerAsk(false);
        editor->close();
        QTRY_VERIFY(!alive);
        QCOMPARE(m_notes->noteOf(dv(0, 3, 1))->text, std::string("公元前"));
        delete b;
    }

    void closingAChangedEditorAsksAndStaysOpenAfterSaving() {
        auto b = browser();
        NoteEditor* editor = b->addNote();
        QPointer<NoteEditor> alive(editor);
        editor->findChild<QPlainTextEdit*>("编辑框1")->setPlainText("关闭前保存");
        ui().answerAsk(true);
        // A changed editor asks on close. Yes saves it as an add, and the editor stays open.
        editor->close();
        QVERIFY(alive && editor->isVisible()); // saved, still open
        expectLast("添加成功！", "", MsgIcon::Information);
        QCOMPARE(m_notes->noteOf(dv(2009, 5, 20))->text, std::string("关闭前保存"));
        editor->close(); // nothing changed since: closes without asking
        QTRY_VERIFY(!alive);
        // The editor ignores the minimise command.
        editor = b->addNote();
        // A minimise request leaves the window not minimised.
        editor->setWindowState(Qt::WindowMinimized);
        QVERIFY(!(editor->windowState() & Qt::WindowMinimized));
        delete editor;
    }

    void reloadShowsAnotherDataFile() {
        seed(2009, 5, 20, "恢复前");
        auto b = browser();
        searchFor(*b, "恢复前");
        // A restore replaces the data file under the open window.
        QVERIFY(ctx().db.execute("delete from 记事"));
        seed(2001, 1, 1, "恢复后");
        emit ctx().events.settingsReloaded();
        QCOMPARE(topTexts(tree(*b)), QStringList{"2001年"});
        QCOMPARE(list(*b)->topLevelItemCount(), 0);
        QCOMPARE(content(*b), QString());
    }

    void closingTheBrowserRelocks() {
        auto b = browser();
        b->close();
        // Closing the browser asks for relockIfIdle once.
        QCOMPARE(m_fx->count("relockIfIdle"), 1);
    }

    void dateFieldWidgetTakesKeysWheelAndClicks() {
        DateEdit field;
        field.setDate(2009, 5, 15);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        field.setFocus();
        QTRY_VERIFY(field.hasFocus());
        // The first digit starts a fresh year. Year 0 is not shown, so typing 0 gives -1.
        QTest::keyClick(&field, Qt::Key_0); // a fresh year: 0 gives -1
        QCOMPARE(field.dateText(), QString("   -1年 5月15日"));
        QTest::keyClicks(&field, "ab"); // other keys never edit the text
        QCOMPARE(field.dateText(), QString("   -1年 5月15日"));
        QTest::keyClick(&field, Qt::Key_Right);
        QTest::keyClick(&field, Qt::Key_1);
        QTest::keyClick(&field, Qt::Key_2);
        QCOMPARE(field.month(), 12);
        // Up wraps month 12 round to 1. A wheel step down (negative delta) goes from 1 back to 12,
        // and stepBy(1) goes from 12 to 1.
        QTest::keyClick(&field, Qt::Key_Up);
        QCOMPARE(field.month(), 1);
        QWheelEvent wheel(QPointF(5, 5), field.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&field, &wheel);
        QCOMPARE(field.month(), 12);
        field.stepBy(1); // the spinner
        QCOMPARE(field.month(), 1);
        // A click on the day selects it.
        auto* edit = field.findChild<QLineEdit*>();
        const QFontMetrics metrics(edit->font());
        // The point is measured from the line edit's own text and font, so it falls on the day
        // part. The click then selects the whole day, 15.
        const int dayX = edit->contentsRect().left() + 2 + metrics.horizontalAdvance(edit->text().left(11)) +
                         metrics.horizontalAdvance(QStringLiteral("1")) / 2;
        const QPoint dayPoint(dayX, edit->height() / 2);
        QTest::mouseClick(edit, Qt::LeftButton, {}, dayPoint);
        QCOMPARE(edit->selectedText(), QString("15"));
        // A digit typed over the selected day replaces it.
        QTest::keyClick(&field, Qt::Key_7);
        QCOMPARE(field.day(), 7);
    }

    void dateFieldLetsTabMoveOnAndRewritesItselfWhenLeft() {
        QWidget form;
        auto* field = new DateEdit(&form);
        auto* next = new QLineEdit(&form);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        field->setDate(2009, 5, 15);
        field->setFocus();
        // A lone "-" as the year is allowed while typing. Tab still moves focus on, and leaving
        // the field rewrites the year as -1.
        QTest::keyClick(field, Qt::Key_Minus); // the year part becomes a lone "-"
        QCOMPARE(field->dateText(), QString("    -年 5月15日"));
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(field->dateText(), QString("   -1年 5月15日"));
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot. The moc include is needed
// because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(NotesWindowsTest)
#include "notes_windows_test.moc"
