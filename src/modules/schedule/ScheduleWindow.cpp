/*
 * Builds and drives the schedule window: a list of every stored schedule above an editor for one
 * schedule, with buttons that add, change, delete and clear through the Schedules member m_rules.
 * The list items and m_rules.rows() share one order by index, so each path that changes the rows
 * also changes the list item at the same index. Add and change read the widgets into a
 * ScheduleInput with input(), pass it to m_rules with today's date, and then show a refusal, warn
 * of a failed write, or update the list and emit marksChanged. Choosing a row fills the editor
 * through showRecord.
 */
#include "modules/schedule/ScheduleWindow.h"
#include "ui/QtText.h"

#include "data/Clock.h"
#include "data/TextCodec.h"
#include "host/AppContext.h"
#include "modules/schedule/AlarmWindow.h"
#include "modules/schedule/IcsExport.h"
#include "ui/Ui.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <ctime>

namespace bramblet {

namespace {

// Column 0 of each list item carries the record's ID under this role; writeRow sets it.
constexpr int kIdRole = Qt::UserRole;
// Upper bound of the year count that exportCalendar accepts; 1 is the lower bound.
constexpr int kMostIcsYears = 100;

// The edit's text converted to a std::string with QString::toStdString, which gives UTF-8.
std::string str(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Creates a line edit owned by parent. A width of 0 leaves the size to the layout. A pattern
// becomes a regular expression validator owned by the edit, so typing must stay within it: with
// "-?[0-9]*", "-12" can be typed but "1a" cannot.
QLineEdit* edit(QWidget* parent, const QString& name, int width = 0, const char* pattern = nullptr) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0)
        e->setFixedWidth(width);
    if (pattern)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromUtf8(pattern)), e));
    return e;
}

