// Start-up and shutdown of the application object, in process with the scripted
// toolkit: data file creation and refusal, the hand-off, the name check, the autostart
// check, "/s", the services, the tray menu and the ways out.

#include "app/Application.h"
#include "app/GlobalHotkeys.h"
#include "app/LoginGate.h"
#include "app/PanelView.h"
#include "data/DataFile.h"
#include "data/PasswordCipher.h"
#include "data/ScrambleVfs.h"
#include "modules/perpetual/CalendarWindow.h"
#include "modules/schedule/ReminderSession.h"
#include "modules/schedule/ScheduleModule.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"
#include "support/UiExpect.h"
#include "data/DesktopLaunchers.h"
#include "ui/Autostart.h"

#include <QAction>
#include <QLabel>
#include <QLocalServer>
#include <QMenu>
#include <QtTest>

using namespace bramblet;
using bramblet::test::FakeUi;
using bramblet::test::readAll;
using bramblet::test::TempDir;
using bramblet::test::writeAll;

// Each test builds a fresh Application on a temporary home and drives it through the scripted
// FakeUi. Dialogs are answered from queued answers and recorded in calls(). cleanup then fails any
// test that showed an unscripted dialog or left an answer unused, so every expected question must
// be queued exactly once.
class StartupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<FakeUi> m_ui;
    // Launches that start-up would make as detached processes, stored as (program, arguments)
    // pairs instead of being run. The copy hand-off test reads the program and arguments back from
    // here.
    std::vector<std::pair<QString, QStringList>> m_started;

    QString path(const QString& name) const { return QString::fromStdString(m_dir->path()) + "/" + name; }
    QString home() const { return path("home"); }
    // Derived from the home with HomePaths, the same rule start-up uses, so a test can create,
    // truncate or check the very file the application will open.
    std::string dataFile() const { return HomePaths::at(home().toStdString()).dataFile; }

    // Points the home, the instance socket name and the executable into the temporary folder. When
    // no executable is given it defaults to bin/bramblet, a name that start-up does not refuse.
    StartupOptions options(QStringList arguments = {}, QString executable = {}) {
        StartupOptions o;
        o.arguments = std::move(arguments);
        o.executablePath = executable.isEmpty() ? path("bin/bramblet") : executable;
        o.home = home();
        o.instanceName = path("instance");
        // Kept short so the tests that wait out a silent instance socket or a stuck hand-off
        // finish quickly.
        o.handOffTimeoutMs = 200;
        o.instanceTimeoutMs = 300;
        // Stands in for a real detached launch: it always reports success and only records the
        // call.
        o.startDetached = [this](const QString& program, const QStringList& args) {
            m_started.push_back({program, args});
            return true;
        };
        return o;
    }
    // Returns the application even when startUp fails, so a test can still check that its panel
    // window stayed hidden. The outcome goes to *started only when a pointer is given.
    std::unique_ptr<Application> start(QStringList arguments = {}, QString executable = {},
                                       bool* started = nullptr) {
        auto app = std::make_unique<Application>(*m_ui, options(std::move(arguments), std::move(executable)));
        const bool ok = app->startUp();
        if (started)
            *started = ok;
        return app;
    }
    // Creates a data file and writes the given settings columns before the application starts, so
    // start-up reads them as stored values.
    void seedDataFile(const std::vector<std::pair<std::string, std::string>>& settings) {
        const HomePaths paths = HomePaths::at(home().toStdString());
        QVERIFY(createDataFile(paths));
        Database db;
        QVERIFY(openDataFile(db, paths.dataFile));
        QVERIFY(SettingsRecord::write(db, settings));
    }
    void expectMessage(const QString& text, const QString& title, MsgIcon icon) {
        bramblet::test::expectLastCall(*m_ui, text, title, icon);
    }

