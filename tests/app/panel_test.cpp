// The main panel in the running application (scripted toolkit, offscreen): the roll-up menu
// and the command list, the login gate with the padlock and relockIfIdle, 更换式样, today's
// mark icon, the clock's announcement and midnight redraw, and saving the position.

#include "app/Application.h"
#include "app/LoginGate.h"
#include "app/Panel.h"
#include "app/PanelParts.h"
#include "data/DataFile.h"
#include "data/PasswordCipher.h"
#include "host/SharedCalendar.h"
#include "modules/perpetual/CalendarWindow.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <QtTest>

using namespace bramblet;
using bramblet::test::FakeUi;
using bramblet::test::TempDir;

namespace {

LocalDateTime at(int year, int month, int day, int hour, int minute, int second) {
    return {year, month, day, hour, minute, second, 0};
}

} // namespace

class PanelTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<FakeUi> m_ui;
    std::shared_ptr<FixedClock> m_clock;
    std::unique_ptr<Application> m_app;
    QTemporaryDir m_session;

    QString path(const QString& name) const { return QString::fromStdString(m_dir->path()) + "/" + name; }
    HomePaths paths() const { return HomePaths::at(path("home").toStdString()); }

    void seed(const std::vector<std::pair<std::string, std::string>>& settings) {
        QVERIFY(createDataFile(paths()));
        Database db;
        QVERIFY(openDataFile(db, paths().dataFile));
        QVERIFY(SettingsRecord::write(db, settings));
    }
    void start() {
        StartupOptions o;
        o.executablePath = path("bin/bramblet");
        o.home = path("home");
        o.instanceName = path("instance");
        o.makePanel = [](Application& app) { return std::make_unique<Panel>(app); };
        m_app = std::make_unique<Application>(*m_ui, o);
        QVERIFY(m_app->startUp());
    }
    ShellContext& ctx() { return m_app->context(); }
    Panel& panel() { return static_cast<Panel&>(m_app->panel()); }
    std::string stored(const char* column) { return SettingsRecord::read(ctx().db)->raw(column); }
    const QPixmap padlock() { return panel().findChild<QLabel*>("画板2")->pixmap(); }

    /// A module window of the relock list, open.
    std::unique_ptr<QWidget> moduleWindow(const QString& title, const QString& objectName = {}) {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(title);
        window->setObjectName(objectName);
        window->show();
        return window;
    }
    /// Command 1 behind the login gate, counting how often its window opened.
    int* gatedNotes() {
        auto* opened = new int(0);
        m_openCounters.emplace_back(opened);
        m_app->commands().setHandler(1, [this, opened] {
            if (loginGate(ctx()))
                ++*opened;
        });
        return opened;
    }
    std::vector<std::unique_ptr<int>> m_openCounters;

    void clickRow(int row, Qt::MouseButton button, int x = 100, bool twice = false) {
        CommandList& list = panel().commandList();
        const QRect rect = list.visualItemRect(list.item(row));
        const QPoint where(rect.left() + x, rect.center().y());
        if (twice)
            QTest::mouseDClick(list.viewport(), button, {}, where);
        else
            QTest::mouseClick(list.viewport(), button, {}, where);
    }