QPushButton* button(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

ScheduleWindow::ScheduleWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_rules(ctx.db, ctx.settings.marks) {
    setObjectName(QStringLiteral("日程安排与提醒"));
    setWindowTitle(QStringLiteral("日程安排与提醒"));
    // The window deletes itself once it is closed, so the widget pointers below live only as long
    // as it does.
    setAttribute(Qt::WA_DeleteOnClose);
    // Disabled fields grey, enabled ones white.
    setStyleSheet(
        QStringLiteral("QLineEdit { background: #FFFFFF; } QLineEdit:disabled { background: #C0C0C0; }"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("安排超级列表框"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("安排与提醒方式"), QStringLiteral("起始日期"),
                             QStringLiteral("终止日期"), QStringLiteral("安排内容"), QStringLiteral("提醒")});
    const int widths[] = {190, 110, 110, 300, 40};
    for (int i = 0; i < 5; ++i)
        m_list->setColumnWidth(i, widths[i]);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter on the viewport lets eventFilter see presses that land on empty space below or
    // between rows.
    m_list->viewport()->installEventFilter(this);

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("安排提醒组合框"));
    for (const char* name : kCategoryNames)
        m_category->addItem(QString::fromUtf8(name));
    m_rule = new QComboBox(this);
    m_rule->setObjectName(QStringLiteral("安排方式组合框"));
    for (const char* name : kRuleNames)
        m_rule->addItem(QString::fromUtf8(name));
    for (QComboBox* box : {m_category, m_rule}) {
        // With index -1 and a placeholder, neither box has a choice until the user picks one;
        // ruleChosen and applyCategory both return early on a negative index.
        box->setCurrentIndex(-1);
        box->setPlaceholderText(QStringLiteral("请选择"));
    }

    auto* paramsRow = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        m_paramLabels[i] = new QLabel(this);
        m_paramLabels[i]->setObjectName(QStringLiteral("安排参数%1标签").arg(n));
        // Parameters accept an optional minus sign and digits; ruleChosen may later shorten their
        // maximum length per rule.
        m_params[i] = edit(this, QStringLiteral("安排参数%1编辑框").arg(n), 60, "-?[0-9]*");
        paramsRow->addWidget(m_paramLabels[i], 0, i);
        paramsRow->addWidget(m_params[i], 1, i);
    }
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("提示标签"));
    m_hint->setWordWrap(true);
    paramsRow->addWidget(m_hint, 0, 3, 2, 1);
    paramsRow->setColumnStretch(3, 1);

    static const char* const kParts[] = {"年", "月", "日"};
    static const char* const kStartNames[] = {"安排起年编辑框", "安排起月编辑框", "安排起日编辑框"};
    static const char* const kEndNames[] = {"安排止年编辑框", "安排止月编辑框", "安排止日编辑框"};
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("起始日期："), this));
    for (int i = 0; i < 3; ++i) {
        // Year edits are 48 wide and hold up to 4 characters, month and day edits are 32 wide;
        // setMaxLength caps months and days at 2 although the pattern allows 4 digits.
        m_start[i] = edit(this, QString::fromUtf8(kStartNames[i]), i == 0 ? 48 : 32, "[0-9]{0,4}");
        m_start[i]->setMaxLength(i == 0 ? 4 : 2);
        range->addWidget(m_start[i]);
        range->addWidget(new QLabel(QString::fromUtf8(kParts[i]), this));
    }
    range->addSpacing(16);
    range->addWidget(new QLabel(QStringLiteral("终止日期："), this));
    for (int i = 0; i < 3; ++i) {
        m_end[i] = edit(this, QString::fromUtf8(kEndNames[i]), i == 0 ? 48 : 32, "[0-9]{0,4}");
        m_end[i]->setMaxLength(i == 0 ? 4 : 2);
        range->addWidget(m_end[i]);
        range->addWidget(new QLabel(QString::fromUtf8(kParts[i]), this));
    }
    range->addStretch(1);

    m_text = edit(this, QStringLiteral("安排内容编辑框"));

    m_reminderGroup = new QGroupBox(QStringLiteral("提醒设置"), this);
    m_reminderGroup->setObjectName(QStringLiteral("分组框2"));
    auto* reminders = new QGridLayout(m_reminderGroup);
    static const char* const kBoxes[] = {"软件启动时提示", "在托盘提示区闪动图标", "指定时间1：",
                                         "指定时间2："};
    reminders->addWidget(new QLabel(QStringLiteral("提示信息"), m_reminderGroup), 0, 2);
    reminders->addWidget(new QLabel(QStringLiteral("提醒音乐（双击清除）"), m_reminderGroup), 0, 3);
    for (int i = 0; i < kReminderCount; ++i) {
        const QString n = QString::number(i + 1);
        ReminderRow& row = m_reminders[static_cast<size_t>(i)];
        row.box = new QCheckBox(QString::fromUtf8(kBoxes[i]), m_reminderGroup);
        row.box->setObjectName(QStringLiteral("提示选择框%1").arg(n));
        row.message = edit(m_reminderGroup, QStringLiteral("提醒信息编辑框%1").arg(n));
        row.music = edit(m_reminderGroup, QStringLiteral("播放音乐编辑框%1").arg(n));
        // The music path cannot be typed: chooseMusic fills it and a double-click clears it
        // through eventFilter.
        row.music->setReadOnly(true);
        row.music->installEventFilter(this);
        row.choose = button(m_reminderGroup, QStringLiteral("选择"), QStringLiteral("选择音乐按钮%1").arg(n));
        reminders->addWidget(row.box, i + 1, 0);
        // Only reminders 3 and 4 (indices 2 and 3) get hour and minute edits; rows 1 and 2 keep
        // null pointers there, which is why later loops test hour or skip null widgets.
        if (i >= 2) {
            row.hour = edit(m_reminderGroup, QStringLiteral("时编辑框%1").arg(n), 32, "-?[0-9]{0,2}");
            row.minute = edit(m_reminderGroup, QStringLiteral("分编辑框%1").arg(n), 32, "-?[0-9]{0,2}");
            auto* time = new QHBoxLayout;
            time->addWidget(row.hour);
            time->addWidget(new QLabel(QStringLiteral("时"), m_reminderGroup));
            time->addWidget(row.minute);
            time->addWidget(new QLabel(QStringLiteral("分"), m_reminderGroup));
            reminders->addLayout(time, i + 1, 1);
        }
        reminders->addWidget(row.message, i + 1, 2);
        reminders->addWidget(row.music, i + 1, 3);
        reminders->addWidget(row.choose, i + 1, 4);
        // Each lambda captures its row index, so one handler serves all four rows.
        connect(row.box, &QCheckBox::clicked, this, [this, i](bool ticked) { reminderTicked(i, ticked); });
        connect(row.choose, &QPushButton::clicked, this, [this, i] { chooseMusic(i); });
    }
    reminders->setColumnStretch(2, 3);
    reminders->setColumnStretch(3, 2);

    QPushButton* add = button(this, QStringLiteral("添加"), QStringLiteral("添加按钮"));
    QPushButton* change = button(this, QStringLiteral("修改"), QStringLiteral("修改按钮"));
    QPushButton* remove = button(this, QStringLiteral("删除"), QStringLiteral("删除按钮"));
    QPushButton* clear = button(this, QStringLiteral("清空"), QStringLiteral("清空按钮"));
    QPushButton* ics = button(this, QStringLiteral("导出日历"), QStringLiteral("导出日历按钮"));
    ics->setToolTip(
        QStringLiteral("把日程安排与纪念日导出为 iCalendar (.ics) 文件，供手机与其他日历程序导入"));

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("类别："), this));
    choices->addWidget(m_category);
    choices->addSpacing(16);
    choices->addWidget(new QLabel(QStringLiteral("安排方式："), this));
    choices->addWidget(m_rule);
    choices->addStretch(1);
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("安排内容："), this));
    textRow->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, change, remove, clear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ics);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(choices);
    layout->addLayout(paramsRow);
    layout->addLayout(range);
    layout->addLayout(textRow);
    layout->addWidget(m_reminderGroup);
    layout->addLayout(buttons);
    resize(800, 620);

    m_menu = new QMenu(QStringLiteral("菜单"), this);
    QAction* menuDelete = m_menu->addAction(QStringLiteral("删除(&D)"));
    QAction* menuClear = m_menu->addAction(QStringLiteral("清空(&Q)"));

    connect(add, &QPushButton::clicked, this, &ScheduleWindow::addSchedule);
    connect(change, &QPushButton::clicked, this, &ScheduleWindow::changeSchedule);
    connect(remove, &QPushButton::clicked, this, &ScheduleWindow::deleteSchedule);
    connect(clear, &QPushButton::clicked, this, &ScheduleWindow::clearSchedules);
    connect(ics, &QPushButton::clicked, this, &ScheduleWindow::exportCalendar);
    connect(menuDelete, &QAction::triggered, this, &ScheduleWindow::deleteSchedule);
    connect(menuClear, &QAction::triggered, this, &ScheduleWindow::clearSchedules);
    // activated fires only when the user picks an item, not on setCurrentIndex, so showRecord
    // calls ruleChosen itself.
    connect(m_rule, &QComboBox::activated, this, &ScheduleWindow::ruleChosen);
    connect(m_category, &QComboBox::activated, this, &ScheduleWindow::applyCategory);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &ScheduleWindow::rowChosen);
    // A right-click on a row first makes it current, so 删除 in the menu acts on that row; a
    // right-click on empty space shows no menu.
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = m_list->itemAt(pos)) {
            m_list->setCurrentItem(item);
            m_menu->popup(m_list->viewport()->mapToGlobal(pos));
        }
    });

    // When settings are reloaded the list and editor are rebuilt from the database.
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, &ScheduleWindow::reload);
    fillList();
    resetEditor();
}

