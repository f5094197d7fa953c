// The window 设置 driven through its widgets: the values shown at opening, each group's
// button with its checks and messages, the sexagenary mode on the click, autostart, the
// login password with its question, and the hooks that tell the rest of the program.

#include "FakeHotkeys.h"
#include "data/PasswordCipher.h"
#include "modules/settings/SettingsWindow.h"
#include "support/DataFixtures.h"
#include "support/FakeUi.h"
#include "support/TempDir.h"
#include "support/UiExpect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>

using namespace bramblet;
using namespace bramblet::settings;
using bramblet::test::expectLastCall;

namespace {

// Chooses an item as a user does: Home, then Down to it.
void choose(QComboBox* box, int index) {
    // Focus comes first so the key clicks reach the combo box. Home puts it on item 0, so the Down
    // presses count from the top whatever was selected before.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

// Replaces the whole text as typing would: select all and Delete clear it, then the keys type the
// new text. An empty string leaves the box empty, which is how the password case empties both
// boxes.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Key-list indexes: "a"-"z" are 11-36, F1-F12 37-48, 小键盘0-9 49-58.
constexpr int kKeyK = 21;
// F1 at 37 gives F12 = 37 + 11 = 48 and F9 = 37 + 8 = 45. The letter k, eleventh from a at 11, is
// 11 + 10 = 21.
constexpr int kKeyF12 = 48;
constexpr int kKeyF9 = 45;

} // namespace

// Each private slot is one Qt Test case and builds its own Fixture, so every case gets a new data
// file in a new temporary directory, fresh fakes and counters at zero.
class SettingsWindowTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // The constructor only records whether the data file opened; the opening case is the one
        // that asserts it. The autostart places and the executable path both live under the
        // temporary directory, so autostart entries written by the tests stay inside it.
        Fixture() {
            opened = test::openNewDataFile(dir.file("home"), db);
            places = desktop::XdgPlaces::underHome(dir.file("user"));
            executable = dir.file("bin/bramblet");
        }
        SettingsWindow* open() {
            // The hook slots start empty and are filled below with recorders. The sexagenary mode
            // is appended to modes and the other three hooks only count, so cases can assert how
            // often, and with what, the window told the program.
            SettingsWindowContext context{db, state, hotkeys, ui, places, executable, "bramblet", {}, {}, {}, {}};
            context.sexagenaryModeChanged = [this](bool lunar) { modes.push_back(lunar); };
            context.calendarChanged = [this] { ++calendarRedraws; };
            context.lockStateChanged = [this] { ++padlockRedraws; };
            context.closed = [this] { ++closings; };
            window = new SettingsWindow(context);
            window->show();
            window->activateWindow();
            // The window must be active before any key or mouse event is sent, or setFocus and key
            // clicks may not reach its widgets. qFatal stops the whole run rather than failing one
            // case.
            if (!QTest::qWaitForWindowActive(window))
                qFatal("the settings window did not become active");
            return window;
        }
        // Controls are found by object name, so those names are what the tests depend on; a
        // missing one aborts the run and names the control.
        template <typename W> W* find(const char* name) {
            W* widget = window->findChild<W*>(QString::fromUtf8(name));
            if (!widget)
                qFatal("no control %s", name);
            return widget;
        }
        // Check boxes and radio buttons react on their indicator and text only: click the indicator.
        void click(const char* name) {
            auto* button = find<QAbstractButton>(name);
            const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
            QTest::mouseClick(button, Qt::LeftButton, {},
                              indicator ? QPoint(8, button->height() / 2) : button->rect().center());
        }
        // Reads the settings record from the database on each call, so it shows what the window
        // has written so far, as the raw text of the column.
        std::string stored(const char* column) { return SettingsRecord::read(db)->raw(column); }

        // Declared first so it is destroyed last, after the database and everything else that uses
        // files inside it.
        test::TempDir dir;
        Database db;
        bool opened = false;
        SettingsState state;
        test::FakeHotkeys hotkeys;
        test::FakeUi ui;
        desktop::XdgPlaces places;
        std::string executable;
        // A QPointer becomes null once the window object is deleted, so it does not dangle after
        // the window goes away.
        QPointer<SettingsWindow> window;
        // Holds one entry per sexagenaryModeChanged call, in call order.
        std::vector<bool> modes;
        int calendarRedraws = 0;
        int padlockRedraws = 0;
        int closings = 0;
    };

