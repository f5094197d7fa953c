#pragma once
// Global hotkeys as the settings row stores them: Windows RegisterHotKey modifier flags and
// virtual-key codes (the stored format), the two lists the settings window offers for them,
// and their X11 equivalents for the key grab. Shared by the settings window and the grab.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bramblet {

/// Windows modifier flags as stored.
inline constexpr int kModAlt = 1;
inline constexpr int kModControl = 2;
inline constexpr int kModShift = 4;
inline constexpr int kModWin = 8;

/// Why a global hotkey could not be had.
enum class HotkeyFailure {
    None,
    Unavailable, ///< no X11 display (a Wayland session without XWayland, offscreen)
    Taken,       ///< another program holds the key combination
    UnknownKey,  ///< the keyboard has no key for the stored code
};

/// The result of registering a global hotkey: its id (atom-like, 0 when it failed) and why not.
struct HotkeyRegistration {
    int id = 0;
    HotkeyFailure failure = HotkeyFailure::None;
};

/// One item of a hotkey list: its caption and the value stored for it.
struct HotkeyChoice {
    std::string_view text;
    int value = 0;
};

/// The modifier list, item 0 (empty) to item 6 (Ctrl＋Shift).
std::span<const HotkeyChoice> modifierChoices();
/// The key list, 59 items: item 0 empty, "0"-"9", "a"-"z" (the upper-case letter codes),
/// "F1"-"F12", "小键盘0"-"小键盘9".
std::span<const HotkeyChoice> keyChoices();
/// The index of the item whose value is `value`, or 0 when no item has it.
int modifierIndexOf(int value);
int keyIndexOf(int value);

/// The X keysym for a virtual-key code, or 0 when the key has none here.
std::uint32_t keysymForVirtualKey(int virtualKey);
/// The X modifier mask (Shift, Control, Mod1 = Alt, Mod4 = Super) for modifier flags.
std::uint16_t x11ModifierMask(int modifiers);

/// How a hotkey reads for a person: "Ctrl+Alt+K", "Shift+F12", "Alt+小键盘5".
std::string hotkeyText(int modifiers, int virtualKey);

} // namespace bramblet
