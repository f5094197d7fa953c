// The query window 记事吉日查询 on the scripted toolkit and a real data file: both modes, every
// check with its message and focus, choosing a day shows it in the calendar window, minimise and
// restore.

#include "calendar/CalendarDate.h"
#include "modules/perpetual/CalendarWindow.h"
#include "modules/perpetual/DayQueryWindow.h"
#include "support/DataFixtures.h"
#include "support/ModuleFixture.h"
#include "support/TypeText.h"
#include "support/UiExpect.h"
#include "ui/DateEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace bramblet;
using bramblet::test::ModuleFixture;

// Each test gets a fresh ModuleFixture in init. cleanup closes the calendar window and then
// requires that the scripted UI got no message it was not told to expect and has no answers left
// unused.
class DayQueryWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;

    AppContext& ctx() { return m_fx->ctx; }
    bramblet::test::FakeUi& ui() { return m_fx->ui; }
    // This checks the text, title and icon of the last message the fake UI was asked to show.
    void expectLast(const QString& text, const QString& title, MsgIcon icon) {
        bramblet::test::expectLastCall(ui(), text, title, icon);
    }
    // WA_DeleteOnClose is turned off so that closing a window cannot delete it while the
    // unique_ptr still owns it. The window must be active for the focus checks through focused()
    // to see its focus widget; if it is not, this only warns and the focus comparisons then fail
    // on their own.
    template <typename W> std::unique_ptr<W> shown(std::unique_ptr<W> window) {
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the window did not become active");
        return window;
    }
    // This returns an empty name when no widget has focus.
    static QString focused() {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "";
    }

