/*
 * Builds the 设置 window as two columns of group boxes and fills them from the stored settings when
 * it is constructed. Each 确定 button, and each sexagenary radio click, reads its controls into a
 * plain struct and calls the matching SettingsRules function. It passes the context's database,
 * SettingsState and hotkey registry with the struct. From the returned result the window sets
 * combos back, fires the optional context callbacks and shows notices through the context's ui.
 * m_autostartOn carries the autostart state from opening to the 开机设置 button and on to later
 * presses. Closing hides the window and notifies the context before Qt deletes it.
 */
#include "modules/settings/SettingsWindow.h"
#include "ui/FixedSize.h"
#include "ui/QtText.h"

#include "ui/Ui.h"
#include "ui/WorkingSet.h"
#include "data/HotkeyCodes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bramblet::settings {
namespace {

// Information, and any value outside the enumeration, maps to MsgIcon::Information.
MsgIcon iconOf(NoticeIcon icon) {
    switch (icon) {
    case NoticeIcon::Warning:
        return MsgIcon::Warning;
    case NoticeIcon::Question:
        return MsgIcon::Question;
    case NoticeIcon::Information:
        break;
    }
    return MsgIcon::Information;
}

// Every control gets its Chinese name as its object name; group titles also serve as the groups'
// object names.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QGroupBox* group(QWidget* parent, const char* title) {
    return named(new QGroupBox(QString::fromUtf8(title), parent), title);
}

QPushButton* okButton(QWidget* parent, const char* name) {
    auto* button = named(new QPushButton(QStringLiteral("确定"), parent), name);
    button->setMinimumWidth(72);
    return button;
}

// Items are added in the order of the choice list, so a combo's current index is exactly the index
// SettingsRules uses with modifierChoices() and keyChoices().
QComboBox* choiceBox(QWidget* parent, const char* name, std::span<const HotkeyChoice> choices) {
    auto* box = named(new QComboBox(parent), name);
    for (const HotkeyChoice& choice : choices)
        box->addItem(QString::fromUtf8(choice.text.data(), static_cast<qsizetype>(choice.text.size())));
    box->setMaxVisibleItems(15);
    return box;
}

// A row of controls with the group's 确定 button at its right end.
QHBoxLayout* withButton(QLayout* controls, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addLayout(controls, 1);
    // The controls take all the spare width, and the button sits at the bottom of the row.
    row->addWidget(button, 0, Qt::AlignBottom);
    return row;
}

} // namespace

SettingsWindow::SettingsWindow(SettingsWindowContext context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ctx(std::move(context)) {
    trimWorkingSet();
    setObjectName(QStringLiteral("设置"));
    setWindowTitle(QStringLiteral("设置"));
    // Qt deletes the window once it closes, and every widget member goes with it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* left = new QVBoxLayout;
    left->addWidget(buildStartGroup());
    left->addWidget(buildCalendarGroup());
    left->addWidget(buildLittleNewYearGroup());
    left->addWidget(buildSexagenaryGroup());
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(buildPanelGroup());
    right->addWidget(buildAnnouncementGroup());
    right->addWidget(buildPasswordGroup());
    right->addStretch(1);
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->setSpacing(12);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    // Must run after every group is built, since it sets values on all of their controls.
    showOpeningValues();
    keepFixedSize(*this);
}

QWidget* SettingsWindow::buildStartGroup() {
    auto* box = group(this, "启动设置");
    m_start = named(new QCheckBox(QStringLiteral("开机运行"), box), "开机选择框");
    auto* button = okButton(box, "开机设置按钮");
    connect(button, &QPushButton::clicked, this, &SettingsWindow::applyStart);
    auto* controls = new QVBoxLayout;
    controls->addWidget(m_start);
    controls->addWidget(new QLabel(QStringLiteral("登录桌面时自动启动，隐藏在托盘里。"), box));
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(withButton(controls, button));
    return box;
}

QWidget* SettingsWindow::buildCalendarGroup() {
    auto* box = group(this, "万年历窗口显示设置");
    m_hideMarks = named(new QCheckBox(QStringLiteral("启动时不显示安排记事标记"), box), "日期板显示选择框");
    m_schedulesFirst = named(new QCheckBox(QStringLiteral("启动时优先显示安排与记事"), box), "黄历与安排选择框");
    auto* button = okButton(box, "显示设置按钮");
    connect(button, &QPushButton::clicked, this, &SettingsWindow::applyCalendar);
    auto* controls = new QVBoxLayout;
    controls->addWidget(m_hideMarks);
    controls->addWidget(m_schedulesFirst);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(withButton(controls, button));
    return box;
}

QWidget* SettingsWindow::buildLittleNewYearGroup() {
    auto* box = group(this, "万年历小年设置");
    m_littleNewYear = named(new QComboBox(box), "小年设置组合框");
    m_littleNewYear->addItems({QStringLiteral("腊月24"), QStringLiteral("腊月23")});
    auto* button = okButton(box, "小年设置按钮");
    connect(button, &QPushButton::clicked, this, &SettingsWindow::applyLittleNewYear);
    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("小年："), box));
    controls->addWidget(m_littleNewYear);
    controls->addStretch(1);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(withButton(controls, button));
    return box;
}