private slots:
    void initTestCase() {
        // The roll-up menu's click connects to the sound server once per process; its client
        // keeps a runtime folder, which goes here rather than into a new folder under /tmp.
        QVERIFY(m_session.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_session.path()));
    }
    void init() {
        m_dir = std::make_unique<TempDir>();
        m_ui = std::make_unique<FakeUi>();
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        QDir().mkpath(path("bin"));
        m_clock = std::make_shared<FixedClock>(at(2024, 6, 10, 10, 8, 37));
        setClock(m_clock);
    }
    void cleanup() {
        m_app.reset();
        m_openCounters.clear();
        setClock(nullptr);
        QVERIFY2(m_ui->unscripted().isEmpty(), qPrintable(m_ui->unscripted().join("; ")));
        QCOMPARE(m_ui->pendingAnswers(), 0);
    }

    // Hidden behind the top edge, the panel comes out when the tray icon is clicked and stays out
    // until the pointer has been over it and left, as after hovering the edge. It stays above
    // the other windows only while hidden: showing, it would cover the dialogs opened over it.
    void trayClickSlidesTheDockedPanelOut() {
        start();
        Panel& p = panel();
        const auto onTop = [&p] {
            const bool flag = p.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            const bool shown = p.windowHandle() && p.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
            return flag && shown ? 1 : !flag && !shown ? 0 : -1; // -1: widget and window disagree
        };
        QCOMPARE(onTop(), 0);
        const QRect screen = p.screen()->geometry();
        const QPoint away = screen.bottomRight();
        p.move(screen.left() + 300, screen.top() + 2 - p.height());
        p.dockTick(away);
        QCOMPARE(p.y(), screen.top() + 2 - p.height());
        QCOMPARE(onTop(), 1);

        emit ctx().services.trayIcon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(p.pos(), QPoint(screen.left() + 300, screen.top()));
        QCOMPARE(onTop(), 0);
        p.dockTick(away);
        QCOMPARE(p.y(), screen.top());
        p.dockTick(p.geometry().center());
        p.dockTick(away);
        QCOMPARE(p.y(), screen.top() + 2 - p.height());
        QCOMPARE(onTop(), 1);
        QVERIFY(p.isVisible()); // the flag changed on the shown window, without hiding it

        p.move(screen.center() - p.rect().center());
        QCOMPARE(onTop(), 0);
    }

    void rollUpMenuGroups() {
        start();
        QWidget* window = panel().window();
        QCOMPARE(window->objectName(), QStringLiteral("window"));
        QCOMPARE(window->size(), QSize(210, 596));
        QCOMPARE(window->minimumSize(), QSize(195, 472));
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QWidget* menu = window->findChild<QWidget*>("卷帘式菜单1");
        QCOMPARE(menu->geometry(), QRect(6, 52, 210 - 12, 596 - 58));
        const QStringList captions = {"日常操作", "程序管理", "时钟日历", "帮    助"};
        const int rows[] = {10, 8, 1, 3};
        for (int group : {1, 2, 3, 0}) {
            panel().openGroup(group);
            CommandList& list = panel().commandList();
            QCOMPARE(list.geometry(), QRect(0, (group + 1) * 26, 210 - 12, 596 - 162));
            QCOMPARE(list.count(), rows[group]);
            QCOMPARE(panel().displays().isVisible(), group == 2);
            QCOMPARE(
                menu->findChild<QWidget*>(QStringLiteral("分组%1").arg(group))->property("text").toString(),
                captions[group]);
        }
        // Every command stays in place, enabled exactly when a module (or the shell) handles it.
        panel().openGroup(1);
        CommandList& list = panel().commandList();
        QCOMPARE(list.item(0)->text(), QStringLiteral("设置"));
        QCOMPARE(list.item(3)->text(), QStringLiteral("备份数据库"));
        QVERIFY(list.item(3)->flags() & Qt::ItemIsEnabled);
        for (int group : {0, 1, 2, 3}) {
            panel().openGroup(group);
            for (int row = 0; row < list.count(); ++row) {
                const int number = list.item(row)->data(Qt::UserRole).toInt();
                QCOMPARE(bool(list.item(row)->flags() & Qt::ItemIsEnabled), m_app->commands().has(number));
            }
        }
        panel().openGroup(1);
        QCOMPARE(list.visualItemRect(list.item(1)).height(), 41);
        // The open group survives hiding and showing.
        m_app->hidePanel();
        m_app->showPanel();
        QCOMPARE(panel().openGroupIndex(), 1);
    }

    void commandListMouse() {
        start();
        int notes = 0, calendar = 0;
        // Only the two counted commands have handlers: the others stand for commands whose
        // module is missing. The list reads the handlers again when it is shown.
        m_app->commands() = CommandRegistry{};
        m_app->commands().setHandler(1, [&] { ++notes; });
        m_app->commands().setHandler(6, [&] { ++calendar; });
        m_app->hidePanel();
        m_app->showPanel();
        panel().openGroup(0);
        CommandList& list = panel().commandList();

        clickRow(0, Qt::LeftButton, 100, true); // double click runs
        QCOMPARE(notes, 1);
        clickRow(5, Qt::LeftButton, 10); // selects only
        QCOMPARE(calendar, 0);
        QVERIFY(list.item(5)->isSelected());
        // Owner-drawn: the selected row in the selection colour, the others on white.
        const QImage rows = list.viewport()->grab().toImage();
        const int right = list.viewport()->width() - 3;
        QCOMPARE(QColor(rows.pixel(right, list.visualItemRect(list.item(5)).center().y())),
                 QColor(253, 200, 38));
        QCOMPARE(QColor(rows.pixel(right, list.visualItemRect(list.item(4)).center().y())),
                 QColor(Qt::white));
        clickRow(5, Qt::LeftButton, 100); // selected row, away from the icon
        QCOMPARE(calendar, 0);
        clickRow(5, Qt::LeftButton, 10); // selected row, on the icon
        QCOMPARE(calendar, 1);
        QTest::qWait(QApplication::doubleClickInterval() + 50); // not a double click with the last
        clickRow(5, Qt::LeftButton, 10, true);                  // a double click on the icon runs it once
        QCOMPARE(calendar, 2);
        // A command without a handler neither runs nor takes the selection.
        int idle = 0;
        while (idle < list.count() && (list.item(idle)->flags() & Qt::ItemIsEnabled))
            ++idle;
        QVERIFY(idle < list.count());
        clickRow(idle, Qt::LeftButton, 100, true);
        QVERIFY(!list.item(idle)->isSelected());

        // Right button: selects the row and pops up the tray menu, 返回主界面 hidden.
        clickRow(0, Qt::RightButton);
        QVERIFY(list.item(0)->isSelected());
        QMenu& tray = m_app->trayMenu();
        QTRY_VERIFY(tray.isVisible());
        QVERIFY(!tray.findChild<QAction*>("返回主界面")->isVisible());
        QVERIFY(tray.findChild<QAction*>("命令1")->isEnabled());
        QVERIFY(!tray.findChild<QAction*>(QStringLiteral("命令%1").arg(idle + 1))->isEnabled());
        tray.hide();
        QCOMPARE(notes, 1);
    }

    void noPasswordOpensDirectly() {
        start();
        int* opened = gatedNotes();
        QCOMPARE(ctx().settings.lockState, LockState::Unlocked);
        m_app->commands().run(1);
        QCOMPARE(*opened, 1);
        panel().padlockClicked();
        QVERIFY(padlock().isNull());
        m_app->hidePanel();
        QCOMPARE(ctx().settings.lockState, LockState::Unlocked);
        QVERIFY(m_ui->calls().empty());
    }

    void passwordGateAndPadlock() {
        seed({{"密码", encipherPasswordField("1234")}});
        start();
        int* opened = gatedNotes();
        QCOMPARE(ctx().settings.lockState, LockState::Locked);
        QVERIFY(!padlock().isNull());

        m_ui->answerInput(QStringLiteral("12345"));
        m_app->commands().run(1);
        QCOMPARE(*opened, 0);
        QCOMPARE(m_ui->last()->text, QStringLiteral("密码错误，不能登陆！"));
        QCOMPARE(m_ui->last()->title, QStringLiteral("错误"));
        QCOMPARE(m_ui->last()->icon, MsgIcon::Warning);

        m_ui->answerInput(std::nullopt); // cancelled
        panel().padlockClicked();
        QCOMPARE(ctx().settings.lockState, LockState::Locked);

        m_ui->answerInput(QStringLiteral("1234"));
        panel().padlockClicked();
        QCOMPARE(ctx().settings.lockState, LockState::Unlocked);
        const QImage unlocked = padlock().toImage();
        m_app->commands().run(1);
        QCOMPARE(*opened, 1);
        const auto prompts = std::count_if(m_ui->calls().begin(), m_ui->calls().end(),
                                           [](const auto& call) { return call.kind == "input"; });
        QCOMPARE(prompts, 3);
        QVERIFY(m_ui->calls().back().masked);

        panel().padlockClicked(); // unlocked with a password: locks
        QCOMPARE(ctx().settings.lockState, LockState::Locked);
        QVERIFY(padlock().toImage() != unlocked);
    }

    void hidingAndClosingTheLastWindowLock() {
        seed({{"密码", encipherPasswordField("pw")}});
        start();
        int* opened = gatedNotes();
        m_ui->answerInput(QStringLiteral("pw"));
        m_app->commands().run(1);
        QCOMPARE(ctx().settings.lockState, LockState::Unlocked);

        // Visible panel: closing the last module window leaves it unlocked.
        auto notes = moduleWindow(QStringLiteral("每日记事"));
        relockIfIdle(ctx(), notes.get());
        notes.reset();
        QCOMPARE(ctx().settings.lockState, LockState::Unlocked);

        // Hiding locks.
        m_app->hidePanel();
        QCOMPARE(ctx().settings.lockState, LockState::Locked);

        // Hidden, unlocked again from the tray: only the last window's closing locks.
        m_ui->answerInput(QStringLiteral("pw"));
        m_app->commands().run(1);
        QCOMPARE(*opened, 2);
        notes = moduleWindow(QStringLiteral("每日记事"));
        auto ledger = moduleWindow(QStringLiteral("记 账"));
        auto unrelated = moduleWindow(QStringLiteral("闹钟定时"));
        // The note editor's title names its mode; it is known by its objectName.
        auto editor = moduleWindow(QStringLiteral("修改记事"), QStringLiteral("记事编辑"));
        // As the windows do it: hide first, then the service.
        notes->hide();
        ctx().services.relockIfIdle(notes.get());
        QCOMPARE(ctx().settings.lockState, LockState::Unlocked);
        ledger->hide();
        ctx().services.relockIfIdle(ledger.get());
        QCOMPARE(ctx().settings.lockState, LockState::Unlocked);
        editor->hide();
        ctx().services.relockIfIdle(editor.get());
        QCOMPARE(ctx().settings.lockState, LockState::Locked);
        QVERIFY(!padlock().isNull());
    }

    void changeStyleThreeTimes() {
        seed({{"小窗口左边", "12"}});
        start();
        QCOMPARE(ctx().settings.panelStyle, 0);
        panel().openGroup(kDisplayGroup);
        QWidget* labels = panel().findChild<QWidget*>("图片框1");
        QWidget* clock = panel().findChild<QWidget*>("动画框1");
        QVERIFY(labels->isVisible() && !clock->isVisible());
        const char* expected[] = {"1", "2", "0"};
        for (const char* style : expected) {
            QVERIFY(m_app->commands().run(19));
            QCOMPARE(stored("小窗口式样"), std::string(style));
            QCOMPARE(stored("小窗口左边"), std::string());
            QCOMPARE(ctx().settings.panelStyle, std::stoi(style));
            QCOMPARE(panel().displays().style(), std::stoi(style));
            QCOMPARE(labels->isVisible(), std::string(style) == "0");
            QCOMPARE(clock->isVisible(), std::string(style) != "0");
            if (clock->isVisible())
                QCOMPARE(clock->size(), std::string(style) == "1" ? QSize(170, 170) : QSize(150, 190));
        }
    }

    void drawingKeepsTheSharedCalendar() {
        start();
        // The calendar window shows October 1582 with the 20th selected.
        ctx().calendar.state.year = 1582;
        ctx().calendar.state.month = 10;
        ctx().calendar.state.day = 20;
        computeSharedMonth(ctx());
        const std::string nextTerm = ctx().calendar.month.nextTermText;
        panel().openGroup(kDisplayGroup);
        for (int i = 0; i < 3; ++i)
            m_app->commands().run(19);
        panel().clockTick(at(2024, 6, 11, 0, 0, 0)); // a new day is drawn too
        m_app->panel().refreshToday();
        QCOMPARE(ctx().calendar.state.year, 1582);
        QCOMPARE(ctx().calendar.state.month, 10);
        QCOMPARE(ctx().calendar.state.day, 20);
        QCOMPARE(ctx().calendar.month.month, 10);
        QCOMPARE(ctx().calendar.month.dayCount, 21);
        QCOMPARE(ctx().calendar.month.nextTermText, nextTerm);
    }

    void todayMarkClick() {
        seed({{"密码", encipherPasswordField("pw")}});
        start();
        ctx().services.showCalendarToday.withdraw(); // no calendar window: nothing happens
        panel().todayMarkClicked();
        QVERIFY(m_ui->calls().empty());

        int shown = 0;
        ctx().services.showCalendarToday.provide([&] { ++shown; });
        m_ui->answerInput(std::nullopt);
        panel().todayMarkClicked();
        QCOMPARE(shown, 0);
        m_ui->answerInput(QStringLiteral("pw"));
        panel().todayMarkClicked();
        QCOMPARE(shown, 1);
    }

    void todayMarkOpensTheCalendarOnItsNotesPage() {
        start();
        panel().todayMarkClicked();
        CalendarWindow* window = calendarWindow(ctx());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->page(), CalendarPage::Notes);
        window->close();
        QTRY_VERIFY(!calendarWindow(ctx()));
    }

    void clockAnnouncesAndFollowsTheDate() {
        start();
        int announced = 0;
        bool running = false;
        // Stand-ins for the spoken time the settings module provides.
        ctx().services.announceTime.withdraw();
        ctx().services.announceTime.provide([&] { ++announced; });
        ctx().services.announcementRunning.withdraw();
        ctx().services.announcementRunning.provide([&] { return running; });
        ctx().settings.announcementMode = "2";
        panel().openGroup(kDisplayGroup);
        QLabel* time = panel().findChild<QLabel*>("时间标签");

        panel().clockTick(at(2024, 6, 10, 10, 29, 59));
        QCOMPARE(time->text(), QStringLiteral("10:29:59"));
        panel().clockTick(at(2024, 6, 10, 10, 30, 0));
        panel().clockTick(at(2024, 6, 10, 10, 30, 0)); // the same second once
        QCOMPARE(announced, 1);
        running = true;
        panel().clockTick(at(2024, 6, 10, 11, 0, 0)); // still speaking: the tick ends there
        QCOMPARE(announced, 1);
        QCOMPARE(time->text(), QStringLiteral("10:30:00"));
        running = false;
        ctx().settings.announcementMode = "1";
        panel().clockTick(at(2024, 6, 10, 11, 30, 0));
        QCOMPARE(announced, 1);
        ctx().settings.announcementMode = "";
        panel().clockTick(at(2024, 6, 10, 12, 0, 0));
        QCOMPARE(announced, 1);

        // Midnight: the display is drawn again for the new date (style 0 and the clock styles).
        QLabel* day = panel().findChild<QLabel*>("标签12");
        QCOMPARE(day->text(), QStringLiteral("10"));
        m_clock->set(at(2024, 6, 11, 0, 0, 0));
        panel().clockTick(at(2024, 6, 11, 0, 0, 0));
        QCOMPARE(day->text(), QStringLiteral("11"));
        QCOMPARE(time->text(), QStringLiteral("00:00:00"));
        m_app->commands().run(19);
        m_clock->set(at(2024, 6, 12, 0, 0, 1));
        panel().clockTick(at(2024, 6, 12, 0, 0, 1));
        QCOMPARE(panel().displays().drawnFor().day, 12);
    }

    void movesAreSaved() {
        start();
        // Clear of the edges of the offscreen 800 × 600 screen, so the panel does not dock.
        panel().window()->move(300, 2);
        panel().savePosition();
        QCOMPARE(stored("其他5"), std::string("300"));
        QCOMPARE(stored("其他6"), std::string("2"));
        panel().window()->move(310, 3); // saved once the panel rests
        QTRY_COMPARE(stored("其他5"), std::string("310"));
        QCOMPARE(stored("其他6"), std::string("3"));
    }
};

QTEST_MAIN(PanelTest)
#include "panel_test.moc"