private slots:
    void init() {
        m_fx = std::make_unique<ModuleFixture>();
        QVERIFY(m_fx->opened);
    }
    // Posted DeferredDelete events are flushed so that windows scheduled for deletion are gone
    // before the fixture and its database are destroyed.
    void cleanup() {
        if (CalendarWindow* window = calendarWindow(ctx()))
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(ui().unscripted().isEmpty(), qPrintable(ui().unscripted().join("; ")));
        QCOMPARE(ui().pendingAnswers(), 0);
        m_fx.reset();
    }

    void queryWindowOpensInEitherMode() {
        CalendarWindow* calendar = openCalendarWindow(ctx());
        QVERIFY(calendar);
        // The calendar is moved to a known place so that the query window's placement beside it
        // can be compared.
        calendar->move(100, 50);
        auto w = shown(std::make_unique<DayQueryWindow>(ctx()));
        // In auspicious mode the radio button and the keyword edit are hidden and the item combo
        // is shown. The dates default to the year starting 20 May 2009.
        w->openAs(DayQueryMode::AuspiciousDays);
        QCOMPARE(w->windowTitle(), QString("吉日查询"));
        QVERIFY(w->findChild<QRadioButton*>("单选框1")->isHidden());
        QVERIFY(w->findChild<QLineEdit*>("编辑框4")->isHidden());
        QVERIFY(!w->findChild<QComboBox*>("组合框1")->isHidden());
        QCOMPARE(w->findChild<DateEdit*>("起始日期编辑框")->dateText(), QString(" 2009年 5月20日"));
        QCOMPARE(w->findChild<DateEdit*>("终止日期编辑框")->dateText(), QString(" 2010年 5月20日"));
        // The window opens 189 pixels below the top of the calendar's frame and to the right of
        // its left edge.
        QCOMPARE(w->pos().y(), calendar->frameGeometry().top() + 189);
        QVERIFY(w->pos().x() > calendar->frameGeometry().left());
        QCOMPARE(focused(), QString("开始按钮"));

        // Notes mode instead defaults to the year ending 20 May 2009, with the first radio button
        // checked.
        w->openAs(DayQueryMode::Notes);
        QCOMPARE(w->windowTitle(), QString("记事查询"));
        QVERIFY(w->findChild<QComboBox*>("组合框1")->isHidden());
        QVERIFY(!w->findChild<QLineEdit*>("编辑框4")->isHidden());
        QVERIFY(w->findChild<QRadioButton*>("单选框1")->isChecked());
        QCOMPARE(w->findChild<DateEdit*>("起始日期编辑框")->dateText(), QString(" 2008年 5月20日"));
        QCOMPARE(w->findChild<DateEdit*>("终止日期编辑框")->dateText(), QString(" 2009年 5月20日"));
        // The second radio button searches all notes, so both date edits are disabled.
        w->findChild<QRadioButton*>("单选框2")->setChecked(true);
        QVERIFY(!w->findChild<DateEdit*>("起始日期编辑框")->isEnabled());
        QVERIFY(!w->findChild<DateEdit*>("终止日期编辑框")->isEnabled());
    }

    // Each row holds the mode, the two dates as y-m-d text (the year may carry a leading '-'), the
    // item index (-1 for none), a text used for both the activity and the keyword, the expected
    // message, the title, and the focus. An empty title means an information message; an empty
    // focus is not checked.
    void queryChecksShowTheirMessages_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("focus");
        const int A = int(DayQueryMode::AuspiciousDays), N = int(DayQueryMode::Notes);
        QTest::newRow("start range") << A << "-4601-1-1"
                                     << "2009-1-1" << 0 << "嫁娶"
                                     << "起始日期超出范围！"
                                     << ""
                                     << "起始日期编辑框";
        QTest::newRow("end range") << A << "2009-1-1"
                                   << "10001-1-1" << 0 << "嫁娶"
                                   << "截止日期超出范围！"
                                   << ""
                                   << "终止日期编辑框";
        QTest::newRow("start missing") << A << "2009-2-30"
                                       << "2009-3-1" << 0 << "嫁娶"
                                       << "起始日期不存在！"
                                       << ""
                                       << "";
        QTest::newRow("end missing") << A << "2009-2-1"
                                     << "2009-2-29" << 0 << "嫁娶"
                                     << "截止日期不存在！"
                                     << ""
                                     << "";
        QTest::newRow("order") << A << "2009-3-1"
                               << "2009-3-1" << 0 << "嫁娶"
                               << "起止日期间隔错误！"
                               << "错误"
                               << "";
        // 2010-1-1 to 2015-1-2 is 1827 days, one more than allowed. The item row uses 2015-1-1 so
        // that it passes the span limit and reaches the item check.
        QTest::newRow("five years") << A << "2010-1-1"
                                    << "2015-1-2" << 0 << "嫁娶"
                                    << "查询日期范围不能超过5年，速度较慢！"
                                    << "信息"
                                    << "";
        QTest::newRow("item") << A << "2010-1-1"
                              << "2015-1-1" << -1 << "嫁娶"
                              << "请选择查询项目！"
                              << "错误"
                              << "组合框1";
        QTest::newRow("activity") << A << "2010-1-1"
                                  << "2010-2-1" << 0 << ""
                                  << "请选择查询内容！"
                                  << "错误"
                                  << "";
        // The dates are reversed so that this row also shows the keyword is checked before the
        // order.
        QTest::newRow("keyword") << N << "2010-1-2"
                                 << "2010-1-1" << 0 << ""
                                 << "请输入搜索关键词！"
                                 << "错误"
                                 << "编辑框4";
        QTest::newRow("note order") << N << "2010-1-2"
                                    << "2010-1-1" << 0 << "会"
                                    << "起止日期间隔错误！"
                                    << "错误"
                                    << "";
    }
    void queryChecksShowTheirMessages() {
        QFETCH(int, mode);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, focus);
        auto w = shown(std::make_unique<DayQueryWindow>(ctx()));
        w->openAs(DayQueryMode(mode));
        // SkipEmptyParts drops the empty part in front of a leading minus, and the sign is applied
        // again afterwards. For example, "-4601-1-1" gives parts 4601, 1, 1 and sign -1, so the
        // year is -4601.
        auto setDate = [&](const char* name, const QString& ymd) {
            const QStringList parts = ymd.split('-', Qt::SkipEmptyParts);
            const int sign = ymd.startsWith('-') ? -1 : 1;
            w->findChild<DateEdit*>(name)->setDate(sign * parts[0].toInt(), parts[1].toInt(),
                                                   parts[2].toInt());
        };
        setDate("起始日期编辑框", start);
        setDate("终止日期编辑框", end);
        // Index -1 leaves no item selected.
        w->findChild<QComboBox*>("组合框1")->setCurrentIndex(item);
        // The same text goes into both fields so that one row format serves both modes.
        w->findChild<QComboBox*>("组合框2")->setEditText(text);
        w->findChild<QLineEdit*>("编辑框4")->setText(text);
        w->start();
        // A refused query shows exactly one message and leaves the list empty.
        QCOMPARE(ui().calls().size(), size_t(1));
        const bool information = title.isEmpty();
        expectLast(message, title, information ? MsgIcon::Information : MsgIcon::Warning);
        if (!focus.isEmpty())
            QCOMPARE(focused(), focus);
        QCOMPARE(w->findChild<QListWidget*>("列表框1")->count(), 0);
    }

    void noteQueryListsDaysAndChoosingOneShowsItInTheCalendar() {
        for (const auto& [y, m, d, text] : {std::tuple{2009, 5, 3, "项目会议"},
                                            {2008, 1, 1, "会议"},
                                            {2009, 5, 4, "休息"},
                                            {0, 6, 1, "公元前会议"}})
            QVERIFY(test::addNote(ctx().db, {y, m, d}, text));
        auto w = shown(std::make_unique<DayQueryWindow>(ctx()));
        w->openAs(DayQueryMode::Notes);
        auto* list = w->findChild<QListWidget*>("列表框1");
        // The spaces around the keyword are dropped: "项目会议" is found and the label shows just 会议.
        w->findChild<QLineEdit*>("编辑框4")->setText(" 会议 ");
        w->start();
        // The default range excludes the 2008-1-1 note and the year-0 note, leaving only "项目会议".
        QCOMPARE(list->count(), 1); // 2008-05-20 .. 2009-05-20
        QCOMPARE(list->item(0)->text(), QString("  2009年 5月 3日"));
        QCOMPARE(w->findChild<QLabel*>("计数标签")->text(), QString("共搜索到含 会议 的记事 1 天"));
        w->findChild<QRadioButton*>("单选框2")->setChecked(true);
        // With all notes chosen, three days match. The year-0 day comes first and is shown as -1.
        QTest::keyClick(w->findChild<QLineEdit*>("编辑框4"), Qt::Key_Return); // Enter starts it too
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QString("    -1年 6月 1日"));
        QCOMPARE(list->cursor().shape(), Qt::PointingHandCursor);

        QVERIFY(!w->isCompact());
        // The window is moved first so the test can show that restoring returns it to this moved
        // place, not to where it opened.
        w->move(w->x() + 37, w->y() + 23);
        const QRect full = w->geometry();
        // Choosing a found note day shows that day on the calendar's notes page and shrinks the
        // query window to its list.
        w->chooseRow(list->item(0));
        CalendarWindow* calendar = calendarWindow(ctx());
        QVERIFY(calendar && calendar->isVisible());
        const calendar::CalendarState& shown = ctx().calendar.state;
        QCOMPARE((calendar::CalendarDate{shown.year, shown.month, shown.day}),
                 (calendar::CalendarDate{0, 6, 1}));
        QCOMPARE(int(calendar->page()), int(CalendarPage::Notes));
        QVERIFY(w->isCompact());
        // Maximising (or a double click on the title) brings the form back; minimising
        // shrinks the window to its list instead of hiding it.
        w->setWindowState(Qt::WindowMaximized);
        // QTRY is used because the window state changes reach the window through events.
        // Maximising restores the full form and then clears the maximised state.
        QTRY_VERIFY(!w->isCompact());
        QTRY_VERIFY(!(w->windowState() & Qt::WindowMaximized));
        QCOMPARE(w->geometry(), full); // where it was, at its full size
        // Minimising shrinks the window to its list and clears the minimised state, so the window
        // stays on screen.
        w->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(w->isCompact());
        QTRY_VERIFY(!(w->windowState() & Qt::WindowMinimized));
        QVERIFY(w->isVisible());
    }

    // A found list of notes follows changes made elsewhere (the notes browser deleting, a
    // restore): the query the user last ran is run again, the chosen day stays chosen.
    void noteQueryListFollowsChangesMadeElsewhere() {
        for (const auto& [y, m, d, text] :
             {std::tuple{2009, 4, 1, "部门会议"}, {2009, 5, 3, "项目会议"}, {2009, 5, 10, "会议纪要"}})
            QVERIFY(test::addNote(ctx().db, {y, m, d}, text));
        auto w = shown(std::make_unique<DayQueryWindow>(ctx()));
        w->openAs(DayQueryMode::Notes);
        auto* list = w->findChild<QListWidget*>("列表框1");
        auto* keyword = w->findChild<QLineEdit*>("编辑框4");
        auto* count = w->findChild<QLabel*>("计数标签");
        keyword->setFocus();
        test::typeText(keyword, "会议");
        QTest::mouseClick(w->findChild<QPushButton*>("开始按钮"), Qt::LeftButton);
        QCOMPARE(list->count(), 3);
        // Typed but not started: the list stays the one of "会议".
        test::typeText(keyword, "纪要");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QCOMPARE(list->currentItem()->text(), QString("  2009年 5月 3日"));

        // The note row is deleted directly in the table, keyed by its day value, and
        // marksChanged(Notes) is sent. The rerun uses the last started keyword, "会议", as the count
        // of 2 shows.
        const auto deleteElsewhere = [this](int month, int day) {
            QVERIFY(ctx().db.execute("delete from 记事 where 日期值=" +
                                     std::to_string(calendar::dayValue({2009, month, day}))));
            emit ctx().events.marksChanged(MarkKind::Notes);
        };
        deleteElsewhere(4, 1);
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("  2009年 5月 3日"));
        QCOMPARE(list->currentItem()->text(), QString("  2009年 5月 3日"));
        QVERIFY(list->currentItem()->isSelected());
        QCOMPARE(count->text(), QString("共搜索到含 会议 的记事 2 天"));

        // The chosen day itself deleted: it leaves, nothing else is chosen for the user.
        deleteElsewhere(5, 3);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QString("  2009年 5月10日"));
        QVERIFY(list->selectedItems().isEmpty());

        // A restore put another file in place: the list is of that file.
        QVERIFY(test::addNote(ctx().db, {2009, 1, 1}, "新年会议"));
        emit ctx().events.settingsReloaded();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QString("  2009年 1月 1日"));
        QCOMPARE(count->text(), QString("共搜索到含 会议 的记事 2 天"));
        // Other marks do not touch the notes list.
        QVERIFY(test::addNote(ctx().db, {2009, 2, 1}, "会议"));
        emit ctx().events.marksChanged(MarkKind::Anniversaries);
        QCOMPARE(list->count(), 2);
        // The reruns show no message even if they find nothing.
        QVERIFY(ui().calls().empty()); // re-running never shows a message
    }

    void auspiciousQueryCountsItsDays() {
        auto w = shown(std::make_unique<DayQueryWindow>(ctx()));
        w->openAs(DayQueryMode::AuspiciousDays);
        w->findChild<QComboBox*>("组合框1")->setCurrentIndex(0);
        auto* activity = w->findChild<QComboBox*>("组合框2");
        // The label reads 宜嫁娶, so activity 2 of item 0 is 嫁娶. The combo holds four activities.
        activity->setCurrentIndex(2);
        QTest::keyClick(activity->lineEdit(), Qt::Key_Return); // Enter starts it, as 开始 does
        QCOMPARE(activity->count(), 4);
        auto* list = w->findChild<QListWidget*>("列表框1");
        QCOMPARE(w->findChild<QLabel*>("计数标签")->text(),
                 QStringLiteral("共搜索到 宜嫁娶 的日子 %1 天").arg(list->count()));
        QVERIFY(list->count() > 0); // 嫁娶 is suited on many days of a year
        // Choosing a found day in auspicious mode opens the calendar on its calendar page, where
        // notes mode opened the notes page.
        w->chooseRow(list->item(0));
        QVERIFY(calendarWindow(ctx()));
        QCOMPARE(int(calendarWindow(ctx())->page()), int(CalendarPage::Calendar));
    }
};

// QTEST_MAIN builds the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(DayQueryWindowTest)
#include "day_query_window_test.moc"