calendar::CalendarDate ScheduleWindow::today() const {
    // The date comes from the program clock's local time, not the system date directly.
    const LocalDateTime now = clock().now();
    return {now.year, now.month, now.day};
}

// Lets the rest of the program know the schedule marks changed after a successful write.
void ScheduleWindow::changed() {
    emit m_ctx.events.marksChanged(MarkKind::Schedules);
}

void ScheduleWindow::reload() {
    fillList();
    resetEditor();
}

// m_rules.load reads every row again before the list is rebuilt, so item i always shows
// m_rules.rows()[i].
void ScheduleWindow::fillList() {
    m_rules.load();
    m_list->clear();
    // The texts go in before the items join the list: no change signals for 5 000 rows.
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(m_rules.rows().size()));
    for (const ScheduleRecord& r : m_rules.rows()) {
        items.append(new QTreeWidgetItem);
        writeRow(items.back(), r);
    }
    m_list->addTopLevelItems(items);
}

void ScheduleWindow::writeRow(QTreeWidgetItem* item, const ScheduleRecord& r) {
    const auto columns = describeSchedule(r);
    for (int c = 0; c < 5; ++c)
        item->setText(c, qs(columns[static_cast<size_t>(c)]));
    // The ID is stored as qlonglong so 64-bit IDs are kept whole.
    item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(r.id));
}

