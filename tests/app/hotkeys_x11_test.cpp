// Global hotkeys on a real X server (run under xvfb-run on the xcb platform): a grabbed key
// pressed with xdotool arrives, also with NumLock on and for keypad and function keys; a
// released key no longer does; a key another client holds is refused as taken.

#include "app/GlobalHotkeys.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace bramblet;

namespace {

bool press(const QString& keys) {
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

} // namespace

class HotkeysX11Test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
                 "xdotool sends the keys (tools/install-deps.sh installs it)");
    }

    void grabbedKeysArrive() {
        GlobalHotkeys hotkeys;
        QVERIFY(hotkeys.available());
        QSignalSpy activated(&hotkeys, &GlobalHotkeys::activated);
        const struct {
            int modifiers;
            int key;
            const char* atom;
            const char* press;
        } cases[] = {
            {kModControl | kModAlt, 'K', "语音热键号", "ctrl+alt+k"},
            {kModAlt, 0x78 /* F9 */, "密码热键号", "alt+F9"},
        };
        for (const auto& c : cases) {
            const HotkeyRegistration grab = hotkeys.registerHotkey(c.modifiers, c.key, QString::fromUtf8(c.atom));
            QVERIFY(grab.id != 0);
            QCOMPARE(grab.failure, HotkeyFailure::None);
            activated.clear();
            QVERIFY(press(QString::fromLatin1(c.press)));
            QTRY_COMPARE(activated.count(), 1);
            QCOMPARE(activated.at(0).at(0).toInt(), grab.id);
        }

        // NumLock on: still the same hotkey (a grab per lock combination).
        activated.clear();
        QVERIFY(press(QStringLiteral("Num_Lock")));
        QVERIFY(press(QStringLiteral("ctrl+alt+k")));
        QTRY_COMPARE(activated.count(), 1);
        QVERIFY(press(QStringLiteral("Num_Lock")));

        // Ctrl+Shift + 小键盘5 (a keypad key: its keysym with NumLock off is KP_Begin).
        const HotkeyRegistration keypad = hotkeys.registerHotkey(kModControl | kModShift, 0x65, QStringLiteral("keypad"));
        QVERIFY(keypad.id != 0);
        activated.clear();
        QVERIFY(press(QStringLiteral("ctrl+shift+KP_5")));
        QTRY_COMPARE(activated.count(), 1);

        // Another combination, or a released hotkey, does nothing.
        hotkeys.unregisterHotkey(keypad.id);
        activated.clear();
        QVERIFY(press(QStringLiteral("ctrl+k")));
        QVERIFY(press(QStringLiteral("ctrl+shift+KP_5")));
        QTest::qWait(300);
        QCOMPARE(activated.count(), 0);
    }

    void aKeyAnotherProgramHoldsIsTaken() {
        // Another X client grabs Ctrl+Alt+L first.
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x6c /* XK_l */);
        QVERIFY(codes);
        QVERIFY(!xcb_request_check(other, xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                               codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        free(codes);
        xcb_key_symbols_free(symbols);

        GlobalHotkeys hotkeys;
        const HotkeyRegistration taken = hotkeys.registerHotkey(kModControl | kModAlt, 'L', QStringLiteral("语音热键号"));
        QCOMPARE(taken.id, 0);
        QCOMPARE(taken.failure, HotkeyFailure::Taken);
        // Once the other program lets go, the key can be had.
        xcb_disconnect(other);
        QTRY_VERIFY(hotkeys.registerHotkey(kModControl | kModAlt, 'L', QStringLiteral("语音热键号")).id != 0);
    }
};

QTEST_MAIN(HotkeysX11Test)
#include "hotkeys_x11_test.moc"