QWidget* SettingsWindow::buildSexagenaryGroup() {
    auto* box = group(this, "万年历干支显示方式");
    m_bySolarTerms = named(new QRadioButton(QStringLiteral("按节令(默认)"), box), "干支单选框1");
    m_byLunarMonth = named(new QRadioButton(QStringLiteral("按农历年月"), box), "干支单选框2");
    // Takes effect on the click itself: no 确定 button in this group.
    connect(m_bySolarTerms, &QRadioButton::clicked, this, [this] { applySexagenary(false); });
    connect(m_byLunarMonth, &QRadioButton::clicked, this, [this] { applySexagenary(true); });
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(m_bySolarTerms);
    layout->addWidget(m_byLunarMonth);
    return box;
}

QWidget* SettingsWindow::buildPanelGroup() {
    auto* box = group(this, "小窗口设置");
    m_panelStyles = new QButtonGroup(box);
    const char* const styles[][2] = {{"标题式单选框", "标题式"},   {"日历式单选框", "日历式"},
                                     {"时钟1式单选框", "时钟式1"}, {"时钟2式单选框", "时钟式2"},
                                     {"托盘式单选框", "到托盘图标"}, {"时间栏单选框", "到时间栏"}};
    auto* grid = new QGridLayout;
    // Button ids 0–5 are the stored style numbers. The grid holds two per row; for example, i=3
    // goes to row 1, column 1.
    for (int i = 0; i < 6; ++i) {
        auto* radio = named(new QRadioButton(QString::fromUtf8(styles[i][1]), box), styles[i][0]);
        m_panelStyles->addButton(radio, i);
        grid->addWidget(radio, i / 2, i % 2);
    }
    auto* button = okButton(box, "小窗口设置按钮");
    connect(button, &QPushButton::clicked, this, &SettingsWindow::applyPanel);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(withButton(grid, button));
    return box;
}

QWidget* SettingsWindow::buildAnnouncementGroup() {
    auto* box = group(this, "语音报时设置");
    m_announceModes = new QButtonGroup(box);
    // Button ids are the stored modes: 1 on the hour, 2 also on the half hour, 0 none.
    m_announceModes->addButton(named(new QRadioButton(QStringLiteral("整点报时"), box), "整点报时单选框"), 1);
    m_announceModes->addButton(named(new QRadioButton(QStringLiteral("整点＋半点报时"), box), "半点报时单选框"), 2);
    m_announceModes->addButton(named(new QRadioButton(QStringLiteral("不报时"), box), "不报时单选框"), 0);
    m_announceHotkey = named(new QCheckBox(QStringLiteral("热键即时报时："), box), "语音热键选择框");
    m_announceModifier = choiceBox(box, "语音热键组合框1", modifierChoices());
    m_announceKey = choiceBox(box, "语音热键组合框2", keyChoices());
    auto* button = okButton(box, "语音设置按钮");
    connect(button, &QPushButton::clicked, this, &SettingsWindow::applyAnnouncement);

    auto* modes = new QHBoxLayout;
    // The buttons are laid out in the order 1, 2, 0, whatever their ids.
    for (QAbstractButton* radio : {m_announceModes->button(1), m_announceModes->button(2), m_announceModes->button(0)})
        modes->addWidget(radio);
    modes->addStretch(1);
    auto* keys = new QHBoxLayout;
    keys->addWidget(m_announceHotkey);
    keys->addWidget(m_announceModifier);
    keys->addWidget(new QLabel(QStringLiteral("＋"), box));
    keys->addWidget(m_announceKey);
    keys->addStretch(1);
    auto* controls = new QVBoxLayout;
    controls->addLayout(modes);
    controls->addLayout(keys);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(withButton(controls, button));
    return box;
}

