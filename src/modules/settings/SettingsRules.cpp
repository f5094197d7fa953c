/*
 * Turns the settings window's plain choices into notices and into writes to the settings record.
 * Each apply function checks its input first, then writes the affected fields with one
 * SettingsRecord::write call. Only after that write succeeds does it change the in-memory
 * SettingsState or re-grab a global hotkey through HotkeyRegistry, so a refused or failed button
 * leaves memory as it was. The announcement and password hotkeys are checked against each other by
 * re-reading the stored record, so what one group stored earlier in the same window counts.
 * Autostart works on the desktop autostart entry and the startup shortcuts together.
 */
#include "modules/settings/SettingsRules.h"

#include "data/HotkeyCodes.h"
#include "data/PasswordCipher.h"
#include "data/TextCodec.h"

namespace bramblet::settings {
namespace {

// The last items of the key list: F12 is index 48, 小键盘0-9 are 49-58.
constexpr int kModifierShift = 3;
constexpr int kModifierAltShift = 5;
constexpr int kModifierCtrlShift = 6;
constexpr int kLastKeyBeforeF12 = 47;
constexpr int kKeyF12 = 48;

// Information notices default to the kNoticeTitle title, while warning() below defaults to an
// empty title.
Notice info(std::string text, std::string title = kNoticeTitle) {
    return {std::move(text), NoticeIcon::Information, std::move(title), std::nullopt};
}

Notice warning(std::string text, std::string title = {}) {
    return {std::move(text), NoticeIcon::Warning, std::move(title), std::nullopt};
}

// The generic write-failure notice: a warning icon, but titled kNoticeTitle rather than with the
// program's name.
Notice failed() {
    return warning(kSetFailed, kNoticeTitle);
}

struct Hotkey {
    int modifiers = 0;
    int key = 0;
};

// Converts combo indexes into the stored modifier and key values. The indexes must already have
// passed validIndexes, because operator[] does no bounds check.
Hotkey chosenHotkey(int modifierIndex, int keyIndex) {
    return {modifierChoices()[static_cast<size_t>(modifierIndex)].value,
            keyChoices()[static_cast<size_t>(keyIndex)].value};
}

bool validIndexes(int modifierIndex, int keyIndex) {
    return modifierIndex >= 0 && static_cast<size_t>(modifierIndex) < modifierChoices().size() &&
           keyIndex >= 0 && static_cast<size_t>(keyIndex) < keyChoices().size();
}

// An empty string and "0" mean off; any other text, such as "1", means on.
bool switchedOn(const std::string& flag) {
    return !flag.empty() && flag != "0";
}

// The other hotkey as it is in force now (re-read, so a change made earlier in the same
// window counts): the announcement hotkey while 即时报时 is on, the password hotkey while
// a login password is stored.
std::optional<Hotkey> hotkeyInForce(Database& db, bool announcement) {
    const auto record = SettingsRecord::read(db);
    if (!record)
        return std::nullopt;
    // For the announcement hotkey the gate is 即时报时 being switched on; for the password hotkey it
    // is 密码 being non-empty.
    if (announcement ? !switchedOn(record->raw("即时报时")) : record->isEmpty("密码"))
        return std::nullopt;
    const char* modifiers = announcement ? "报时功能键" : "密码功能键";
    const char* key = announcement ? "报时主热键" : "密码主热键";
    return Hotkey{static_cast<int>(leadingInteger(record->raw(modifiers))),
                  static_cast<int>(leadingInteger(record->raw(key)))};
}

// An absent hotkey never matches, so there is no conflict while the other hotkey is off.
bool sameHotkey(const std::optional<Hotkey>& a, const Hotkey& b) {
    return a && a->modifiers == b.modifiers && a->key == b.key;
}

// Releases the hotkey with `id` and grabs the new one; the notice when the grab failed.
std::optional<Notice> regrab(HotkeyRegistry& hotkeys, int& id, const std::optional<Hotkey>& hotkey,
                             const char* atom) {
    // The old grab is released and the id zeroed before anything else, so that with no new hotkey
    // the id records nothing held.
    hotkeys.unregisterHotkey(id);
    id = 0;
    if (!hotkey)
        return std::nullopt;
    const auto registration = hotkeys.registerHotkey(hotkey->modifiers, hotkey->key, atom);
    // The id is stored even when it is 0; 0 is how a failed grab is told apart.
    id = registration.id;
    if (registration.id != 0)
        return std::nullopt;
    return warning(hotkeyFailureText(registration.failure, hotkey->modifiers, hotkey->key), "热键");
}

} // namespace

// Each failure kind names the hotkey through hotkeyText. Failure::None yields empty text, which
// the window's tell() skips.
std::string hotkeyFailureText(HotkeyRegistry::Failure failure, int modifiers, int virtualKey) {
    const std::string key = hotkeyText(modifiers, virtualKey);
    switch (failure) {
    case HotkeyRegistry::Failure::None:
        return {};
    case HotkeyRegistry::Failure::Unavailable:
        return "设置已保存，但热键 " + key +
               " 现在不能使用：全局热键需要 X11 桌面（Wayland 会话请通过 XWayland 运行 Bramblet）。";
    case HotkeyRegistry::Failure::Taken:
        return "设置已保存，但热键 " + key + " 已被其他程序占用，现在不能使用。请换一个热键再设置。";
    case HotkeyRegistry::Failure::UnknownKey:
        return "设置已保存，但当前键盘上没有热键 " + key + " 的按键，现在不能使用。";
    }
    // Reached only for a value outside the enumeration.
    return {};
}

SettingsView openingView(const SettingsRecord& record, const std::string& loginPassword) {
    SettingsView view;
    // These three flags count as set only for the exact text "1", which is stricter than
    // switchedOn.
    view.sexagenaryByLunarMonth = record.raw("显示提示区") == "1";
    view.hideMarksAtStart = record.raw("显示标记") == "1";
    view.schedulesFirst = record.raw("优先显示") == "1";
    const std::string style = record.raw("小窗口式样");
    // Only a single digit from 1 to 5 is taken. Anything else leaves style 0: "0", an empty field,
    // or "12" all give 0.
    if (style.size() == 1 && style[0] >= '1' && style[0] <= '5')
        view.panelStyle = style[0] - '0';
    // "23" selects item 1; any other text, including an empty field, selects item 0 ("腊月24").
    view.littleNewYearIndex = record.raw("小年") == "23" ? 1 : 0;
    // The password and its hotkey are shown only while a login password is in force. The stored
    // key values are mapped back to combo indexes.
    if (!loginPassword.empty()) {
        view.password = loginPassword;
        view.passwordModifierIndex = modifierIndexOf(static_cast<int>(leadingInteger(record.raw("密码功能键"))));
        view.passwordKeyIndex = keyIndexOf(static_cast<int>(leadingInteger(record.raw("密码主热键"))));
    }
    // An unknown value such as "3" leaves announcementMode empty, so no radio button is checked.
    // An empty field counts as mode 0.
    const std::string mode = record.raw("报时方式");
    if (mode == "1")
        view.announcementMode = 1;
    else if (mode == "2")
        view.announcementMode = 2;
    else if (mode.empty() || mode == "0")
        view.announcementMode = 0;
    if (switchedOn(record.raw("即时报时"))) {
        view.announcementHotkeyOn = true;
        view.announcementModifierIndex =
            modifierIndexOf(static_cast<int>(leadingInteger(record.raw("报时功能键"))));
        view.announcementKeyIndex = keyIndexOf(static_cast<int>(leadingInteger(record.raw("报时主热键"))));
    }
    return view;
}

Notice applyDisplayOptions(Database& db, bool hideMarksAtStart, bool schedulesFirst) {
    const bool ok = SettingsRecord::write(
        db, {{"显示标记", hideMarksAtStart ? "1" : "0"}, {"优先显示", schedulesFirst ? "1" : "0"}});
    return ok ? info(kSetDone) : failed();
}

LittleNewYearResult applyLittleNewYear(Database& db, int itemIndex) {
    // Any index other than 1 stores "24".
    if (!SettingsRecord::write(db, {{"小年", itemIndex == 1 ? "23" : "24"}}))
        return {failed(), false};
    return {info(kSetOk), true};
}

SexagenaryResult applySexagenaryMode(Database& db, bool byLunarYearMonth) {
    const auto record = SettingsRecord::read(db);
    if (!record)
        return {failed(), false};
    // When the stored mode already matches, the result is returned with no notice and changed
    // false, and nothing is written.
    if ((record->raw("显示提示区") == "1") == byLunarYearMonth)
        return {};
    // The solar-term mode is stored as an empty string, not "0". Reading treats only "1" as on, so
    // both give the same mode.
    if (!SettingsRecord::write(db, {{"显示提示区", byLunarYearMonth ? "1" : ""}}))
        return {failed(), false};
    return {info(kSetOk), true};
}

Notice applyPanelStyle(Database& db, int style) {
    // A style outside 0–5, such as the -1 of no checked button, is refused without a write.
    if (style < 0 || style > 5)
        return failed();
    // The two 小窗口 position fields are emptied in the same write as the style.
    if (!SettingsRecord::write(db, {{"小窗口式样", std::to_string(style)}, {"小窗口左边", ""}, {"小窗口顶边", ""}}))
        return failed();
    if (style == 5)
        return warning("万年历最小化或关闭后请将鼠标指向任务栏时间区查看。\n\n单击任务栏时间区返回万年历主界面。",
                       "已设置成功！请注意：");
    return info(kSetDone);
}

std::optional<Notice> invalidCombination(int modifierIndex, int keyIndex) {
    // Shift refuses every key index above 47, meaning F12 and the keypad. Alt+Shift and Ctrl+Shift
    // refuse only indexes above 48, the keypad. So Shift with index 48 is refused, while Alt+Shift
    // with index 48 passes.
    if (modifierIndex == kModifierShift && keyIndex > kLastKeyBeforeF12)
        return warning("热键Shift与F12键、与小键盘0～9键组合目前无效，请选择其他设置！");
    if (modifierIndex == kModifierAltShift && keyIndex > kKeyF12)
        return warning("热键Alt+Shift与小键盘0～9键组合目前无效，请选择其他设置！");
    if (modifierIndex == kModifierCtrlShift && keyIndex > kKeyF12)
        return warning("热键Ctrl+Shift与小键盘0～9键组合目前无效，请选择其他设置！");
    return std::nullopt;
}

ButtonResult applyAnnouncement(Database& db, SettingsState& state, HotkeyRegistry& hotkeys,
                               const AnnouncementChoice& choice) {
    ButtonResult result;
    if (!choice.mode || *choice.mode < 0 || *choice.mode > 2) {
        result.notice = warning("请选择一个报时方式！");
        return result;
    }
    // Item 0 of either combo counts as no choice. validIndexes also refuses indexes past the end
    // of the lists.
    if (choice.hotkeyOn && (choice.modifierIndex <= 0 || choice.keyIndex <= 0 ||
                            !validIndexes(choice.modifierIndex, choice.keyIndex))) {
        result.notice = warning("请选择热键！");
        return result;
    }
    const std::string mode = std::to_string(*choice.mode);
    std::optional<Hotkey> hotkey;
    if (choice.hotkeyOn) {
        hotkey = chosenHotkey(choice.modifierIndex, choice.keyIndex);
        // On a clash with the password hotkey in force, only the key combo is set back.
        if (sameHotkey(hotkeyInForce(db, false), *hotkey)) {
            result.notice = warning("对不起，该热键目前无效，请重新设置！");
            result.resetKey = true;
            return result;
        }
        if (auto refusal = invalidCombination(choice.modifierIndex, choice.keyIndex)) {
            result.notice = *refusal;
            result.resetModifier = result.resetKey = true;
            return result;
        }
    }
    // With the hotkey off, 即时报时 and both hotkey fields are emptied in the same write as the mode.
    const bool written = SettingsRecord::write(
        db, {{"报时方式", mode},
             {"即时报时", hotkey ? "1" : ""},
             {"报时功能键", hotkey ? std::to_string(hotkey->modifiers) : ""},
             {"报时主热键", hotkey ? std::to_string(hotkey->key) : ""}});
    if (!written) {
        result.notice = failed();
        return result;
    }
    // The mode in memory follows only what was stored, so a refused or failed button changes
    // nothing at all.
    state.announcementMode = mode;
    // The grab happens only after the write, and a failed grab does not undo the stored setting.
    // Its message goes in hotkeyNotice, which is shown after the success notice.
    result.hotkeyNotice = regrab(hotkeys, state.announcementHotkeyId, hotkey, kAnnouncementHotkeyAtom);
    result.notice = info("语音报时设置成功！", "");
    result.stored = true;
    return result;
}

// The checks run in this order, and only the first failure is reported: both boxes empty, the two
// boxes differ, no hotkey chosen, a clash with the announcement hotkey, and finally an unusable
// combination.
PasswordCheck checkPasswordChange(Database& db, const SettingsState& state, const PasswordChoice& choice) {
    PasswordCheck check;
    if (choice.password1.empty() && choice.password2.empty()) {
        if (!state.loginPassword.empty())
            check.askToRemove = true;
        else
            check.refusal = warning("你没有设置密码！");
        return check;
    }
    if (choice.password1 != choice.password2) {
        check.refusal = warning("对不起，你两次所输入的密码不相同，请重新输入！", "密码不相同");
        check.refusal->focus = Control::PasswordBox1;
        return check;
    }
    if (choice.modifierIndex <= 0 || choice.keyIndex <= 0 || !validIndexes(choice.modifierIndex, choice.keyIndex)) {
        check.refusal = warning("请设置热键！");
        return check;
    }
    if (sameHotkey(hotkeyInForce(db, true), chosenHotkey(choice.modifierIndex, choice.keyIndex))) {
        check.refusal = warning("你设置的热键与语音报时的相同，请重新设置！");
        return check;
    }
    // When every check has passed, invalidCombination returns nullopt, which leaves refusal empty.
    check.refusal = invalidCombination(choice.modifierIndex, choice.keyIndex);
    return check;
}

ButtonResult removeLoginPassword(Database& db, SettingsState& state, HotkeyRegistry& hotkeys) {
    ButtonResult result;
    if (!SettingsRecord::write(db, {{"密码", ""}, {"密码功能键", ""}, {"密码主热键", ""}})) {
        result.notice = failed();
        return result;
    }
    // Passing no hotkey makes regrab only release the old one, so its result is always empty and
    // is ignored.
    regrab(hotkeys, state.passwordHotkeyId, std::nullopt, kPasswordHotkeyAtom);
    state.loginPassword.clear();
    state.lockState = LockState::Unlocked;
    result.resetModifier = result.resetKey = true;
    result.stored = true;
    return result; // the stored design says nothing here: the padlock disappears
}

ButtonResult changePassword(Database& db, SettingsState& state, HotkeyRegistry& hotkeys,
                            const PasswordChoice& choice) {
    ButtonResult result;
    // This relies on checkPasswordChange having validated the indexes first.
    const Hotkey hotkey = chosenHotkey(choice.modifierIndex, choice.keyIndex);
    if (!SettingsRecord::write(db, {{"密码", encipherPasswordField(choice.password1)},
                                    {"密码功能键", std::to_string(hotkey.modifiers)},
                                    {"密码主热键", std::to_string(hotkey.key)}})) {
        result.notice = failed();
        return result;
    }
    // The record holds the password enciphered, while memory keeps the plain text as the login
    // password.
    state.loginPassword = choice.password1;
    state.lockState = LockState::Unlocked;
    result.hotkeyNotice = regrab(hotkeys, state.passwordHotkeyId, hotkey, kPasswordHotkeyAtom);
    result.notice = info("你已成功更改了密码及热键，请记住新密码及热键！", "密码及热键更改成功");
    result.stored = true;
    return result;
}

bool openingAutostart(const desktop::XdgPlaces& places, const std::string& executable) {
    const bool entry = desktop::checkAutostart(places, executable);
    const bool shortcut = desktop::findStartupShortcut(places, executable).has_value();
    if (entry && shortcut)
        desktop::deleteStartupShortcut(places, executable);
    // The result is taken from the checks made before any deletion, so autostart counts as on if
    // either the entry or the shortcut was found.
    return entry || shortcut;
}

AutostartResult applyAutostart(const desktop::XdgPlaces& places, const std::string& executable,
                               const std::string& icon, bool boxChecked, bool on) {
    // When the box already agrees with the state, nothing is written and no notice is given.
    if (boxChecked == on)
        return {std::nullopt, boxChecked, on};
    if (boxChecked) {
        // The autostart entry is tried first; the startup shortcut is written only if the entry
        // fails.
        if (desktop::writeAutostartEntry(places, executable, icon) ||
            desktop::makeStartupShortcut(places, executable, icon))
            return {info(kSetDone), true, true};
        return {failed(), false, false};
    }
    // Off means off: the entry and every startup shortcut to us (a shortcut alone would
    // still start the program).
    bool ok = desktop::deleteAutostartEntry(places);
    // Deletion repeats while a shortcut is still found, but stops at the first failed delete. The
    // loop is capped at 64 rounds so a shortcut that keeps reappearing cannot loop forever.
    for (int guard = 0; ok && guard < 64 && desktop::findStartupShortcut(places, executable); ++guard)
        ok = desktop::deleteStartupShortcut(places, executable);
    // A final search confirms that no shortcut to this executable is left.
    ok = ok && !desktop::findStartupShortcut(places, executable);
    if (ok)
        return {info(kSetDone), false, false};
    // On failure the box and the state both stay on, since an entry or a shortcut may remain.
    return {failed(), true, true};
}

} // namespace bramblet::settings