// Assumes the list already has an item at row; addSchedule adds an empty item before calling this.
void ScheduleWindow::setRowTexts(int row) {
    writeRow(m_list->topLevelItem(row), m_rules.rows()[static_cast<size_t>(row)]);
}

int ScheduleWindow::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Returns -1 when nothing is selected; otherwise the index of the first selected item, which
    // is also its index in m_rules.rows().
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

void ScheduleWindow::rowChosen() {
    const int row = selectedRow();
    // A selection that becomes empty leaves the editor's contents as they are.
    if (row >= 0)
        showRecord(m_rules.rows()[static_cast<size_t>(row)]);
}

// The rule is set first because ruleChosen clears the parameter and date fields; the values are
// written afterwards. applyCategory runs last so the enabled state matches the category and the
// ticks just set.
void ScheduleWindow::showRecord(const ScheduleRecord& record) {
    const ScheduleInput in = inputOf(record);
    m_rule->setCurrentIndex(in.ruleIndex);
    ruleChosen(in.ruleIndex);
    m_category->setCurrentIndex(in.categoryIndex);
    for (int i = 0; i < kReminderCount; ++i) {
        const ReminderInput& from = in.reminders[static_cast<size_t>(i)];
        ReminderRow& row = m_reminders[static_cast<size_t>(i)];
        row.box->setChecked(from.ticked);
        row.message->setText(qs(from.message));
        row.music->setText(qs(from.music));
        if (row.hour) {
            row.hour->setText(qs(from.hour));
            row.minute->setText(qs(from.minute));
        }
    }
    for (int i = 0; i < 3; ++i) {
        m_params[i]->setText(qs(in.params[static_cast<size_t>(i)]));
        m_start[i]->setText(qs(in.start[static_cast<size_t>(i)]));
        m_end[i]->setText(qs(in.end[static_cast<size_t>(i)]));
    }
    m_text->setText(qs(in.text));
    applyCategory();
}

// Returns the editor to its empty state: no choices, every field enabled and cleared, parameter
// labels 年, 月, 日, all reminders unticked with their default messages.
void ScheduleWindow::resetEditor() {
    m_category->setCurrentIndex(-1);
    m_rule->setCurrentIndex(-1);
    m_reminderGroup->setEnabled(true);
    m_text->setEnabled(true);
    m_text->clear();
    for (int i = 0; i < 3; ++i) {
        m_paramLabels[i]->setText(QString::fromUtf8(i == 0 ? "年" : i == 1 ? "月" : "日"));
        for (QLineEdit* e : {m_params[i], m_start[i], m_end[i]}) {
            e->setEnabled(true);
            e->clear();
        }
    }
    m_hint->clear();
    for (int i = 0; i < kReminderCount; ++i) {
        ReminderRow& row = m_reminders[static_cast<size_t>(i)];
        row.box->setEnabled(true);
        row.box->setChecked(false);
        row.message->setText(QString::fromUtf8(defaultReminderMessage(i)));
        for (QWidget* w : {static_cast<QWidget*>(row.message), static_cast<QWidget*>(row.music),
                           static_cast<QWidget*>(row.choose)})
            w->setEnabled(true);
        row.music->clear();
        if (row.hour) {
            row.hour->setEnabled(true);
            row.minute->setEnabled(true);
            row.hour->clear();
            row.minute->clear();
        }
    }
}

