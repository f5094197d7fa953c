/*
 * Provides global hotkeys on X11 through passive key grabs on the root window. The constructor
 * activates only when the application runs on X11 with a connection and a screen; otherwise
 * m_connection stays null and every registration fails as Unavailable. m_atoms gives each name a
 * stable id, and m_grabs holds the active grabs. The native event filter matches key presses
 * against m_grabs and emits activated with the matching id.
 */
#include "app/GlobalHotkeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace bramblet {
namespace {

// NumLock is Mod2 and CapsLock is Lock on every common layout; a grab must cover each
// combination of them or the hotkey dies while one is on.
constexpr std::uint16_t kLockCombinations[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                               XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

xcb_connection_t* connectionOf(void* c) {
    return static_cast<xcb_connection_t*>(c);
}

} // namespace

GlobalHotkeys::GlobalHotkeys(QObject* parent) : QObject(parent) {
    // With no GUI application or no X11 interface, the object stays inactive.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
    if (!screen.rem)
        return;
    m_connection = c;
    m_root = screen.data->root;
    // The keysym table turns the key's keysym into a keycode at registration.
    m_symbols = xcb_key_symbols_alloc(c);
    // The filter is installed only when a connection was found, which is the same condition the
    // destructor checks before removing it.
    qGuiApp->installNativeEventFilter(this);
}

GlobalHotkeys::~GlobalHotkeys() {
    // Each remaining grab is released from the back, and its name mapping is removed with it.
    while (!m_grabs.empty())
        unregisterHotkey(m_grabs.back().id);
    if (m_symbols)
        xcb_key_symbols_free(static_cast<xcb_key_symbols_t*>(m_symbols));
    if (m_connection && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool GlobalHotkeys::grab(std::uint16_t modifiers, std::uint8_t keycode) {
    bool ok = true;
    // Four grabs per hotkey; for example, Ctrl+F1 is grabbed as Ctrl, Ctrl+Lock, Ctrl+Mod2 and
    // Ctrl+Lock+Mod2.
    for (std::uint16_t lock : kLockCombinations) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(connectionOf(m_connection), 1, m_root, modifiers | lock, keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // A combination another client already holds gives BadAccess.
        if (xcb_generic_error_t* error = xcb_request_check(connectionOf(m_connection), cookie)) {
            free(error);
            ok = false;
        }
    }
    if (!ok)
        ungrab(modifiers, keycode);
    return ok;
}

void GlobalHotkeys::ungrab(std::uint16_t modifiers, std::uint8_t keycode) {
    for (std::uint16_t lock : kLockCombinations)
        xcb_ungrab_key(connectionOf(m_connection), keycode, m_root, modifiers | lock);
    // The ungrab requests are unchecked, so the flush sends them at once.
    xcb_flush(connectionOf(m_connection));
}

HotkeyRegistration GlobalHotkeys::registerHotkey(int modifiers, int virtualKey, const QString& atomName) {
    // A new name takes the next id, and a known name keeps its id, so registering it again
    // replaces its earlier grab.
    if (!m_atoms.contains(atomName))
        m_atoms.insert(atomName, m_nextAtom++);
    const int id = m_atoms.value(atomName);
    releaseGrab(id);
    const auto fail = [&](HotkeyFailure failure) {
        // On failure the name is forgotten while the counter has already moved on, so the next
        // attempt under that name gets a fresh id; the caller receives id 0.
        m_atoms.remove(atomName);
        return HotkeyRegistration{0, failure};
    };
    if (!m_connection)
        return fail(HotkeyFailure::Unavailable);
    const std::uint32_t keysym = keysymForVirtualKey(virtualKey);
    std::uint8_t keycode = 0;
    if (keysym != 0) {
        if (xcb_keycode_t* codes =
                xcb_key_symbols_get_keycode(static_cast<xcb_key_symbols_t*>(m_symbols), keysym)) {
            // A keysym reachable through several keycodes uses only the first one.
            keycode = codes[0];
            free(codes);
        }
    }
    if (keycode == 0)
        return fail(HotkeyFailure::UnknownKey);
    const std::uint16_t mask = x11ModifierMask(modifiers);
    // The mask comes from the caller's modifiers; a grab held elsewhere is reported as Taken.
    if (!grab(mask, keycode))
        return fail(HotkeyFailure::Taken);
    m_grabs.push_back({id, mask, keycode});
    return {id, HotkeyFailure::None};
}

void GlobalHotkeys::unregisterHotkey(int id) {
    // 0 is the id of a failed registration and is ignored.
    if (id == 0)
        return;
    for (auto it = m_atoms.begin(); it != m_atoms.end(); ++it) {
        if (it.value() == id) {
            m_atoms.erase(it);
            break;
        }
    }
    releaseGrab(id);
}

void GlobalHotkeys::releaseGrab(int id) {
    for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
        if (it->id == id) {
            ungrab(it->modifiers, it->keycode);
            m_grabs.erase(it);
            return;
        }
    }
}

bool GlobalHotkeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Only XCB events are examined; every other event passes on untouched.
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit only marks events sent by other clients, so it is masked off and those presses
    // count too.
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Lock and Mod2 are left out, which matches the four grabs made for each hotkey.
    const std::uint16_t relevant =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    for (const Grab& g : m_grabs) {
        // The first matching grab wins, and the press is consumed so the application does not see
        // it.
        if (g.keycode == press->detail && g.modifiers == (press->state & relevant)) {
            emit activated(g.id);
            return true;
        }
    }
    // A press that matches no grab is passed on.
    return false;
}

} // namespace bramblet