private slots:
    // preferredPlatform returns "xcb" only when Wayland is present, DISPLAY names an XWayland
    // server and QT_QPA_PLATFORM is unset. The second case shows that WAYLAND_DISPLAY alone marks
    // Wayland. In every other case it returns empty, and Qt picks the platform itself.
    void waylandSessionsRunThroughXWayland() {
        const struct {
            QStringList variables;
            QByteArray platform;
        } cases[] = {
            {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"}, "xcb"},
            {{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"}, "xcb"},
            {{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"}, ""}, // no XWayland: Qt chooses
            {{"XDG_SESSION_TYPE=x11", "DISPLAY=:0"}, ""},
            {{"XDG_SESSION_TYPE=wayland", "DISPLAY=:0", "QT_QPA_PLATFORM=wayland"}, ""}, // the user's choice
        };
        for (const auto& c : cases) {
            QProcessEnvironment environment;
            for (const QString& variable : c.variables)
                environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
            QCOMPARE(preferredPlatform(environment), c.platform);
        }
    }

    // XDG_CONFIG_HOME is moved into the temporary folder, so the autostart entry is read and
    // written under config/autostart there. bin is created so the default executable path has a
    // folder.
    void init() {
        m_dir = std::make_unique<TempDir>();
        m_ui = std::make_unique<FakeUi>();
        m_started.clear();
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        QDir().mkpath(path("bin"));
    }
    void cleanup() {
        QVERIFY2(m_ui->unscripted().isEmpty(), qPrintable(m_ui->unscripted().join("; ")));
        QCOMPARE(m_ui->pendingAnswers(), 0);
    }

    void freshHomeStartsWithANewScrambledDataFile() {
        QStringList order;
        auto app = std::make_unique<Application>(*m_ui, options());
        // The reminder pass runs on the open data file, once the settings are loaded (a stand-in
        // for the schedule module's pass).
        app->context().services.reminderStartupPass.withdraw();
        app->context().services.reminderStartupPass.provide([&] {
            order << "reminderStartupPass";
            QVERIFY(app->context().db.isOpen());
        });
        QVERIFY(app->startUp());
        QCOMPARE(order, (QStringList{"reminderStartupPass"}));
        QVERIFY(m_ui->calls().empty());
        QVERIFY(QFileInfo::exists(QString::fromStdString(dataFile())));
        // The new file carries no plain SQLite signature, so start-up wrote it through the
        // scrambling layer.
        QVERIFY(!hasSqliteSignature(dataFile()));
        QWidget* window = app->panel().window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Brambletv1.6"));
        QCOMPARE(window->findChild<QLabel*>("版本标签")->text(), QStringLiteral("V1.6"));
        QVERIFY(window->isVisible());
        auto& ctx = app->context();
        // Start-up stores the program version "1.6" in the 其他9 column, the same version the title
        // and label show.
        QCOMPARE(SettingsRecord::read(ctx.db)->raw("其他9"), std::string("1.6"));
        QCOMPARE(ctx.settings.lockState, LockState::Unlocked);
        // After shutDown the context reference still works, because the Application object lives
        // on. Only the database is closed and the window hidden.
        app->shutDown();
        QVERIFY(app->hasEnded());
        QVERIFY(!ctx.db.isOpen());
        QVERIFY(!window->isVisible());
    }

    // Only a first argument of exactly "/s" starts hidden. Upper-case "/S", "del" without a path,
    // and "/s" in second place all show the panel.
    void firstArgument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("shown");
        QTest::newRow("none") << QStringList{} << true;
        QTest::newRow("/s") << QStringList{"/s"} << false;
        QTest::newRow("/S") << QStringList{"/S"} << true;
        QTest::newRow("del alone") << QStringList{"del"} << true;
        QTest::newRow("other word") << QStringList{"hello", "/s"} << true;
    }
    void firstArgument() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, shown);
        bool started = false;
        auto app = start(arguments, {}, &started);
        QVERIFY(started);
        QCOMPARE(app->panel().window()->isVisible(), shown);
        QVERIFY(m_ui->calls().empty());
    }

    void dataFileThatWillNotOpen_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("这不是数据库\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray("truncate");
    }
    void dataFileThatWillNotOpen() {
        QFETCH(QByteArray, content);
        std::string bytes = content.toStdString();
        // This row keeps only the first 8192 bytes of a real, freshly created data file: a valid
        // beginning with the rest cut off.
        if (content == "truncate") {
            QVERIFY(createDataFile(HomePaths::at(home().toStdString())));
            bytes = readAll(dataFile()).substr(0, 8192);
        } else {
            // The other rows write their content straight to the data file's path, so its Data
            // folder must exist first.
            QDir().mkpath(home() + "/Data");
        }
        writeAll(dataFile(), bytes);
        bool started = true;
        auto app = start({}, {}, &started);
        QVERIFY(!started);
        expectMessage(QStringLiteral("数据库错误！"), QStringLiteral("错误"), MsgIcon::Warning);
        QCOMPARE(m_ui->calls().size(), size_t(1));
        // A refused file is left byte for byte as it was.
        QCOMPARE(readAll(dataFile()), bytes);
        QVERIFY(!app->panel().window()->isVisible());
    }

    void homeThatCannotBeWritten() {
        // A plain file at the home path stops start-up from creating the data folder below it.
        writeAll(m_dir->file("home"), "a file where the home directory should be");
        bool started = true;
        auto app = start({}, {}, &started);
        QVERIFY(!started);
        expectMessage(QStringLiteral("无法创建数据文件 “") + QString::fromStdString(dataFile()) +
                          QStringLiteral("”！请检查该目录是否存在并且可以写入。"),
                      QStringLiteral("错误"), MsgIcon::Warning);
    }

    // The server accepts connections but never replies. Start-up then reports a different version
    // and leaves before it touches the data file.
    void somethingElseOnTheInstanceSocket() {
        // Listens but never answers as this version does: "another version" runs.
        QLocalServer mute;
        QVERIFY(mute.listen(path("instance")));
        bool started = true;
        auto app = start({}, {}, &started);
        QVERIFY(!started);
        expectMessage(QStringLiteral("发现有不同版本Bramblet在运行！本程序将结束！"),
                      QStringLiteral("Bramblet"), MsgIcon::Warning);
        QVERIFY(!QFileInfo::exists(QString::fromStdString(dataFile()))); // nothing touched
    }

    // The rows are stored virtual-key codes and the X11 keysyms they map to. Letters map to the
    // lower-case keysym, so 'K' gives 0x6b, and a code with no mapping gives 0.
    void storedHotkeyValuesMapToX11_data() {
        QTest::addColumn<int>("virtualKey");
        QTest::addColumn<uint>("keysym");
        QTest::newRow("K") << int('K') << uint(0x6b);
        QTest::newRow("0") << int('0') << uint(0x30);
        QTest::newRow("F1") << 0x70 << uint(0xffbe);
        QTest::newRow("F12") << 0x7B << uint(0xffc9);
        QTest::newRow("space") << 0x20 << uint(0x20);
        QTest::newRow("keypad 5") << 0x65 << uint(0xffb5);
        QTest::newRow("unmapped") << 0xFF << uint(0);
    }
    void storedHotkeyValuesMapToX11() {
        QFETCH(int, virtualKey);
        QFETCH(uint, keysym);
        QCOMPARE(uint(keysymForVirtualKey(virtualKey)), keysym);
        // Alt = Mod1 (8), Control (4), Shift (1), Win = Mod4 (64).
        QCOMPARE(x11ModifierMask(kModAlt | kModControl), std::uint16_t(8 | 4));
        QCOMPARE(x11ModifierMask(kModShift | kModWin), std::uint16_t(1 | 64));
        QCOMPARE(x11ModifierMask(0), std::uint16_t(0));
    }

    // A stored version of 1.7, above this program's 1.6, ends start-up with a warning naming the
    // version needed.
    void newerDatabaseEnds() {
        seedDataFile({{"其他9", "1.7"}});
        bool started = true;
        auto app = start({}, {}, &started);
        QVERIFY(!started);
        expectMessage(
            QStringLiteral("目前的数据库为较高版本的Bramblet所建！请使用 V1.7 或以上的Bramblet版本！"),
            QStringLiteral("警告"), MsgIcon::Warning);
        QVERIFY(!app->panel().window()->isVisible());
    }

    // The seeded password is stored enciphered, so start-up begins Locked. The first loginGate
    // call takes one queued answer; the second passes without a prompt, as the single recorded
    // call shows.
    void storedPasswordLocksAndTheGateUnlocks() {
        seedDataFile({{"密码", encipherPasswordField("开门")}});
        auto app = start();
        auto& ctx = app->context();
        QCOMPARE(ctx.settings.lockState, LockState::Locked);
        m_ui->answerInput(QStringLiteral("开门"));
        QVERIFY(loginGate(ctx));
        QCOMPARE(ctx.settings.lockState, LockState::Unlocked);
        QVERIFY(loginGate(ctx)); // no second prompt once unlocked
        QCOMPARE(m_ui->calls().size(), size_t(1));
        app->hidePanel(); // hiding locks again
        QCOMPARE(ctx.settings.lockState, LockState::Locked);
    }

    void notesWindowsOpenBehindTheGate() {
        seedDataFile({{"密码", encipherPasswordField("开门")}});
        auto app = start();
        auto& ctx = app->context();
        // Finds a visible top-level window by its objectName, or gives null.
        auto opened = [](const char* name) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QString::fromUtf8(name) && w->isVisible())
                    return w;
            return static_cast<QWidget*>(nullptr);
        };
        // The auspicious-day query needs no login; the note query and command 1 do.
        app->commands().run(6);
        // Command 6 opens the calendar window. Its query action opens without any password prompt,
        // since no answer is queued before it.
        calendarWindow(ctx)->findChild<QAction*>("吉日查询菜单")->trigger();
        QVERIFY(opened("记事吉日查询"));
        // A wrong answer leaves the gate shut, so command 1 opens no notes window. The correct
        // answer then lets it open.
        m_ui->answerInput(QStringLiteral("错"));
        app->commands().run(1);
        QVERIFY(!opened("每日记事"));
        m_ui->answerInput(QStringLiteral("开门"));
        app->commands().run(1);
        QVERIFY(opened("每日记事"));
        ctx.services.openAnniversaries();
        QVERIFY(opened("添加纪念日"));
        // Deletes each window so it cannot stay open into later tests. A name that is not found
        // gives null, which delete ignores.
        for (const char* name : {"记事吉日查询", "每日记事", "添加纪念日", "万年历"})
            delete opened(name);
    }

    // "del <path>" removes the leftover temporary executable, then starts normally and shows a
    // success notice.
    void deleteHandOff() {
        writeAll(m_dir->file("bramblettmp"), "old temporary executable");
        bool started = false;
        auto app = start({"del", path("bramblettmp")}, {}, &started);
        QVERIFY(started);
        QVERIFY(!QFileInfo::exists(path("bramblettmp")));
        QCOMPARE(m_ui->last()->kind, QStringLiteral("notice"));
        expectMessage(QStringLiteral("升级成功！"), QStringLiteral("升级成功！"), MsgIcon::Information);
    }

    // A folder with content cannot be removed as a file. Start-up must stop retrying within five
    // seconds, report the file, and still show the success notice.
    void deleteHandOffGivesUpOnAFileThatStays() {
        // A non-empty folder cannot be removed as a file: the wait must end.
        QDir().mkpath(path("stuck/inside"));
        bool started = false;
        QElapsedTimer timer;
        timer.start();
        auto app = start({"del", path("stuck")}, {}, &started);
        QVERIFY(started);
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(m_ui->calls().at(0).text, QStringLiteral("无法删除升级用的临时文件 “") + path("stuck") +
                                               QStringLiteral("”，请稍后手动删除。"));
        QCOMPARE(m_ui->last()->text, QStringLiteral("升级成功！"));
    }

    // Run as bin/bramblettmp with "copy <target>", start-up overwrites the target with its own
    // bytes. It then launches the target with "del" and its own path, and returns false instead of
    // starting itself.
    void copyHandOffReplacesTheProgramAndHandsOver() {
        const QString executable = path("bin/bramblettmp");
        writeAll(executable.toStdString(), "new program bytes");
        writeAll(m_dir->file("bramblet-old"), "old program bytes");
        bool started = true;
        auto app = start({"copy", path("bramblet-old")}, executable, &started);
        QVERIFY(!started);
        QCOMPARE(readAll(m_dir->file("bramblet-old")), std::string("new program bytes"));
        QCOMPARE(m_started.size(), size_t(1));
        QCOMPARE(m_started[0].first, path("bramblet-old"));
        QCOMPARE(m_started[0].second, (QStringList{"del", executable}));
        QVERIFY(m_ui->calls().empty());
    }

    // BrambletTmp run without the copy argument is refused with a hint to rename the program.
    void temporaryNameWithoutCopyIsRefused() {
        bool started = true;
        auto app = start({}, path("bin/BrambletTmp"), &started);
        QVERIFY(!started);
        expectMessage(QStringLiteral("请将Bramblet程序命名为 bramblet 再运行！"), QStringLiteral("提示"),
                      MsgIcon::Warning);
    }

    // In these rows, an entry already naming this program is completed with /s without a question.
    // An entry naming another program triggers a question, and only Yes rewrites it to this
    // program.
    void autostart_data() {
        QTest::addColumn<QString>("exec");  // empty: no entry
        QTest::addColumn<int>("answer");    // -1 no question expected, 0 No, 1 Yes
        QTest::addColumn<QString>("after"); // expected Exec words after start-up, joined by "|"
        const QString self = "@SELF@";
        QTest::newRow("no entry") << QString() << -1 << QString();
        QTest::newRow("correct") << self + " /s" << -1 << self + "|/s";
        QTest::newRow("without /s is completed") << self << -1 << self + "|/s";
        QTest::newRow("another program, No") << "/opt/other/bramblet /s" << 0 << "/opt/other/bramblet|/s";
        QTest::newRow("another program, Yes") << "/opt/other/bramblet /s" << 1 << self + "|/s";
    }
    void autostart() {
        QFETCH(QString, exec);
        QFETCH(int, answer);
        QFETCH(QString, after);
        // The blank forces execValue to quote the path. @SELF@ in exec becomes the quoted form,
        // and in after the plain path, because readAutostartCommand gives back unquoted words.
        const QString self = path("bin/my bramblet"); // a blank needs quoting in Exec
        exec.replace("@SELF@", QString::fromStdString(desktop::execValue({self.toStdString()})));
        after.replace("@SELF@", self);
        if (!exec.isEmpty()) {
            QDir().mkpath(path("config/autostart"));
            writeAll(path("config/autostart/bramblet.desktop").toStdString(),
                     "[Desktop Entry]\nType=Application\nExec=" + exec.toStdString() + "\n");
        }
        // An answer is queued only when a question is expected, because cleanup fails on an unused
        // answer.
        if (answer >= 0)
            m_ui->answerAsk(answer == 1);
        auto app = start({}, self);
        if (answer < 0) {
            QVERIFY(m_ui->calls().empty());
        } else {
            QCOMPARE(
                m_ui->calls().at(0).text,
                QStringLiteral(
                    "    Bramblet检测到开机运行设置不正确。\n可能是您更改了Bramblet或其目录的名称或位置。\n"
                    "也可能是您的计算机中另外有一个Bramblet设置了开机运行。\n\n您是否更改开机运行设置？"));
            QCOMPARE(m_ui->calls().at(0).title, QStringLiteral("更改设置？"));
            QCOMPARE(m_ui->calls().at(0).icon, MsgIcon::Question);
        }
        if (answer == 1)
            expectMessage(QStringLiteral("更改开机运行设置成功！"), QStringLiteral("提示"),
                          MsgIcon::Information);
        // readAutostartCommand gives an empty optional when there is no entry. That case is
        // compared as an empty string, matching the "no entry" row.
        const auto words = readAutostartCommand();
        QCOMPARE(words ? words->join("|") : QString(), after);
    }

    // The menu lists every command in table order, with separators between groups.
    void trayMenuFollowsTheCommandTable() {
        auto app = start();
        QStringList captions;
        QStringList enabled;
        for (QAction* action : app->trayMenu().actions()) {
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->isEnabled() && !action->isSeparator())
                enabled << action->text();
        }
        QCOMPARE(captions, (QStringList{"记事(&N)",
                                        "记帐(&L)",
                                        "通讯簿(&K)",
                                        "收藏夹(&T)",
                                        "密码箱与备忘录(&F)",
                                        "-",
                                        "日程安排(&D)",
                                        "万年历(&C)",
                                        "闹钟定时提醒(&M)",
                                        "网络校时(&T)",
                                        "天气预报(&Y)",
                                        "-",
                                        "设置(&S)",
                                        "桌面快捷方式(&E)",
                                        "程序菜单快捷方式(&G)",
                                        "备份(&B)",
                                        "还原(&R)",
                                        "压缩数据库(&P)",
                                        "升级(&J)",
                                        "-",
                                        "关于(&A)",
                                        "帮助主题(&H)",
                                        "更新说明(&U)",
                                        "返回主界面",
                                        "退出(&Q)"}));
        // A command is enabled exactly when something handles it; the shell's own always are.
        for (QAction* action : app->trayMenu().actions()) {
            // Command actions are named 命令N. mid(2) drops the two leading characters, so "命令7"
            // gives 7 for the registry check.
            if (action->objectName().startsWith(QStringLiteral("命令")))
                QCOMPARE(action->isEnabled(), app->commands().has(action->objectName().mid(2).toInt()));
        }
        for (const char* own : {"记事(&N)", "记帐(&L)", "通讯簿(&K)", "日程安排(&D)", "万年历(&C)", "闹钟定时提醒(&M)", "网络校时(&T)",
                                "天气预报(&Y)", "设置(&S)", "升级(&J)", "关于(&A)", "帮助主题(&H)", "备份(&B)",
                                "还原(&R)", "压缩数据库(&P)", "返回主界面", "退出(&Q)"})
            QVERIFY2(enabled.contains(QString::fromUtf8(own)), own);
        // 返回主界面 only while the panel is hidden.
        auto* show = app->trayMenu().findChild<QAction*>("返回主界面");
        // Emitting aboutToShow stands in for opening the menu, since that is when the visibility
        // of 返回主界面 and the enabled flags are brought up to date.
        emit app->trayMenu().aboutToShow();
        QVERIFY(!show->isVisible());
        app->hidePanel();
        emit app->trayMenu().aboutToShow();
        QVERIFY(show->isVisible());
        show->trigger();
        QVERIFY(app->panel().window()->isVisible());
        // A module that arrives later enables its entry.
        bool opened = false;
        // The handler is registered after start-up, so the entry is disabled until the next
        // aboutToShow reads the registry again.
        app->commands().setHandler(7, [&] { opened = true; });
        emit app->trayMenu().aboutToShow();
        auto* schedules = app->trayMenu().findChild<QAction*>("命令7");
        QVERIFY(schedules->isEnabled());
        schedules->trigger();
        QVERIFY(opened);
        app->trayMenu().findChild<QAction*>("命令18")->trigger();
        QVERIFY(app->hasEnded());
    }

    // hasRunningAlarm decides whether leaving needs confirmation. The lambda captures running by
    // reference, so later changes to it take effect without providing it again.
    void exitAsksOnlyWhileAnAlarmRuns() {
        auto app = start();
        bool running = true;
        app->context().services.hasRunningAlarm.withdraw(); // a stand-in for the alarms
        app->context().services.hasRunningAlarm.provide([&] { return running; });
        m_ui->answerAsk(false);
        app->requestExit();
        QVERIFY(!app->hasEnded());
        expectMessage(QStringLiteral("你有定时提醒任务正在执行，确实要退出Bramblet吗？"),
                      QStringLiteral("询问"), MsgIcon::Question);
        m_ui->answerAsk(true);
        app->requestExit();
        QVERIFY(app->hasEnded());

        auto second = start();
        second->context().services.hasRunningAlarm.withdraw();
        second->context().services.hasRunningAlarm.provide([&] { return running; });
        QSignalSpy ended(second.get(), &Application::ended);
        // A close request from the window system cannot be refused. With an alarm running it shows
        // a notice instead of a question, and ended is still emitted once.
        second->panel().window()->close(); // the window system's close request
        QCOMPARE(m_ui->last()->kind, QStringLiteral("notice"));
        expectMessage(QStringLiteral("你有定时提醒任务正在执行！"), QStringLiteral("提醒"), MsgIcon::None);
        QCOMPARE(ended.count(), 1);

        running = false;
        auto third = start();
        // The call count is taken before exit, so the comparison proves requestExit added no
        // dialog.
        const size_t calls = m_ui->calls().size();
        third->requestExit();
        QVERIFY(third->hasEnded());
        QCOMPARE(m_ui->calls().size(), calls);

        // The schedule module's own alarms ask too.
        auto fourth = start();
        // The schedule module's reminder session, checked to be present after the fourth start-up.
        ReminderSession* session = reminderSession();
        QVERIFY(session);
        AlarmInput in;
        in.kindIndex = 1; // 从现在起在多少分钟后
        in.minutes = "10";
        in.messageTicked = true;
        in.message = "喝水";
        QVERIFY(std::holds_alternative<AlarmAdded>(session->alarms().add(in, session->readClock())));
        m_ui->answerAsk(false);
        fourth->requestExit();
        QVERIFY(!fourth->hasEnded());
        expectMessage(QStringLiteral("你有定时提醒任务正在执行，确实要退出Bramblet吗？"),
                      QStringLiteral("询问"), MsgIcon::Question);
        // With the list cleared, no question follows. None is queued, so a question here would be
        // an unscripted call and fail cleanup.
        session->alarms().clear();
        fourth->requestExit();
        QVERIFY(fourth->hasEnded());
    }

    // prepareQtApplication sets the application-wide icon, and a new dialog inherits it, as the
    // equal cache keys show. It also turns off quitting on the last closed window, so hiding the
    // panel does not end the event loop.
    void everyWindowCarriesTheProgramsIcon() {
        // Dialogs and module windows without an icon of their own showed an empty one.
        prepareQtApplication(*qApp);
        QVERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(!QApplication::windowIcon().pixmap(16, 16).isNull());
        QWidget dialog(nullptr, Qt::Dialog);
        QCOMPARE(dialog.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        QVERIFY(!QApplication::quitOnLastWindowClosed());
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in turn. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
