#include "data/HotkeyCodes.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <array>
#include <string>

namespace bramblet {
namespace {

// clang-format off
constexpr HotkeyChoice kModifiers[] = {
    {"",            0},
    {"Alt",         kModAlt},
    {"Ctrl",        kModControl},
    {"Shift",       kModShift},
    {"Alt＋Ctrl",   kModAlt | kModControl},
    {"Alt＋Shift",  kModAlt | kModShift},
    {"Ctrl＋Shift", kModControl | kModShift},
};
// clang-format on

constexpr int kVkDigit0 = 0x30;
constexpr int kVkLetterA = 0x41;
constexpr int kVkNumpad0 = 0x60;
constexpr int kVkF1 = 0x70;
constexpr int kKeyCount = 59;

struct KeyTable {
    std::array<std::string, kKeyCount> texts;
    std::array<HotkeyChoice, kKeyCount> items;
};

const KeyTable& keyTable() {
    static const KeyTable table = [] {
        KeyTable t;
        std::array<int, kKeyCount> values{};
        int i = 1;
        for (int d = 0; d <= 9; ++d, ++i) {
            t.texts[i] = std::to_string(d);
            values[i] = kVkDigit0 + d;
        }
        for (int l = 0; l < 26; ++l, ++i) {
            t.texts[i] = std::string(1, static_cast<char>('a' + l));
            values[i] = kVkLetterA + l;
        }
        for (int f = 1; f <= 12; ++f, ++i) {
            t.texts[i] = "F" + std::to_string(f);
            values[i] = kVkF1 + f - 1;
        }
        for (int d = 0; d <= 9; ++d, ++i) {
            t.texts[i] = "小键盘" + std::to_string(d);
            values[i] = kVkNumpad0 + d;
        }
        for (int k = 0; k < kKeyCount; ++k)
            t.items[k] = {t.texts[k], values[k]};
        return t;
    }();
    return table;
}

int indexOf(std::span<const HotkeyChoice> list, int value) {
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].value == value)
            return static_cast<int>(i);
    }
    return 0;
}

// Virtual-key codes outside the lists that older settings or a hand-edited file may hold.
struct ExtraKey {
    int virtualKey;
    std::uint32_t keysym;
    const char* text;
};
// clang-format off
constexpr ExtraKey kExtraKeys[] = {
    {0x08, XK_BackSpace, "Backspace"}, {0x09, XK_Tab, "Tab"},        {0x0D, XK_Return, "Enter"},
    {0x13, XK_Pause, "Pause"},         {0x1B, XK_Escape, "Esc"},     {0x20, XK_space, "Space"},
    {0x21, XK_Prior, "PageUp"},        {0x22, XK_Next, "PageDown"},  {0x23, XK_End, "End"},
    {0x24, XK_Home, "Home"},           {0x25, XK_Left, "Left"},      {0x26, XK_Up, "Up"},
    {0x27, XK_Right, "Right"},         {0x28, XK_Down, "Down"},      {0x2C, XK_Print, "PrintScreen"},
    {0x2D, XK_Insert, "Insert"},       {0x2E, XK_Delete, "Delete"},  {0x6A, XK_KP_Multiply, "小键盘*"},
    {0x6B, XK_KP_Add, "小键盘+"},      {0x6D, XK_KP_Subtract, "小键盘-"}, {0x6E, XK_KP_Decimal, "小键盘."},
    {0x6F, XK_KP_Divide, "小键盘/"},   {0xBA, XK_semicolon, ";"},    {0xBB, XK_equal, "="},
    {0xBC, XK_comma, ","},             {0xBD, XK_minus, "-"},        {0xBE, XK_period, "."},
    {0xBF, XK_slash, "/"},             {0xC0, XK_grave, "`"},        {0xDB, XK_bracketleft, "["},
    {0xDC, XK_backslash, "\\"},        {0xDD, XK_bracketright, "]"}, {0xDE, XK_apostrophe, "'"},
};
// clang-format on

const ExtraKey* extraKey(int virtualKey) {
    for (const ExtraKey& k : kExtraKeys) {
        if (k.virtualKey == virtualKey)
            return &k;
    }
    return nullptr;
}

} // namespace

std::span<const HotkeyChoice> modifierChoices() {
    return kModifiers;
}

std::span<const HotkeyChoice> keyChoices() {
    return keyTable().items;
}

int modifierIndexOf(int value) {
    return indexOf(modifierChoices(), value);
}

int keyIndexOf(int value) {
    return indexOf(keyChoices(), value);
}

std::uint32_t keysymForVirtualKey(int vk) {
    if (vk >= kVkLetterA && vk <= kVkLetterA + 25) // a grab is on the key, named by its lower case
        return XK_a + static_cast<std::uint32_t>(vk - kVkLetterA);
    if (vk >= kVkDigit0 && vk <= kVkDigit0 + 9)
        return XK_0 + static_cast<std::uint32_t>(vk - kVkDigit0);
    if (vk >= kVkF1 && vk <= kVkF1 + 23) // F1..F24
        return XK_F1 + static_cast<std::uint32_t>(vk - kVkF1);
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9)
        return XK_KP_0 + static_cast<std::uint32_t>(vk - kVkNumpad0);
    const ExtraKey* extra = extraKey(vk);
    return extra ? extra->keysym : 0;
}

std::uint16_t x11ModifierMask(int modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & kModAlt)
        mask |= Mod1Mask;
    if (modifiers & kModControl)
        mask |= ControlMask;
    if (modifiers & kModShift)
        mask |= ShiftMask;
    if (modifiers & kModWin)
        mask |= Mod4Mask;
    return mask;
}

std::string hotkeyText(int modifiers, int virtualKey) {
    std::string text;
    const auto add = [&](const char* part) {
        if (!text.empty())
            text += '+';
        text += part;
    };
    if (modifiers & kModControl)
        add("Ctrl");
    if (modifiers & kModAlt)
        add("Alt");
    if (modifiers & kModShift)
        add("Shift");
    if (modifiers & kModWin)
        add("Win");
    std::string key;
    if (const int index = keyIndexOf(virtualKey); index != 0) {
        key = std::string(keyChoices()[static_cast<size_t>(index)].text);
        if (virtualKey >= kVkLetterA && virtualKey <= kVkLetterA + 25)
            key = std::string(1, static_cast<char>(virtualKey)); // shown as on the keycap
    } else if (const ExtraKey* extra = extraKey(virtualKey)) {
        key = extra->text;
    } else {
        key = "键" + std::to_string(virtualKey);
    }
    add(key.c_str());
    return text;
}

} // namespace bramblet