QWidget* SettingsWindow::buildPasswordGroup() {
    auto* box = group(this, "密码及热键设置");
    m_password1 = named(new QLineEdit(box), "密码框1");
    m_password2 = named(new QLineEdit(box), "密码框2");
    for (QLineEdit* edit : {m_password1, m_password2})
        edit->setEchoMode(QLineEdit::Password);
    m_passwordModifier = choiceBox(box, "热键组合框1", modifierChoices());
    m_passwordKey = choiceBox(box, "热键组合框2", keyChoices());
    auto* button = okButton(box, "密码热键按钮");
    connect(button, &QPushButton::clicked, this, &SettingsWindow::applyPassword);

    auto* keys = new QHBoxLayout;
    keys->addWidget(m_passwordModifier);
    keys->addWidget(new QLabel(QStringLiteral("＋"), box));
    keys->addWidget(m_passwordKey);
    keys->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("新的密码："), box), 0, 0);
    grid->addWidget(m_password1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("再次输入："), box), 1, 0);
    grid->addWidget(m_password2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("加密解密的热键："), box), 2, 0);
    grid->addLayout(keys, 2, 1);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(withButton(grid, button));
    return box;
}

void SettingsWindow::showOpeningValues() {
    // Autostart is read before the record, so it is shown even when the record cannot be read.
    // openingAutostart may also delete a duplicate startup shortcut at this point.
    m_autostartOn = openingAutostart(m_ctx.places, m_ctx.executable);
    m_start->setChecked(m_autostartOn);

    const auto record = SettingsRecord::read(m_ctx.db);
    // Without a record, every control except the autostart box keeps its default value.
    if (!record)
        return;
    const SettingsView view = openingView(*record, m_ctx.state.loginPassword);
    (view.sexagenaryByLunarMonth ? m_byLunarMonth : m_bySolarTerms)->setChecked(true);
    m_hideMarks->setChecked(view.hideMarksAtStart);
    m_schedulesFirst->setChecked(view.schedulesFirst);
    // panelStyle is always 0–5, so the button always exists.
    m_panelStyles->button(view.panelStyle)->setChecked(true);
    m_littleNewYear->setCurrentIndex(view.littleNewYearIndex);
    // Both boxes get the current login password, masked. Pressing 确定 without edits therefore
    // stores the same password again.
    m_password1->setText(qs(view.password));
    m_password2->setText(qs(view.password));
    m_passwordModifier->setCurrentIndex(view.passwordModifierIndex);
    m_passwordKey->setCurrentIndex(view.passwordKeyIndex);
    // No mode button is checked when the stored mode is unknown.
    if (view.announcementMode)
        m_announceModes->button(*view.announcementMode)->setChecked(true);
    m_announceHotkey->setChecked(view.announcementHotkeyOn);
    m_announceModifier->setCurrentIndex(view.announcementModifierIndex);
    m_announceKey->setCurrentIndex(view.announcementKeyIndex);
}

void SettingsWindow::tell(const Notice& notice) {
    // Empty text shows nothing. The empty notice from removeLoginPassword relies on this.
    if (notice.text.empty())
        return;
    m_ctx.ui.message(qs(notice.text), qs(notice.title), iconOf(notice.icon), this);
    // The focus moves only after the message has been shown.
    if (notice.focus)
        control(*notice.focus)->setFocus();
}

void SettingsWindow::tellResult(const ButtonResult& result) {
    tell(result.notice);
    // The success notice comes first, then the hotkey failure.
    if (result.hotkeyNotice)
        tell(*result.hotkeyNotice);
}

QWidget* SettingsWindow::control(Control c) const {
    switch (c) {
    case Control::PasswordBox1:
        return m_password1;
    case Control::PasswordModifier:
        return m_passwordModifier;
    case Control::PasswordKey:
        return m_passwordKey;
    case Control::AnnouncementModifier:
        return m_announceModifier;
    case Control::AnnouncementKey:
        return m_announceKey;
    }
    // Fallback for a value outside the enumeration.
    return m_password1;
}

