#pragma once
// System-wide hotkeys. The stored settings keep the Windows values (RegisterHotKey
// modifier flags and virtual-key codes, mapped by data/HotkeyCodes.h); on X11 they become a
// key grab on the root window, one per lock-modifier combination. Ids behave like the stored
// design's atoms: one id per atom name, given back on unregistering. Without X11 (a Wayland
// session without XWayland, offscreen) registration fails and says so.

#include "data/HotkeyCodes.h"

#include <QAbstractNativeEventFilter>
#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace bramblet {

class GlobalHotkeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit GlobalHotkeys(QObject* parent = nullptr);
    ~GlobalHotkeys() override;

    /// True when hotkeys can be grabbed (an X11 display).
    bool available() const { return m_connection != nullptr; }
    /// Registers a hotkey under an atom name: the id (≥ 0xC000), or id 0 and the reason.
    HotkeyRegistration registerHotkey(int modifiers, int virtualKey, const QString& atomName);
    /// Releases the hotkey with this id; an id never registered is harmless.
    void unregisterHotkey(int id);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activated(int id);

private:
    struct Grab {
        int id;
        std::uint16_t modifiers;
        std::uint8_t keycode;
    };
    bool grab(std::uint16_t modifiers, std::uint8_t keycode);
    void ungrab(std::uint16_t modifiers, std::uint8_t keycode);
    void releaseGrab(int id);

    void* m_connection = nullptr; // xcb_connection_t*
    std::uint32_t m_root = 0;
    void* m_symbols = nullptr; // xcb_key_symbols_t*
    QMap<QString, int> m_atoms;
    int m_nextAtom = 0xC000;
    std::vector<Grab> m_grabs;
};

} // namespace bramblet