// Indices outside 0..kRuleCount-1, including the -1 of no choice, change nothing. A maxLength of 0
// keeps the edit's current limit. Choosing a rule always clears the parameters and both dates, so
// values typed before the choice are lost.
void ScheduleWindow::ruleChosen(int rule) {
    if (rule < 0 || rule >= kRuleCount)
        return;
    const RuleSetup& setup = ruleSetup(rule);
    for (int i = 0; i < 3; ++i) {
        m_paramLabels[i]->setText(QString::fromUtf8(setup.labels[static_cast<size_t>(i)]));
        if (setup.maxLength[static_cast<size_t>(i)] > 0)
            m_params[i]->setMaxLength(setup.maxLength[static_cast<size_t>(i)]);
        m_params[i]->setEnabled(setup.params[static_cast<size_t>(i)]);
        m_start[i]->setEnabled(setup.range[static_cast<size_t>(i)]);
        m_end[i]->setEnabled(setup.range[static_cast<size_t>(i)]);
        m_params[i]->clear();
        m_start[i]->clear();
        m_end[i]->clear();
    }
    m_hint->setText(QString::fromUtf8(setup.hint));
}

// The first category (index 0) turns reminders off: boxes are disabled and so are all fields of
// every row. For any other category a row's fields are enabled only while its box is ticked.
void ScheduleWindow::applyCategory() {
    const int category = m_category->currentIndex();
    if (category < 0)
        return;
    const bool reminding = category > 0;
    m_text->setEnabled(textEnabled(category));
    for (int i = 0; i < kReminderCount; ++i) {
        ReminderRow& row = m_reminders[static_cast<size_t>(i)];
        row.box->setEnabled(reminding);
        const bool on = reminding && row.box->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(row.message), static_cast<QWidget*>(row.music),
                           static_cast<QWidget*>(row.choose), static_cast<QWidget*>(row.hour),
                           static_cast<QWidget*>(row.minute)}) {
            if (w)
                w->setEnabled(on);
        }
    }
}

// Runs only on user clicks, not on setChecked, so showRecord relies on applyCategory for the
// enabled state. Ticking a row with an empty message refills the default text.
void ScheduleWindow::reminderTicked(int index, bool ticked) {
    ReminderRow& row = m_reminders[static_cast<size_t>(index)];
    if (ticked && row.message->text().isEmpty())
        row.message->setText(QString::fromUtf8(defaultReminderMessage(index)));
    for (QWidget* w : {static_cast<QWidget*>(row.message), static_cast<QWidget*>(row.music),
                       static_cast<QWidget*>(row.choose), static_cast<QWidget*>(row.hour),
                       static_cast<QWidget*>(row.minute)}) {
        if (w)
            w->setEnabled(ticked);
    }
}

// The file dialog starts in the program's home path; cancelling leaves the current music path
// unchanged.
void ScheduleWindow::chooseMusic(int index) {
    const auto path = m_ctx.ui.openFile({QStringLiteral("选择音乐"),
                                         QString::fromUtf8(kMusicFilter),
                                         QString::fromStdString(m_ctx.paths.home),
                                         {}},
                                        this);
    if (path)
        m_reminders[static_cast<size_t>(index)].music->setText(*path);
}

// Copies every widget's text as typed, disabled fields included; an unchosen combo box gives -1.
// Hour and minute stay empty for reminders 1 and 2, which have no such edits.
ScheduleInput ScheduleWindow::input() const {
    ScheduleInput in;
    in.categoryIndex = m_category->currentIndex();
    in.ruleIndex = m_rule->currentIndex();
    for (size_t i = 0; i < 3; ++i) {
        in.params[i] = str(m_params[i]);
        in.start[i] = str(m_start[i]);
        in.end[i] = str(m_end[i]);
    }
    in.text = str(m_text);
    for (size_t i = 0; i < m_reminders.size(); ++i) {
        const ReminderRow& row = m_reminders[i];
        ReminderInput& to = in.reminders[i];
        to.ticked = row.box->isChecked();
        to.message = str(row.message);
        to.music = str(row.music);
        if (row.hour) {
            to.hour = str(row.hour);
            to.minute = str(row.minute);
        }
    }
    return in;
}

