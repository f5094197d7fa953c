// The stored hotkey values (Windows modifier flags and virtual-key codes) against the lists
// of the settings window and the X keysyms and modifier masks the grab uses; X's own names
// of the keysyms are the reference.

#include "data/HotkeyCodes.h"

#include <gtest/gtest.h>

// After GoogleTest: Xlib defines None and Bool as macros.
#include <X11/X.h>
#include <X11/Xlib.h>

#include <string>

using namespace bramblet;

namespace {

TEST(HotkeyCodes, ModifierListHasTheStoredValuesAndTheirXMasks) {
    const struct {
        const char* text;
        int value;
        unsigned mask;
    } expected[] = {
        {"", 0, 0},
        {"Alt", 1, Mod1Mask},
        {"Ctrl", 2, ControlMask},
        {"Shift", 4, ShiftMask},
        {"Alt＋Ctrl", 3, Mod1Mask | ControlMask},
        {"Alt＋Shift", 5, Mod1Mask | ShiftMask},
        {"Ctrl＋Shift", 6, ControlMask | ShiftMask},
    };
    ASSERT_EQ(modifierChoices().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(modifierChoices()[i].text, expected[i].text);
        EXPECT_EQ(modifierChoices()[i].value, expected[i].value);
        EXPECT_EQ(x11ModifierMask(expected[i].value), expected[i].mask) << expected[i].value;
        EXPECT_EQ(modifierIndexOf(expected[i].value), static_cast<int>(i));
    }
    EXPECT_EQ(x11ModifierMask(kModWin), Mod4Mask);
    EXPECT_EQ(modifierIndexOf(8), 0) << "no item";
}

TEST(HotkeyCodes, EveryListedKeyMapsToItsXKeysym) {
    const auto keys = keyChoices();
    ASSERT_EQ(keys.size(), 59u);
    EXPECT_EQ(keys[0].text, "");
    EXPECT_EQ(keys[0].value, 0);
    EXPECT_EQ(keysymForVirtualKey(0), 0u);
    for (size_t i = 1; i < keys.size(); ++i) {
        // The caption, the virtual-key code and the keysym X knows by that name.
        std::string caption;
        int value = 0;
        std::string xName;
        if (i <= 10) {
            caption = std::to_string(i - 1);
            value = 48 + static_cast<int>(i) - 1;
            xName = caption;
        } else if (i <= 36) {
            caption = std::string(1, static_cast<char>('a' + i - 11));
            value = 65 + static_cast<int>(i) - 11;
            xName = caption;
        } else if (i <= 48) {
            caption = "F" + std::to_string(i - 36);
            value = 112 + static_cast<int>(i) - 37;
            xName = caption;
        } else {
            caption = "小键盘" + std::to_string(i - 49);
            value = 96 + static_cast<int>(i) - 49;
            xName = "KP_" + std::to_string(i - 49);
        }
        EXPECT_EQ(keys[i].text, caption) << i;
        EXPECT_EQ(keys[i].value, value) << i;
        EXPECT_EQ(keyIndexOf(value), static_cast<int>(i));
        EXPECT_EQ(keysymForVirtualKey(value), XStringToKeysym(xName.c_str())) << caption;
    }
    // Keys outside the lists that older settings may hold still have their keys.
    EXPECT_EQ(keysymForVirtualKey(0x87), XStringToKeysym("F24"));
    EXPECT_EQ(keysymForVirtualKey(0x20), XStringToKeysym("space"));
    EXPECT_EQ(keysymForVirtualKey(0xBF), XStringToKeysym("slash"));
    EXPECT_EQ(keysymForVirtualKey(0xFF), 0u);
}

TEST(HotkeyCodes, HotkeysReadAsOnTheKeyboard) {
    EXPECT_EQ(hotkeyText(3, 'K'), "Ctrl+Alt+K");
    EXPECT_EQ(hotkeyText(4, 123), "Shift+F12");
    EXPECT_EQ(hotkeyText(5, 101), "Alt+Shift+小键盘5");
    EXPECT_EQ(hotkeyText(2, '7'), "Ctrl+7");
    EXPECT_EQ(hotkeyText(1, 0x20), "Alt+Space");
}

} // namespace