void SettingsWindow::applyStart() {
    const AutostartResult result =
        applyAutostart(m_ctx.places, m_ctx.executable, m_ctx.launcherIcon, m_start->isChecked(), m_autostartOn);
    m_autostartOn = result.on;
    // Both values come back from the result, so a failed switch also puts the box back.
    m_start->setChecked(result.boxChecked);
    if (result.notice)
        tell(*result.notice);
}

void SettingsWindow::applyCalendar() {
    tell(applyDisplayOptions(m_ctx.db, m_hideMarks->isChecked(), m_schedulesFirst->isChecked()));
}

void SettingsWindow::applyLittleNewYear() {
    const LittleNewYearResult result = settings::applyLittleNewYear(m_ctx.db, m_littleNewYear->currentIndex());
    // The calendar is refreshed only after a stored change, and only if the callback was set.
    if (result.stored && m_ctx.calendarChanged)
        m_ctx.calendarChanged();
    tell(result.notice);
}

void SettingsWindow::applySexagenary(bool byLunarYearMonth) {
    const SexagenaryResult result = applySexagenaryMode(m_ctx.db, byLunarYearMonth);
    if (result.changed && m_ctx.sexagenaryModeChanged)
        m_ctx.sexagenaryModeChanged(byLunarYearMonth);
    if (result.notice)
        tell(*result.notice);
}

void SettingsWindow::applyPanel() {
    // With no button checked, checkedId is -1, which applyPanelStyle refuses.
    tell(applyPanelStyle(m_ctx.db, m_panelStyles->checkedId()));
}

void SettingsWindow::applyAnnouncement() {
    AnnouncementChoice choice;
    // A checkedId of -1 leaves the mode empty, which produces "请选择一个报时方式！".
    if (m_announceModes->checkedId() >= 0)
        choice.mode = m_announceModes->checkedId();
    choice.hotkeyOn = m_announceHotkey->isChecked();
    // An empty combo reports -1, which the rules refuse through their <= 0 check.
    choice.modifierIndex = m_announceModifier->currentIndex();
    choice.keyIndex = m_announceKey->currentIndex();
    const ButtonResult result = settings::applyAnnouncement(m_ctx.db, m_ctx.state, m_ctx.hotkeys, choice);
    if (result.resetModifier)
        m_announceModifier->setCurrentIndex(0);
    if (result.resetKey)
        m_announceKey->setCurrentIndex(0);
    tellResult(result);
}

void SettingsWindow::applyPassword() {
    // toStdString gives UTF-8, the same encoding the password was compared and stored in.
    const PasswordChoice choice{m_password1->text().toStdString(), m_password2->text().toStdString(),
                                m_passwordModifier->currentIndex(), m_passwordKey->currentIndex()};
    const PasswordCheck check = checkPasswordChange(m_ctx.db, m_ctx.state, choice);
    ButtonResult result;
    if (check.askToRemove) {
        // Answering No returns here with nothing stored or changed.
        if (!m_ctx.ui.ask(QString::fromUtf8(kRemovePasswordQuestion), QString::fromUtf8(kRemovePasswordTitle),
                          MsgIcon::Question, this))
            return;
        result = removeLoginPassword(m_ctx.db, m_ctx.state, m_ctx.hotkeys);
    } else if (check.refusal) {
        // A refusal shows only its message; no combo is reset and no callback fires.
        tell(*check.refusal);
        return;
    } else {
        result = changePassword(m_ctx.db, m_ctx.state, m_ctx.hotkeys, choice);
    }
    if (result.resetModifier)
        m_passwordModifier->setCurrentIndex(0);
    if (result.resetKey)
        m_passwordKey->setCurrentIndex(0);
    // After both a removal and a change, the callback lets the owner show the padlock's new state.
    if (result.stored && m_ctx.lockStateChanged)
        m_ctx.lockStateChanged();
    tellResult(result);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // The window is hidden before the context is told. The base handler then accepts the event,
    // and WA_DeleteOnClose deletes the window.
    hide();
    if (m_ctx.closed)
        m_ctx.closed();
    QWidget::closeEvent(event);
}

} // namespace bramblet::settings