// Only the start parts the check returned are written; add and change call this before looking at
// the refusal, so filled parts show even when the command is refused.
void ScheduleWindow::fillStart(const std::array<std::optional<std::string>, 3>& fill) {
    for (size_t i = 0; i < 3; ++i) {
        if (fill[i])
            m_start[i]->setText(qs(*fill[i]));
    }
}

QWidget* ScheduleWindow::fieldWidget(ScheduleField field) const {
    using F = ScheduleField;
    switch (field) {
    case F::Category:
        return m_category;
    case F::Rule:
        return m_rule;
    case F::Param1:
    case F::Param2:
    case F::Param3:
        // The index is the field's distance from the first member of its group, e.g. Param3 gives
        // m_params[2]; this relies on each group's enum values being consecutive.
        return m_params[static_cast<size_t>(static_cast<int>(field) - static_cast<int>(F::Param1))];
    case F::StartYear:
    case F::StartMonth:
    case F::StartDay:
        return m_start[static_cast<size_t>(static_cast<int>(field) - static_cast<int>(F::StartYear))];
    case F::EndYear:
    case F::EndMonth:
    case F::EndDay:
        return m_end[static_cast<size_t>(static_cast<int>(field) - static_cast<int>(F::EndYear))];
    case F::Text:
        return m_text;
    case F::Reminder1:
    case F::Reminder2:
    case F::Reminder3:
    case F::Reminder4:
        return m_reminders[static_cast<size_t>(static_cast<int>(field) - static_cast<int>(F::Reminder1))].box;
    case F::Message1:
    case F::Message2:
    case F::Message3:
    case F::Message4:
        return m_reminders[static_cast<size_t>(static_cast<int>(field) - static_cast<int>(F::Message1))]
            .message;
    // Hour and minute fields exist only for reminders 3 and 4, whose edits are never null.
    case F::Hour3:
        return m_reminders[2].hour;
    case F::Minute3:
        return m_reminders[2].minute;
    case F::Hour4:
        return m_reminders[3].hour;
    case F::Minute4:
        return m_reminders[3].minute;
    case F::List:
        return m_list;
    }
    return nullptr;
}

// A refusal without a focus field, such as the duplicate refusals, only shows its message.
void ScheduleWindow::refuse(const ScheduleRefusal& refusal) {
    tell(m_ctx.ui, refusal, this);
    if (refusal.focus) {
        if (QWidget* w = fieldWidget(*refusal.focus))
            w->setFocus();
    }
}

// Schedules::add appends the new record, so result.row is the last index; adding one empty item
// first keeps the list the same length as the rows before setRowTexts fills it.
void ScheduleWindow::addSchedule() {
    const Schedules::Result result = m_rules.add(input(), today());
    fillStart(result.startFill);
    if (result.refusal)
        return refuse(*result.refusal);
    if (result.failed)
        return m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
    m_list->addTopLevelItem(new QTreeWidgetItem);
    setRowTexts(result.row);
    QTreeWidgetItem* item = m_list->topLevelItem(result.row);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    m_list->setFocus();
    changed();
    m_ctx.ui.info(QStringLiteral("添加成功！"), {}, this);
}

void ScheduleWindow::changeSchedule() {
    // With no selection, row -1 goes to Schedules::change, which decides the refusal. On success
    // the editor is refilled from the stored record.
    const Schedules::Result result = m_rules.change(selectedRow(), input(), today());
    fillStart(result.startFill);
    if (result.refusal)
        return refuse(*result.refusal);
    if (result.failed)
        return m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
    setRowTexts(result.row);
    showRecord(m_rules.rows()[static_cast<size_t>(result.row)]);
    changed();
    m_ctx.ui.info(QStringLiteral("修改成功！"), {}, this);
}

