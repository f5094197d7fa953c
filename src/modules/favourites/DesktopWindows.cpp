/*
 * Lists the desktop's top-level windows by asking the X server over Qt's own xcb connection. It
 * interns the atoms it needs, reads the root window's _NET_CLIENT_LIST_STACKING, and for each
 * window listed there reads WM_CLASS, _NET_WM_NAME and _NET_WM_PID. xcb hands out replies
 * allocated with malloc, so they are held in unique_ptrs that free them. Without a Qt GUI
 * application, an X11 connection or a screen, the list is empty.
 */
#include "modules/favourites/DesktopWindows.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bramblet {
namespace {

// Releases xcb replies with free(), which is how they must be released, not with delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// only_if_exists is 1, so the server creates no atom; a name it does not know comes back as
// XCB_ATOM_NONE, as does a failed request.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The bytes of a window property (at most 64 KiB), empty when it is not set.
std::string propertyBytes(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 16384), nullptr));
    // A reply of type NONE means the window has no such property.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    return std::string(data, data + std::max(length, 0));
}

} // namespace

std::vector<DesktopWindow> listDesktopWindows() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return {};
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return {};
    const xcb_atom_t stacking = atom(c, "_NET_CLIENT_LIST_STACKING");
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    const xcb_atom_t netPid = atom(c, "_NET_WM_PID");

    // Bottom to top in the property: the topmost window is listed first here.
    const std::string list = propertyBytes(c, screen->root, stacking, XCB_ATOM_WINDOW);
    std::vector<DesktopWindow> out;
    // Walks the list from its end in steps of one window ID, so the topmost window comes first;
    // any bytes at the front that fall short of a whole ID are skipped.
    for (std::size_t at = list.size(); at >= sizeof(xcb_window_t); at -= sizeof(xcb_window_t)) {
        xcb_window_t window = 0;
        std::memcpy(&window, list.data() + at - sizeof(xcb_window_t), sizeof(window));
        DesktopWindow w;
        const std::string wmClass = propertyBytes(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        // WM_CLASS holds two NUL-terminated strings, instance then class: "xterm\0XTerm\0" gives
        // instance "xterm" and class "XTerm". Without a NUL, the whole value becomes the instance
        // and the class stays empty.
        const std::size_t zero = wmClass.find('\0');
        w.wmInstance = wmClass.substr(0, zero);
        if (zero != std::string::npos)
            w.wmClass = wmClass.substr(zero + 1, wmClass.find('\0', zero + 1) - zero - 1);
        w.title = propertyBytes(c, window, netName, utf8);
        const std::string pid = propertyBytes(c, window, netPid, XCB_ATOM_CARDINAL);
        // The pid is a 32-bit CARDINAL; a shorter or absent property leaves pid at its default.
        if (pid.size() >= sizeof(std::uint32_t)) {
            std::uint32_t value = 0;
            std::memcpy(&value, pid.data(), sizeof(value));
            w.pid = static_cast<long>(value);
        }
        out.push_back(std::move(w));
    }
    return out;
}

} // namespace bramblet