private slots:
    void openingShowsTheStoredSettings() {
        Fixture f;
        QVERIFY(f.opened);
        // Written before open() so the values are in place when the window is built. The stored
        // codes pair with the texts expected below: 报时功能键 6 and 报时主热键 120 show as Ctrl＋Shift and
        // F9, while 密码功能键 3 and 密码主热键 75 show as Alt＋Ctrl and k.
        QVERIFY(SettingsRecord::write(f.db, {{"显示提示区", "1"}, {"优先显示", "1"}, {"小窗口式样", "3"},
                                             {"小年", "23"}, {"报时方式", "2"}, {"即时报时", "1"},
                                             {"报时功能键", "6"}, {"报时主热键", "120"}, {"密码功能键", "3"},
                                             {"密码主热键", "75"}}));
        f.state.loginPassword = "pw";
        // An existing autostart entry for this executable is what checks 开机选择框.
        QVERIFY(desktop::writeAutostartEntry(f.places, f.executable));
        f.open();
        QVERIFY(f.find<QCheckBox>("开机选择框")->isChecked());
        QVERIFY(f.find<QRadioButton>("干支单选框2")->isChecked());
        QVERIFY(!f.find<QCheckBox>("日期板显示选择框")->isChecked());
        QVERIFY(f.find<QCheckBox>("黄历与安排选择框")->isChecked());
        QVERIFY(f.find<QRadioButton>("时钟2式单选框")->isChecked());
        QCOMPARE(f.find<QComboBox>("小年设置组合框")->currentText(), QStringLiteral("腊月23"));
        QVERIFY(f.find<QRadioButton>("半点报时单选框")->isChecked());
        QVERIFY(f.find<QCheckBox>("语音热键选择框")->isChecked());
        QCOMPARE(f.find<QComboBox>("语音热键组合框1")->currentText(), QStringLiteral("Ctrl＋Shift"));
        QCOMPARE(f.find<QComboBox>("语音热键组合框2")->currentText(), QStringLiteral("F9"));
        QCOMPARE(f.find<QLineEdit>("密码框1")->text(), QStringLiteral("pw"));
        QCOMPARE(f.find<QLineEdit>("密码框2")->text(), QStringLiteral("pw"));
        QCOMPARE(f.find<QLineEdit>("密码框1")->echoMode(), QLineEdit::Password);
        QCOMPARE(f.find<QComboBox>("热键组合框1")->currentText(), QStringLiteral("Alt＋Ctrl"));
        QCOMPARE(f.find<QComboBox>("热键组合框2")->currentText(), QStringLiteral("k"));
        // Setting BRAMBLET_TEST_SHOTS to a directory saves a picture of the opened window there as
        // settings.png; otherwise nothing is written.
        if (!qEnvironmentVariableIsEmpty("BRAMBLET_TEST_SHOTS"))
            f.window->grab().save(qEnvironmentVariable("BRAMBLET_TEST_SHOTS") + QStringLiteral("/settings.png"));
        f.window->close();
    }

    void calendarAndPanelGroupsStoreAndSay() {
        Fixture f;
        f.open();
        // The group's settings reach the data file only through its button: after the click the
        // columns read 显示标记 1 and 优先显示 0.
        f.click("日期板显示选择框");
        f.click("显示设置按钮");
        expectLastCall(f.ui, QStringLiteral("已设置成功！"), QStringLiteral("提示"), MsgIcon::Information);
        QCOMPARE(f.stored("显示标记"), std::string("1"));
        QCOMPARE(f.stored("优先显示"), std::string("0"));

        // Item 1 of the list stores 小年 23, the value the opening case shows as 腊月23, and the
        // calendar hook fires once.
        choose(f.find<QComboBox>("小年设置组合框"), 1);
        f.click("小年设置按钮");
        expectLastCall(f.ui, QStringLiteral("设置成功！"), QStringLiteral("提示"), MsgIcon::Information);
        QCOMPARE(f.stored("小年"), std::string("23"));
        QCOMPARE(f.calendarRedraws, 1);

        // The 时间栏 style stores 小窗口式样 5; only the message's title is checked here.
        f.click("时间栏单选框");
        f.click("小窗口设置按钮");
        QCOMPARE(f.ui.last()->title, QStringLiteral("已设置成功！请注意："));
        QCOMPARE(f.stored("小窗口式样"), std::string("5"));

        // The sexagenary mode takes effect on the click; a click on the mode in force says nothing.
        const size_t calls = f.ui.calls().size();
        // 干支单选框1 is the mode in force on a new data file, so clicking it adds no message. 干支单选框2
        // then stores 显示提示区 1 at once, with no group button, and calls the hook once with true.
        f.click("干支单选框1");
        QCOMPARE(f.ui.calls().size(), calls);
        f.click("干支单选框2");
        expectLastCall(f.ui, QStringLiteral("设置成功！"), QStringLiteral("提示"), MsgIcon::Information);
        QCOMPARE(f.stored("显示提示区"), std::string("1"));
        QCOMPARE(f.modes, std::vector<bool>{true});
        // No call may be left in FakeUi's unscripted list at the end of the case.
        QVERIFY(f.ui.unscripted().isEmpty());
        f.window->close();
        // Closing the window calls the closed hook exactly once.
        QCOMPARE(f.closings, 1);
    }

    void announcementButtonChecksThroughTheWidgets() {
        Fixture f;
        f.state.loginPassword = "pw";
        QVERIFY(SettingsRecord::write(f.db, {{"密码", encipherPasswordField("pw")}, {"密码功能键", "3"},
                                             {"密码主热键", "75"}, {"报时方式", "7"}}));
        f.open(); // a mode no radio button stands for: none checked
        // With no mode checked, the button warns before anything else is checked.
        f.click("语音设置按钮");
        expectLastCall(f.ui, QStringLiteral("请选择一个报时方式！"), {}, MsgIcon::Warning);

        f.click("整点报时单选框");
        // Checking 语音热键选择框 while both combos are still at item 0 makes the button ask for a
        // hotkey.
        f.click("语音热键选择框");
        f.click("语音设置按钮");
        expectLastCall(f.ui, QStringLiteral("请选择热键！"), {}, MsgIcon::Warning);

        // The password hotkey's keys: refused, the key goes back to item 0.
        choose(f.find<QComboBox>("语音热键组合框1"), 4);
        choose(f.find<QComboBox>("语音热键组合框2"), kKeyK);
        f.click("语音设置按钮");
        expectLastCall(f.ui, QStringLiteral("对不起，该热键目前无效，请重新设置！"), {}, MsgIcon::Warning);
        // Only the key combo is reset; the modifier combo keeps item 4.
        QCOMPARE(f.find<QComboBox>("语音热键组合框1")->currentIndex(), 4);
        QCOMPARE(f.find<QComboBox>("语音热键组合框2")->currentIndex(), 0);

        // Shift + F12: refused, both combos go back.
        choose(f.find<QComboBox>("语音热键组合框1"), 3);
        choose(f.find<QComboBox>("语音热键组合框2"), kKeyF12);
        f.click("语音设置按钮");
        expectLastCall(f.ui, QStringLiteral("热键Shift与F12键、与小键盘0～9键组合目前无效，请选择其他设置！"), {},
                       MsgIcon::Warning);
        // Nothing is stored on a refusal, so 报时方式 keeps the 7 written before opening.
        QCOMPARE(f.find<QComboBox>("语音热键组合框1")->currentIndex(), 0);
        QCOMPARE(f.stored("报时方式"), std::string("7"));

        // Ctrl+Shift + F9, taken by another program: stored, and said so after the success.
        f.hotkeys.failure = HotkeyRegistry::Failure::Taken;
        // With the fake registry reporting the hotkey as taken, the window still stores it and
        // adds a second warning after its success message.
        choose(f.find<QComboBox>("语音热键组合框1"), 6);
        choose(f.find<QComboBox>("语音热键组合框2"), kKeyF9);
        f.click("语音设置按钮");
        const auto& calls = f.ui.calls();
        // The success message is the one before the last.
        QCOMPARE(calls[calls.size() - 2].text, QStringLiteral("语音报时设置成功！"));
        expectLastCall(f.ui, QStringLiteral("设置已保存，但热键 Ctrl+Shift+F9 已被其他程序占用，现在不能使用。请换一个热键再设置。"),
                       QStringLiteral("热键"), MsgIcon::Warning);
        // Modifier item 6 and key F9 are stored as 6 and 120, the codes the opening case shows as
        // Ctrl＋Shift and F9. With 整点报时单选框 checked, announcementMode 1 goes into the shared state.
        QCOMPARE(f.stored("报时功能键"), std::string("6"));
        QCOMPARE(f.stored("报时主热键"), std::string("120"));
        QCOMPARE(f.state.announcementMode, std::string("1"));
        QVERIFY(f.ui.unscripted().isEmpty());
    }

    void passwordIsSetCheckedAndRemovedThroughTheWidgets() {
        Fixture f;
        f.open();
        // With both password boxes empty and no password in force, the button only warns.
        f.click("密码热键按钮");
        expectLastCall(f.ui, QStringLiteral("你没有设置密码！"), {}, MsgIcon::Warning);

        typeInto(f.find<QLineEdit>("密码框1"), QStringLiteral("open sesame"));
        typeInto(f.find<QLineEdit>("密码框2"), QStringLiteral("open sesam"));
        // The two boxes differ by one letter, so the button refuses and puts focus back on the
        // first box.
        f.click("密码热键按钮");
        expectLastCall(f.ui, QStringLiteral("对不起，你两次所输入的密码不相同，请重新输入！"), QStringLiteral("密码不相同"),
                       MsgIcon::Warning);
        QCOMPARE(QApplication::focusWidget(), f.find<QLineEdit>("密码框1"));

        typeInto(f.find<QLineEdit>("密码框2"), QStringLiteral("open sesame"));
        f.click("密码热键按钮");
        // Matching passwords without a hotkey are refused as well.
        expectLastCall(f.ui, QStringLiteral("请设置热键！"), {}, MsgIcon::Warning);

        choose(f.find<QComboBox>("热键组合框1"), 4);
        choose(f.find<QComboBox>("热键组合框2"), kKeyK);
        // Item 4 with k is accepted here. The stored field deciphers to the typed text, the shared
        // state gets it, the padlock hook fires once and the fake registry holds one grab.
        f.click("密码热键按钮");
        expectLastCall(f.ui, QStringLiteral("你已成功更改了密码及热键，请记住新密码及热键！"),
                       QStringLiteral("密码及热键更改成功"), MsgIcon::Information);
        QCOMPARE(decipherPasswordField(f.stored("密码")), std::string("open sesame"));
        QCOMPARE(f.state.loginPassword, std::string("open sesame"));
        QCOMPARE(f.padlockRedraws, 1);
        QCOMPARE(f.hotkeys.grabs.size(), size_t(1));

        // Emptying both boxes asks; No keeps everything, Yes removes password and hotkey.
        typeInto(f.find<QLineEdit>("密码框1"), {});
        typeInto(f.find<QLineEdit>("密码框2"), {});
        // answerAsk queues the answer for the next question; No leaves the password in force.
        f.ui.answerAsk(false);
        f.click("密码热键按钮");
        expectLastCall(f.ui, QStringLiteral("你真的要取消密码保护及热键吗？"), QStringLiteral("删除"), MsgIcon::Question,
                       QStringLiteral("ask"));
        QCOMPARE(f.state.loginPassword, std::string("open sesame"));
        f.ui.answerAsk(true);
        // Yes clears the stored field and the state, releases the grab, resets both combos to item
        // 0 and fires the padlock hook a second time. pendingAnswers 0 shows both queued answers
        // were used.
        f.click("密码热键按钮");
        QCOMPARE(f.stored("密码"), std::string());
        QCOMPARE(f.state.loginPassword, std::string());
        QVERIFY(f.hotkeys.grabs.empty());
        QCOMPARE(f.find<QComboBox>("热键组合框1")->currentIndex(), 0);
        QCOMPARE(f.find<QComboBox>("热键组合框2")->currentIndex(), 0);
        QCOMPARE(f.padlockRedraws, 2);
        QVERIFY(f.ui.unscripted().isEmpty());
        QCOMPARE(f.ui.pendingAnswers(), 0);
    }

    void autostartIsSwitchedOnAndOff() {
        Fixture f;
        f.open();
        // A new data file has no autostart entry, so the box opens unchecked.
        QVERIFY(!f.find<QCheckBox>("开机选择框")->isChecked());
        f.click("开机设置按钮");
        QVERIFY(f.ui.calls().empty()); // the box agrees with the state: nothing
        f.click("开机选择框");
        f.click("开机设置按钮");
        expectLastCall(f.ui, QStringLiteral("已设置成功！"), QStringLiteral("提示"), MsgIcon::Information);
        // checkAutostart with this executable confirms the entry written is for it.
        QVERIFY(desktop::checkAutostart(f.places, f.executable));
        f.click("开机选择框");
        f.click("开机设置按钮");
        // Unchecking and pressing the button again removes the entry.
        QVERIFY(!desktop::autostartEntryExists(f.places));
        f.window->close();
    }
};

// QTEST_MAIN supplies main: it creates the application object the widgets need and runs every
// private slot as a test.
QTEST_MAIN(SettingsWindowTest)
#include "settings_window_test.moc"
