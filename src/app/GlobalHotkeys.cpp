#include "app/GlobalHotkeys.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/keysym.h>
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

std::uint32_t keysymForVirtualKey(int vk) {
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + static_cast<std::uint32_t>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + static_cast<std::uint32_t>(vk - '0');
    if (vk >= 0x70 && vk <= 0x87) // F1..F24
        return XK_F1 + static_cast<std::uint32_t>(vk - 0x70);
    if (vk >= 0x60 && vk <= 0x69) // numeric keypad 0..9
        return XK_KP_0 + static_cast<std::uint32_t>(vk - 0x60);
    switch (vk) {
    case 0x08:
        return XK_BackSpace;
    case 0x09:
        return XK_Tab;
    case 0x0D:
        return XK_Return;
    case 0x13:
        return XK_Pause;
    case 0x1B:
        return XK_Escape;
    case 0x20:
        return XK_space;
    case 0x21:
        return XK_Prior;
    case 0x22:
        return XK_Next;
    case 0x23:
        return XK_End;
    case 0x24:
        return XK_Home;
    case 0x25:
        return XK_Left;
    case 0x26:
        return XK_Up;
    case 0x27:
        return XK_Right;
    case 0x28:
        return XK_Down;
    case 0x2C:
        return XK_Print;
    case 0x2D:
        return XK_Insert;
    case 0x2E:
        return XK_Delete;
    case 0x6A:
        return XK_KP_Multiply;
    case 0x6B:
        return XK_KP_Add;
    case 0x6D:
        return XK_KP_Subtract;
    case 0x6E:
        return XK_KP_Decimal;
    case 0x6F:
        return XK_KP_Divide;
    case 0xBA:
        return XK_semicolon;
    case 0xBB:
        return XK_equal;
    case 0xBC:
        return XK_comma;
    case 0xBD:
        return XK_minus;
    case 0xBE:
        return XK_period;
    case 0xBF:
        return XK_slash;
    case 0xC0:
        return XK_grave;
    case 0xDB:
        return XK_bracketleft;
    case 0xDC:
        return XK_backslash;
    case 0xDD:
        return XK_bracketright;
    case 0xDE:
        return XK_apostrophe;
    default:
        return 0;
    }
}

std::uint16_t x11ModifiersFor(int modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & kModAlt)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & kModControl)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kModShift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kModWin)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

GlobalHotkeys::GlobalHotkeys(QObject* parent) : QObject(parent) {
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
    m_symbols = xcb_key_symbols_alloc(c);
    qGuiApp->installNativeEventFilter(this);
}

GlobalHotkeys::~GlobalHotkeys() {
    while (!m_grabs.empty())
        unregisterHotkey(m_grabs.back().id);
    if (m_symbols)
        xcb_key_symbols_free(static_cast<xcb_key_symbols_t*>(m_symbols));
    if (m_connection && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool GlobalHotkeys::grab(std::uint16_t modifiers, std::uint8_t keycode) {
    bool ok = true;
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
    xcb_flush(connectionOf(m_connection));
}

int GlobalHotkeys::registerHotkey(int modifiers, int virtualKey, const QString& atomName) {
    if (!m_atoms.contains(atomName))
        m_atoms.insert(atomName, m_nextAtom++);
    const int id = m_atoms.value(atomName);
    releaseGrab(id);
    const std::uint32_t keysym = keysymForVirtualKey(virtualKey);
    std::uint8_t keycode = 0;
    if (m_connection && keysym != 0) {
        if (xcb_keycode_t* codes =
                xcb_key_symbols_get_keycode(static_cast<xcb_key_symbols_t*>(m_symbols), keysym)) {
            keycode = codes[0];
            free(codes);
        }
    }
    const std::uint16_t mask = x11ModifiersFor(modifiers);
    if (keycode == 0 || !grab(mask, keycode)) {
        m_atoms.remove(atomName);
        return 0;
    }
    m_grabs.push_back({id, mask, keycode});
    return id;
}

void GlobalHotkeys::unregisterHotkey(int id) {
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
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const std::uint16_t relevant =
        XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    for (const Grab& g : m_grabs) {
        if (g.keycode == press->detail && g.modifiers == (press->state & relevant)) {
            emit activated(g.id);
            return true;
        }
    }
    return false;
}

} // namespace bramblet
