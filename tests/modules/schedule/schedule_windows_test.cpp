// The windows typed into and clicked as a user does: 日程安排与提醒 with its checks, field set-up,
// row editing and the iCalendar export; 闹钟定时 with its countdown, firing, 隐藏 and preview; and
// the reminder pass delivering to the tray, the start-up window and the alarms.

#include "data/DataFile.h"
#include "modules/schedule/AlarmWindow.h"
#include "modules/schedule/CivilTime.h"
#include "modules/schedule/ReminderPopup.h"
#include "modules/schedule/ReminderSession.h"
#include "modules/schedule/ScheduleModule.h"
#include "modules/schedule/ScheduleWindow.h"
#include "modules/schedule/TrayReminder.h"
#include "modules/perpetual/CalendarWindow.h"
#include "modules/perpetual/CalendarWindowCanvases.h"
#include "modules/perpetual/PerpetualModule.h"
#include "modules/schedule/ScheduleFixtures.h"
#include "support/DataFixtures.h"
#include "support/ModuleFixture.h"
#include "support/UiExpect.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>

using namespace bramblet;
using test::FakeUi;

namespace {

// Drives the schedule and alarm windows with synthesized key presses, input-method commits and
// mouse clicks, then checks the message boxes, widget states, list rows and marks that result.
// Each test slot gets a fresh module fixture from init, built at 2024-05-15 09:00, and cleanup
// fails the slot if the fake UI recorded a call no expectation consumed or still holds queued
// answers. Dialog replies are queued on the fake UI (answerAsk, answerPath, answerInput) before
// the click that raises the dialog. The alarm and reminder tests build their own ReminderSession
// with a clock-reader lambda, so time moves only when the test changes the variables it captures.
const calendar::CalendarDate kToday{2024, 5, 15}; // a Wednesday

// Looks a descendant up by object name and aborts the whole run through qFatal when none matches,
// so a renamed widget stops the tests instead of handing back null.
template <typename T> T* child(QWidget* w, const char* name) {
    T* found = w->findChild<T*>(QString::fromUtf8(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Chooses item `index` of a drop-down list by keyboard, as a user would.
void choose(QComboBox* box, int index) {
    // Focus goes to the box first so the arrow keys reach it; each key press moves the current
    // item by one, so the loops stop exactly on the requested index.
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// Types into the focused widget: ASCII as key presses, Chinese committed as an input method does.
void keys(QWidget* w, const QString& text) {
    // ASCII characters collect here and go out as one keyClicks call; each non-ASCII character
    // flushes the run first, so the text arrives in its original order.
    QString ascii;
    const auto flush = [&] {
        if (!ascii.isEmpty())
            QTest::keyClicks(w, ascii);
        ascii.clear();
    };
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            ascii += c;
            continue;
        }
        flush();
        // An input-method event carrying only a commit string inserts the character the way a
        // finished composition does, not as a key press.
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(w, &commit);
    }
    // Sends whatever ASCII follows the last non-ASCII character.
    flush();
}

// Replaces the box's text as a user does: select all, delete, type.
void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // Selecting all and pressing Delete empties the box through its own editing path, so an empty
    // text argument simply leaves the box cleared.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    keys(edit, text);
}

void click(QWidget* w, const char* name) {
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}

void clickRow(QTreeWidget* list, int row) {
    // Clicks the centre of the row's rectangle inside the viewport, which selects the row as a
    // mouse click would.
    const QRect rect = list->visualItemRect(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Qt Test class whose private slots run as test functions, each wrapped by init and cleanup.
class ScheduleWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ModuleFixture> m_fx;
    // Points into the current fixture's fake UI; set again in every init because the fixture is
    // rebuilt each time.
    FakeUi* m_ui = nullptr;

    AppContext& ctx() { return m_fx->ctx; }
    calendar::CalendarMarkLists& marks() { return m_fx->ctx.settings.marks; }

    // Keyboard tests need the window active so focus and key events land in it; a failed
    // activation only warns. The caller owns the returned window and deletes it.
    ScheduleWindow* openScheduleWindow() {
        auto* w = new ScheduleWindow(ctx());
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("the schedule window did not become active");
        return w;
    }

private slots:
    void init() {
        // Builds a fresh fixture for this slot from a LocalDateTime of 2024-05-15 09:00:00.
        m_fx = std::make_unique<test::ModuleFixture>(LocalDateTime{2024, 5, 15, 9, 0, 0, 3});
        QVERIFY(m_fx->opened);
        m_ui = &m_fx->ui;
    }
    void cleanup() {
        // Any fake-UI call that no expectation consumed is joined into the failure message.
        QVERIFY2(m_ui->unscripted().isEmpty(), qPrintable(m_ui->unscripted().join(", ")));
        // A leftover queued answer means a dialog the test expected never appeared.
        QCOMPARE(m_ui->pendingAnswers(), 0);
        m_fx.reset();
    }

    // Walks the add checks in the order the window makes them: category, rule, text, weekday,
    // reminder message, reminder time, start date, then range; each refusal is read from the fake
    // UI's last call before the next field is filled.
    void scheduleChecksThroughTheWidgets() {
        QPointer<ScheduleWindow> w = openScheduleWindow();
        auto* category = child<QComboBox>(w, "安排提醒组合框");
        auto* rule = child<QComboBox>(w, "安排方式组合框");
        auto* p3 = child<QLineEdit>(w, "安排参数3编辑框");
        auto* text = child<QLineEdit>(w, "安排内容编辑框");

        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请选择安排与提醒类别！", "错误", MsgIcon::Warning);
        // After a refusal the focus is put on the field at fault, here the category box.
        QCOMPARE(QApplication::focusWidget(), category);
        choose(category, 1); // 安排并提醒
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请选择安排方式！", "错误", MsgIcon::Warning);
        // The weekly rule enables only the third parameter and limits it to one character.
        choose(rule, 5); // 每星期
        QCOMPARE(child<QLabel>(w, "安排参数3标签")->text(), QStringLiteral("星期几"));
        QCOMPARE(child<QLabel>(w, "提示标签")->text(), QStringLiteral("提示：输入星期 0 表示星期日！"));
        QVERIFY(!child<QLineEdit>(w, "安排参数1编辑框")->isEnabled());
        QVERIFY(p3->isEnabled());
        QCOMPARE(p3->maxLength(), 1);
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请输入安排内容！", "错误", MsgIcon::Warning);
        keys(text, QStringLiteral("例会 O'Neil; 带电脑"));
        // Seven lies outside the weekdays 0 to 6 the hint describes, so the weekday check refuses
        // it and focuses that box.
        keys(p3, QStringLiteral("7"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请输入正确的星期值", "", MsgIcon::Information);
        QCOMPARE(QApplication::focusWidget(), p3);
        type(p3, QStringLiteral("3"));
        click(w, "添加按钮");
        // With category 安排并提醒 the add is still refused until at least one reminder is ticked.
        test::expectLastCall(*m_ui, "请设置提醒内容！", "错误", MsgIcon::Warning);

        // Ticking a time reminder fills its default message; emptying it is refused.
        auto* tick4 = child<QCheckBox>(w, "提示选择框4");
        auto* message4 = child<QLineEdit>(w, "提醒信息编辑框4");
        QVERIFY(!message4->isEnabled());
        // The click lands near the left edge, on the check indicator, so the tick toggles whatever
        // the label's width.
        QTest::mouseClick(tick4, Qt::LeftButton, {}, QPoint(5, tick4->height() / 2));
        QVERIFY(message4->isEnabled());
        QCOMPARE(message4->text(), QStringLiteral("现在有安排！"));
        type(message4, QString());
        click(w, "添加按钮");
        // Box 4 is named 指定时间2 in the message, so the fourth reminder is the second timed one.
        test::expectLastCall(*m_ui, "请输入指定时间2的提示信息或提醒音乐！", "提示", MsgIcon::Information);
        keys(message4, QStringLiteral("开会了"));
        // Hour 24 is out of range and refused.
        keys(child<QLineEdit>(w, "时编辑框4"), QStringLiteral("24"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请输入指定时间2的正确时间！", "提示", MsgIcon::Information);
        type(child<QLineEdit>(w, "时编辑框4"), QStringLiteral("9"));
        keys(child<QLineEdit>(w, "分编辑框4"), QStringLiteral("30"));
        // Only the start year is typed; the partial start date is refused and focus moves to the
        // month box.
        keys(child<QLineEdit>(w, "安排起年编辑框"), QStringLiteral("2024"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请输入正确的起始日期！", "", MsgIcon::Information);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(w, "安排起月编辑框"));
        // Clearing the year leaves the start date blank again.
        type(child<QLineEdit>(w, "安排起年编辑框"), QString());
        keys(child<QLineEdit>(w, "安排止年编辑框"), QStringLiteral("2023"));
        keys(child<QLineEdit>(w, "安排止月编辑框"), QStringLiteral("12"));
        keys(child<QLineEdit>(w, "安排止日编辑框"), QStringLiteral("31"));
        click(w, "添加按钮");
        // The blank start was filled with today before the comparison, and 2024-05-15 after an end
        // of 2023-12-31 is refused.
        test::expectLastCall(*m_ui, "起止日期间隔错误！", "错误", MsgIcon::Warning);
        // The enabled empty start boxes received today's date.
        QCOMPARE(child<QLineEdit>(w, "安排起年编辑框")->text(), QStringLiteral("2024"));
        QCOMPARE(child<QLineEdit>(w, "安排起日编辑框")->text(), QStringLiteral("15"));
        // Emptying the end boxes leaves the range open, which the next add accepts.
        for (const char* name : {"安排止年编辑框", "安排止月编辑框", "安排止日编辑框"})
            type(child<QLineEdit>(w, name), QString());

        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "添加成功！", "", MsgIcon::Information);
        auto* list = child<QTreeWidget>(w, "安排超级列表框");
        QCOMPARE(list->topLevelItemCount(), 1);
        // Column 0 describes the rule, 1 the start date, 3 the text and 4 whether it reminds; the
        // add also raises marksChanged once and stores weekday 3.
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("每星期三"));
        QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("2024年5月15日"));
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("例会 O'Neil; 带电脑"));
        QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("是"));
        QCOMPARE(m_fx->count("marksChanged"), 1);
        QCOMPARE(marks().schedules.size(), 1u);
        QCOMPARE(marks().schedules[0].param3, 3);

        // The same rule and range again is a duplicate, whatever the text.
        type(text, QStringLiteral("别的"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "你要添加的日期已存在！", "错误", MsgIcon::Warning);
        QCOMPARE(list->topLevelItemCount(), 1);
        // Deleting the window clears the QPointer; no later line uses it.
        delete w;
    }

    // A restore puts another data file under the open window: its rows, no row chosen, the
    // boxes set up afresh.
    void restoreReplacesWhatTheOpenWindowShows() {
        QVERIFY(test::addMixedSchedules(ctx().db, 3));
        QPointer<ScheduleWindow> w = openScheduleWindow();
        auto* list = child<QTreeWidget>(w, "安排超级列表框");
        QCOMPARE(list->topLevelItemCount(), 3);
        // Chooses the first row whose text column contains 安排, so the choice rests on the
        // fixture's content rather than on row order.
        QTreeWidgetItem* chosen = list->findItems(QStringLiteral("安排"), Qt::MatchContains, 3).value(0);
        QVERIFY(chosen);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(chosen).center());
        QCOMPARE(child<QLineEdit>(w, "安排内容编辑框")->text(), chosen->text(3));

        // Rewrites the table directly, then emits settingsReloaded, the signal the open window
        // answers by reloading its rows.
        QVERIFY(ctx().db.execute("delete from 安排"));
        QVERIFY(test::addMixedSchedules(ctx().db, 1));
        emit ctx().events.settingsReloaded();
        QCOMPARE(list->topLevelItemCount(), 1);
        // The reload leaves no row selected and the editor's text box cleared.
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(child<QLineEdit>(w, "安排内容编辑框")->text(), QString());
        delete w;
    }

    void rulesSetTheirFieldsAndRowsShowAndChange() {
        QPointer<ScheduleWindow> w = openScheduleWindow();
        auto* category = child<QComboBox>(w, "安排提醒组合框");
        auto* rule = child<QComboBox>(w, "安排方式组合框");
        auto* list = child<QTreeWidget>(w, "安排超级列表框");
        choose(category, 0);
        // Rule 3 labels the parameters month and which occurrence, enables the start year but not
        // the start month.
        choose(rule, 3); // 每年几月第几个星期几
        QCOMPARE(child<QLabel>(w, "安排参数1标签")->text(), QStringLiteral("月"));
        QCOMPARE(child<QLabel>(w, "安排参数2标签")->text(), QStringLiteral("第几个"));
        QCOMPARE(child<QLineEdit>(w, "安排参数2编辑框")->maxLength(), 1);
        QVERIFY(child<QLineEdit>(w, "安排起年编辑框")->isEnabled());
        QVERIFY(!child<QLineEdit>(w, "安排起月编辑框")->isEnabled());
        QVERIFY(!child<QCheckBox>(w, "提示选择框1")->isEnabled()); // 安排 never reminds
        keys(child<QLineEdit>(w, "安排参数1编辑框"), QStringLiteral("5"));
        keys(child<QLineEdit>(w, "安排参数2编辑框"), QStringLiteral("6"));
        keys(child<QLineEdit>(w, "安排参数3编辑框"), QStringLiteral("0"));
        keys(child<QLineEdit>(w, "安排内容编辑框"), QStringLiteral("母亲节"));
        click(w, "添加按钮");
        // Weekday 0 passes, but 6 for which occurrence is refused; 2 is accepted next.
        test::expectLastCall(*m_ui, "请在第几个星期中输入正确的数值", "", MsgIcon::Information);
        type(child<QLineEdit>(w, "安排参数2编辑框"), QStringLiteral("2"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "添加成功！", "", MsgIcon::Information);

        // A lunar rule with a reminder at program start.
        list->clearSelection();
        // With the selection cleared, a click in empty viewport space below the rows resets the
        // editor: no category and box 1 holding its default start-up message.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
        QCOMPARE(category->currentIndex(), -1);
        QCOMPARE(child<QLineEdit>(w, "提醒信息编辑框1")->text(), QStringLiteral("今日有安排！"));
        choose(category, 1);
        // The lunar yearly rule relabels the second parameter as the lunar month.
        choose(rule, 6); // 农历每年
        QCOMPARE(child<QLabel>(w, "安排参数2标签")->text(), QStringLiteral("农历月"));
        keys(child<QLineEdit>(w, "安排参数2编辑框"), QStringLiteral("8"));
        keys(child<QLineEdit>(w, "安排参数3编辑框"), QStringLiteral("15"));
        keys(child<QLineEdit>(w, "安排内容编辑框"), QStringLiteral("中秋"));
        auto* tick1 = child<QCheckBox>(w, "提示选择框1");
        QTest::mouseClick(tick1, Qt::LeftButton, {}, QPoint(5, tick1->height() / 2));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "添加成功！", "", MsgIcon::Information);
        // The new row lands after the first at index 1 and reads as lunar month 8 day 15.
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("农历每年8月15日"));

        // Choosing the first row shows it in the editor.
        clickRow(list, 0);
        QCOMPARE(rule->currentIndex(), 3);
        QCOMPARE(category->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(w, "安排参数2编辑框")->text(), QStringLiteral("2"));
        QVERIFY(!child<QLineEdit>(w, "安排内容编辑框")->text().isEmpty());
        QVERIFY(!child<QCheckBox>(w, "提示选择框1")->isChecked());
        // ... and 修改 rewrites it in place.
        type(child<QLineEdit>(w, "安排参数3编辑框"), QStringLiteral("6"));
        // 修改 keeps the row at position 0; weekday 6 now reads as Saturday, while row 1 stays
        // unchanged.
        click(w, "修改按钮");
        test::expectLastCall(*m_ui, "修改成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("每年5月第2个星期六"));
        QCOMPARE(marks().schedules[0].param3, 6);
        QCOMPARE(marks().schedules[1].text, std::string("中秋"));

        // 删除 asks first; No keeps the row.
        m_ui->answerAsk(false);
        click(w, "删除按钮");
        QCOMPARE(list->topLevelItemCount(), 2);
        m_ui->answerAsk(true);
        click(w, "删除按钮");
        test::expectLastCall(*m_ui, "删除成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(marks().schedules.size(), 1u);
        QCOMPARE(marks().schedules[0].text, std::string("中秋"));
        // The deletion left nothing chosen, so a third 删除 is refused without asking.
        click(w, "删除按钮");
        test::expectLastCall(*m_ui, "请选择要删除的日期", "错误", MsgIcon::Warning);
        m_ui->answerAsk(true);
        // 清空 asks too, and the queued Yes empties both the list and the marks.
        click(w, "清空按钮");
        test::expectLastCall(*m_ui, "清空成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(marks().schedules.empty());
        // On an empty list 清空 is refused without asking.
        click(w, "清空按钮");
        test::expectLastCall(*m_ui, "没有记录！", "错误", MsgIcon::Warning);
        delete w;
    }

    void exportsTheCalendarAsAnIcsFile() {
        QPointer<ScheduleWindow> w = openScheduleWindow();
        choose(child<QComboBox>(w, "安排提醒组合框"), 0);
        choose(child<QComboBox>(w, "安排方式组合框"), 7); // 农历每月
        keys(child<QLineEdit>(w, "安排参数3编辑框"), QStringLiteral("1"));
        keys(child<QLineEdit>(w, "安排内容编辑框"), QStringLiteral("初一"));
        click(w, "添加按钮");
        // An anniversary pushed straight into the marks, not through the window, still reaches the
        // export.
        marks().anniversaries.push_back({2, 8, 15, "2000", calendar::dayValue({2000, 1, 1}), "中秋节"});

        const QString path = QString::fromStdString(m_fx->dir.file("日程"));
        // Each export click consumes one queued path and one queued year count; the file is
        // written at the chosen path with .ics appended, and 0 years is refused before anything is
        // written.
        m_ui->answerPath(path);
        m_ui->answerInput(QStringLiteral("0"));
        click(w, "导出日历按钮");
        test::expectLastCall(*m_ui, "请输入正确的年数！", "错误", MsgIcon::Warning);
        QVERIFY(!QFileInfo::exists(path + ".ics"));
        m_ui->answerPath(path);
        m_ui->answerInput(QStringLiteral("2"));
        click(w, "导出日历按钮");
        test::expectLastCall(*m_ui, "导出成功！", "导出日历", MsgIcon::Information);
        const std::string ics = test::readAll((path + ".ics").toStdString());
        QVERIFY(ics.find("SUMMARY:初一") != std::string::npos);
        QVERIFY(ics.find("DTSTART;VALUE=DATE:20240606") != std::string::npos); // 五月初一
        QVERIFY(ics.find("SUMMARY:中秋节") != std::string::npos);
        // A folder that does not exist makes the write fail, reported with a warning icon.
        m_ui->answerPath(QString::fromStdString(m_fx->dir.file("no/such/folder/x.ics")));
        m_ui->answerInput(QStringLiteral("10"));
        click(w, "导出日历按钮");
        test::expectLastCall(*m_ui, "导出失败！", "导出日历", MsgIcon::Warning);
        delete w;
    }

    void alarmWindowCountsDownFiresAndHides() {
        bool musicPlaying = false;
        ReminderSession session(ctx().db, musicPlaying);
        session.setMessageWindowStep(1);
        // Wall time starts 30 seconds before 07:00 and the elapsed counter at 1000; both advance
        // together below.
        std::int64_t wall = civilSeconds(2024, 5, 15, 6, 59, 30);
        std::int64_t elapsed = 1000;
        session.setClockReader([&] { return AlarmClockReading{wall, elapsed}; });
        QPointer<AlarmWindow> w = new AlarmWindow(ctx(), session);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* kind = child<QComboBox>(w, "提醒方式组合框");
        auto* hour = child<QLineEdit>(w, "时编辑框");
        auto* list = child<QTreeWidget>(w, "闹钟超级列表框");
        // 清空 stays disabled while the list is empty.
        QVERIFY(!child<QPushButton>(w, "清空按钮")->isEnabled());

        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请选择定时提醒方式！", "错误", MsgIcon::Warning);
        choose(kind, 0);
        // Kind 0 shows the time frame and hides the minutes frame.
        QVERIFY(child<QFrame>(w, "时间外形框")->isVisible());
        QVERIFY(!child<QFrame>(w, "分钟外形框")->isVisible());
        keys(hour, QStringLiteral("24"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请输入正确的时间！", "错误", MsgIcon::Warning);
        QCOMPARE(QApplication::focusWidget(), hour);
        type(hour, QStringLiteral("7"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "添加成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("指定时间：7时0分"));
        // Column 5 holds the next firing time; after a successful add the hour box is emptied.
        QCOMPARE(list->topLevelItem(0)->text(5), QStringLiteral("2024-05-15 07:00:00"));
        QVERIFY(hour->text().isEmpty());

        // 从现在起每隔多少分钟, the minutes box left empty: 15 minutes.
        choose(kind, 2);
        QVERIFY(child<QFrame>(w, "分钟外形框")->isVisible());
        click(w, "添加按钮");
        QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("从6时59分30秒起每隔15分钟"));
        // Column 6 holds the interval in minutes.
        QCOMPARE(list->topLevelItem(1)->text(6), QStringLiteral("15"));

        // Ten seconds on, at 06:59:40, the 07:00 alarm has 20 s left and the interval alarm 14 min
        // 50 s.
        wall += 10, elapsed += 10;
        session.tickAlarms();
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("剩余20秒"));
        QCOMPARE(list->topLevelItem(1)->text(3), QStringLiteral("剩余14分50秒"));
        // Another 20 s reaches 07:00:00 exactly: the first alarm is marked finished and opens the
        // message window with its default text.
        wall += 20, elapsed += 20;
        session.tickAlarms();
        QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("执行完毕"));
        QVERIFY(session.messageWindow());
        QCOMPARE(session.messageWindow()->text(), QStringLiteral("你设定的时间到了！"));
        session.messageWindow()->dismiss();
        // QTRY_VERIFY keeps processing events until the session's message-window pointer clears.
        QTRY_VERIFY(!session.messageWindow());

        // 隐藏 keeps a running alarm; with only finished ones the window closes and drops them.
        click(w, "隐藏按钮");
        // The interval alarm is still running, so 隐藏 only hides the window.
        QVERIFY(!w.isNull() && !w->isVisible());
        w->show();
        // Removing the interval row leaves only the finished alarm.
        clickRow(list, 1);
        m_ui->answerAsk(true);
        click(w, "删除按钮");
        test::expectLastCall(*m_ui, "删除成功！", "", MsgIcon::Information);
        QCOMPARE(list->topLevelItemCount(), 1);
        QVERIFY(!session.alarms().hasRunning());
        // Now 隐藏 destroys the window, clearing the QPointer, and the session holds no alarm rows.
        click(w, "隐藏按钮");
        QTRY_VERIFY(w.isNull());
        QCOMPARE(session.alarms().rowCount(), 0);
    }

    void alarmMusicAndThePreview() {
        bool musicPlaying = false;
        ReminderSession session(ctx().db, musicPlaying);
        // The clock stays fixed at 08:00 for the whole test.
        session.setClockReader([] { return AlarmClockReading{civilSeconds(2024, 5, 15, 8, 0, 0), 0}; });
        QPointer<AlarmWindow> w = new AlarmWindow(ctx(), session);
        w->show();
        choose(child<QComboBox>(w, "提醒方式组合框"), 1);
        auto* messageTick = child<QCheckBox>(w, "提示信息选择框");
        // This click leaves neither message nor music chosen, which the add refuses.
        QTest::mouseClick(messageTick, Qt::LeftButton, {}, QPoint(5, messageTick->height() / 2));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请选择提示信息或提示的音乐！", "提示", MsgIcon::Information);
        auto* musicTick = child<QCheckBox>(w, "提示音乐选择框");
        // Music ticked without a file is refused next.
        QTest::mouseClick(musicTick, Qt::LeftButton, {}, QPoint(5, musicTick->height() / 2));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "请选择要提示的音乐！", "提示", MsgIcon::Information);
        // The queued path answers the file dialog 选择音乐 opens; the file does not exist, yet the
        // preview button is enabled.
        m_ui->answerPath(QStringLiteral("/no/such/music.mp3"));
        click(w, "选择音乐按钮");
        auto* preview = child<QPushButton>(w, "预听按钮");
        QVERIFY(preview->isEnabled());
        click(w, "预听按钮"); // the file does not play: nothing changes
        QCOMPARE(preview->text(), QStringLiteral("预听"));
        QVERIFY(!musicPlaying);
        // Double-clicking the music box clears the path and disables the preview again.
        QTest::mouseDClick(child<QLineEdit>(w, "播放音乐编辑框"), Qt::LeftButton);
        QVERIFY(child<QLineEdit>(w, "播放音乐编辑框")->text().isEmpty());
        QVERIFY(!preview->isEnabled());
        QVERIFY(!child<QPushButton>(w, "清空按钮")->isEnabled()); // nothing added yet
        delete w;
    }

    void reminderPassDeliversToTheTrayTheStartUpWindowAndTheAlarms() {
        // Two daily schedules: start-up messages, a tray message, a time reminder at 17:30.
        calendar::CalendarMarkLists marks;
        // These Schedules write to the same data file the session reads, with their own local
        // marks list.
        Schedules schedules(ctx().db, marks);
        ScheduleInput in;
        in.categoryIndex = 1;
        in.ruleIndex = 8;
        in.text = "每天";
        in.reminders[0] = {true, "早上好", "", "", ""};
        in.reminders[1] = {true, "托盘消息", "", "", ""};
        in.reminders[2] = {true, "下班", "", "17", "30"};
        QVERIFY(schedules.add(in, kToday).done());
        // The second schedule keeps only a start-up reminder whose music file does not exist, and
        // ends on 2024-12-31 so it is not a duplicate of the first.
        in.reminders = {};
        in.reminders[0] = {true, "", "/no/such/music.mp3", "", ""};
        in.end = {"2024", "12", "31"};
        QVERIFY(schedules.add(in, kToday).done());

        bool musicPlaying = false;
        ReminderSession session(ctx().db, musicPlaying);
        session.setMessageWindowStep(1);
        std::int64_t wall = civilSeconds(2024, 5, 15, 9, 0, 0);
        // Wall and elapsed readings share one variable, so moving it moves both.
        session.setClockReader([&] { return AlarmClockReading{wall, wall}; });
        QSignalSpy startUp(&session, &ReminderSession::startUpReminderShown);
        session.runPass(PassMoment::StartUp);
        QVERIFY(session.trayReminder());
        // The tray reminder takes its tooltip from reminder 1; with no tray music the music action
        // stays hidden.
        QCOMPARE(session.trayReminder()->icon()->toolTip(), QStringLiteral("Bramblet提醒您：\n托盘消息"));
        QVERIFY(!session.trayReminder()->musicAction()->isVisible());
        // The start-up reminder appears only after events are processed, so the count is polled.
        QTRY_COMPARE(startUp.count(), 1);
        QVERIFY(session.messageWindow());
        QCOMPARE(session.messageWindow()->text(), QStringLiteral("早上好")); // the missing music is ignored
        QCOMPARE(session.alarms().rowCount(), 1);
        // The 17:30 reminder becomes one alarm row whose description is marked ［安排］.
        QCOMPARE(session.alarms().row(0).description, std::string("［安排］指定时间：17时30分"));
        session.messageWindow()->dismiss();
        QTRY_VERIFY(!session.messageWindow());

        // After the schedule window was opened, its closing brings no start-up window.
        session.scheduleWindowOpened();
        session.runPass(PassMoment::ScheduleWindowClosed);
        // Gives a delayed start-up window 20 ms to signal before checking that none came.
        QTest::qWait(20);
        QCOMPARE(startUp.count(), 1);
        QCOMPARE(session.alarms().rowCount(), 1);

        // The clock passes 17:30: the reminder fires once, and a new pass does not bring it back.
        wall = civilSeconds(2024, 5, 15, 17, 30, 5);
        session.tickAlarms();
        QVERIFY(session.messageWindow());
        QCOMPARE(session.messageWindow()->text(), QStringLiteral("下班"));
        session.runPass(PassMoment::ScheduleWindowClosed);
        // After the pass the fired reminder's row is gone.
        QCOMPARE(session.alarms().rowCount(), 0);

        // A new day: the tray and the time reminders come again without a restart.
        session.removeTrayReminder();
        QVERIFY(!session.trayReminder());
        wall = civilSeconds(2024, 5, 16, 0, 0, 1);
        // dayChanged rebuilds the tray reminder and the 17:30 alarm for 2024-05-16 without showing
        // the start-up window again.
        session.dayChanged();
        QVERIFY(session.trayReminder());
        QCOMPARE(session.alarms().rowCount(), 1);
        QCOMPARE(startUp.count(), 1);

        // A day with nothing for the tray removes it and stops the music flag.
        QVERIFY(schedules.clear());
        // The flag is set first so the pass can be seen to clear it.
        musicPlaying = true;
        session.runPass(PassMoment::ScheduleWindowClosed);
        QVERIFY(!session.trayReminder());
        QVERIFY(!musicPlaying);
        // Stops any message window the session still has open.
        session.stopMessageWindow();
    }

    void theModuleWiresCommandsServicesAndTheClosingPass() {
        // Installing the module registers commands 7 and 8; no alarm runs yet.
        installSchedule(ctx());
        QVERIFY(ctx().commands.has(7) && ctx().commands.has(8));
        QVERIFY(!ctx().services.hasRunningAlarm());

        // Command 7 passes the login gate.
        m_fx->unlocked = false;
        QVERIFY(ctx().commands.run(7));
        QVERIFY(!openedScheduleWindow());
        m_fx->unlocked = true;
        ctx().services.openSchedulesFromCalendar();
        QPointer<ScheduleWindow> w = openedScheduleWindow();
        QVERIFY(w && w->isVisible());
        // Both the command and the calendar service went through the login gate.
        QCOMPARE(m_fx->count("loginGate"), 2);

        // A reminder at 17:30 today, added in the window: closing it brings the alarm.
        choose(child<QComboBox>(w, "安排提醒组合框"), 2); // 提醒: no text
        QVERIFY(!child<QLineEdit>(w, "安排内容编辑框")->isEnabled());
        choose(child<QComboBox>(w, "安排方式组合框"), 8); // 每天
        auto* tick3 = child<QCheckBox>(w, "提示选择框3");
        QTest::mouseClick(tick3, Qt::LeftButton, {}, QPoint(5, tick3->height() / 2));
        keys(child<QLineEdit>(w, "时编辑框3"), QStringLiteral("17"));
        keys(child<QLineEdit>(w, "分编辑框3"), QStringLiteral("30"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "添加成功！", "", MsgIcon::Information);
        // The add reported a change to the schedule marks and to no other mark list.
        QCOMPARE(m_fx->changedMarks, std::vector<MarkKind>{MarkKind::Schedules});
        // Closing runs relockIfIdle once and the closing pass, which adds the 17:30 alarm since
        // the fixture's time is 09:00.
        w->close();
        QVERIFY(!w->isVisible());
        QCOMPARE(m_fx->count("relockIfIdle"), 1);
        QCOMPARE(reminderSession()->alarms().rowCount(), 1);
        QVERIFY(ctx().services.hasRunningAlarm());

        // Command 8 shows the alarm; a restore drops it.
        QVERIFY(ctx().commands.run(8));
        QPointer<AlarmWindow> alarms = openedAlarmWindow();
        QVERIFY(alarms && alarms->isVisible());
        QCOMPARE(child<QTreeWidget>(alarms, "闹钟超级列表框")->topLevelItem(0)->text(0),
                 QStringLiteral("［安排］指定时间：17时30分"));
        // dropAllAlarms empties the alarm list shown in the open alarm window as well.
        ctx().services.dropAllAlarms();
        QVERIFY(!ctx().services.hasRunningAlarm());
        QCOMPARE(child<QTreeWidget>(alarms, "闹钟超级列表框")->topLevelItemCount(), 0);

        // The export runs headless too.
        const QString file = QString::fromStdString(m_fx->dir.file("out.ics"));
        // The test command is found by its full invocation string; run with 3 years the export
        // writes a daily RRULE, with 0 it is refused.
        const TestCommand* exportIcs = ctx().testCommands.find(QStringLiteral("export-ics:") + file + ":3");
        QVERIFY(exportIcs);
        QVERIFY(exportIcs->run({file, QStringLiteral("3")}));
        QVERIFY(test::readAll(file.toStdString()).find("RRULE:FREQ=DAILY") != std::string::npos);
        QVERIFY(!exportIcs->run({file, QStringLiteral("0")}));
        delete alarms;
        delete w;
    }

    void theCalendarOpensTheScheduleWindowAndShowsWhatItAdds() {
        installPerpetual(ctx());
        installSchedule(ctx());
        CalendarWindow* calendarWin = openCalendarWindow(ctx());
        QVERIFY(calendarWin);
        calendarWin->show();
        // The notes page starts without the schedule about to be added.
        QTest::mouseClick(child<calendarwindow::PageButton>(calendarWin, "记事安排图形按钮"), Qt::LeftButton);
        QCOMPARE(calendarWin->page(), CalendarPage::Notes);
        QVERIFY(!calendarWin->detailText().join('\n').contains(QStringLiteral("晨跑")));

        // 日程安排(&M) of the calendar's tool bar opens the schedule window.
        auto* scheduleAction = calendarWin->findChild<QAction*>(QStringLiteral("日程安排菜单"));
        QVERIFY(scheduleAction && scheduleAction->isEnabled());
        // Triggering the calendar's action opens the schedule window through the installed module.
        scheduleAction->trigger();
        QPointer<ScheduleWindow> w = openedScheduleWindow();
        QVERIFY(w && w->isVisible());

        choose(child<QComboBox>(w, "安排提醒组合框"), 0);
        choose(child<QComboBox>(w, "安排方式组合框"), 8); // 每天
        keys(child<QLineEdit>(w, "安排内容编辑框"), QStringLiteral("晨跑"));
        click(w, "添加按钮");
        test::expectLastCall(*m_ui, "添加成功！", "", MsgIcon::Information);
        // The marks changed: the open calendar's page shows today's new schedule at once.
        QVERIFY(calendarWin->detailText().contains(QStringLiteral("晨跑")));

        m_ui->answerAsk(true);
        click(w, "清空按钮");
        test::expectLastCall(*m_ui, "清空成功！", "", MsgIcon::Information);
        QVERIFY(!calendarWin->detailText().join('\n').contains(QStringLiteral("晨跑")));
        w->close();
        calendarWin->close();
        // Runs pending deferred deletions before cleanup tears the fixture down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Creates the application object and runs every private slot of the class.
QTEST_MAIN(ScheduleWindowsTest)
#include "schedule_windows_test.moc"