// checkRemove refuses an empty list or no selection; otherwise the user must confirm. On success
// the item at the same index leaves the list, keeping it aligned with the rows. The list takes
// focus in every case.
void ScheduleWindow::deleteSchedule() {
    const int row = selectedRow();
    if (auto refusal = m_rules.checkRemove(row)) {
        refuse(*refusal);
    } else if (m_ctx.ui.ask(QStringLiteral("你真的要删除当前日程安排吗？"), QStringLiteral("删除"),
                            MsgIcon::Warning, this)) {
        if (!m_rules.remove(row)) {
            m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
        } else {
            delete m_list->takeTopLevelItem(row);
            m_list->clearSelection();
            resetEditor();
            changed();
            m_ctx.ui.info(QStringLiteral("删除成功！"), {}, this);
        }
    }
    m_list->setFocus();
}

// Refuses when there are no records, asks for confirmation, and empties the list only after the
// database delete succeeds.
void ScheduleWindow::clearSchedules() {
    if (auto refusal = m_rules.checkClear())
        return refuse(*refusal);
    if (!m_ctx.ui.ask(QStringLiteral("你真的要清空所有日程安排吗？"), QStringLiteral("删除"),
                      MsgIcon::Warning, this))
        return;
    if (!m_rules.clear())
        return m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
    m_list->clear();
    resetEditor();
    changed();
    m_ctx.ui.info(QStringLiteral("清空成功！"), {}, this);
}

// The year count is asked after the file is chosen; cancelling either step writes nothing.
void ScheduleWindow::exportCalendar() {
    const QString title = QStringLiteral("导出日历");
    const auto path = m_ctx.ui.saveFile({title, QStringLiteral("iCalendar 日历文件(*.ics)|*.ics|"),
                                         QDir::homePath(), QStringLiteral("Bramblet日程安排.ics")},
                                        this);
    if (!path)
        return;
    const auto years =
        m_ctx.ui.input(QStringLiteral("农历安排与农历纪念日写出多少年（1～%1）：").arg(kMostIcsYears), title,
                       false, QString::number(kDefaultIcsYears), this);
    if (!years)
        return;
    const auto count = plainInteger(years->toStdString());
    // Text that plainInteger cannot read, or a count outside 1..kMostIcsYears such as "0" or
    // "101", is refused.
    if (!count || *count < 1 || *count > kMostIcsYears)
        return m_ctx.ui.warn(QStringLiteral("请输入正确的年数！"), QStringLiteral("错误"), this);
    QString file = *path;
    // The extension test ignores case: "plan.ICS" is kept, "plan" becomes "plan.ics".
    if (!file.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive))
        file += QStringLiteral(".ics");
    const bool written =
        writeCalendarIcs(file.toStdString(), m_rules.rows(), m_ctx.settings.marks.anniversaries,
                         {today(), static_cast<int>(*count), std::time(nullptr)});
    if (written)
        m_ctx.ui.info(QStringLiteral("导出成功！"), title, this);
    else
        m_ctx.ui.warn(QStringLiteral("导出失败！"), title, this);
}

void ScheduleWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    hide(); // no longer counted among the open module windows
    emit closing();
    // relockIfIdle runs after the window is hidden and closing has been emitted.
    m_ctx.services.relockIfIdle(this);
}

// A press on empty space clears the selection and resets the editor, but returns false so the list
// still handles the press. A double-click on an enabled music edit clears it and is consumed; a
// disabled one keeps its path.
bool ScheduleWindow::eventFilter(QObject* watched, QEvent* event) {
    // A click where there is no row resets the editor.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_list->itemAt(mouse->position().toPoint())) {
            m_list->clearSelection();
            m_list->setCurrentItem(nullptr);
            resetEditor();
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (ReminderRow& row : m_reminders) {
            if (watched == row.music && row.music->isEnabled()) {
                row.music->clear();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace bramblet
