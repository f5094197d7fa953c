/*
 * Shows the anniversaries as a five-column list beside a form of boxes and four buttons. Each
 * button or menu action becomes a call on the Anniversaries rules object, which owns the rows and
 * edits ctx.settings.marks directly. After a rule succeeds, the window mirrors it on the list item
 * at the returned index, emits marksChanged and reports success; a refusal moves focus to the
 * field it names. List items stay at the same indices as the rules' rows, and selecting a row
 * copies it into the boxes. Enter and the arrow keys step through the boxes in m_flow order.
 */
#include "modules/anniversaries/AnniversaryWindow.h"
#include "ui/QtText.h"

#include "host/AppContext.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bramblet {
namespace {

// Each item keeps its record ID under this role on column 0.
constexpr int kIdRole = Qt::UserRole;
// The name column narrows once the list needs its scroll bar.
constexpr int kNameColumn = 4;
constexpr int kWideName = 105;
constexpr int kNarrowName = 85;
// With 8 rows the name column is 105 wide; from 9 rows on it is 85, and the 20 pixels go to the
// scroll bar.
constexpr int kRowsWithoutScrollBar = 9;

// Builds a named line edit. A null pattern means no validator, and a width of 0 leaves the width
// free. The validator is parented to the edit, so it goes with it.
QLineEdit* box(QWidget* parent, const char* name, const char* pattern, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    if (pattern)
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QString::fromUtf8(pattern)), edit));
    if (width > 0)
        edit->setFixedWidth(width);
    return edit;
}

} // namespace

// The rules object works on ctx.settings.marks itself, so its add, change and delete have already
// updated the shared mark lists before marksChanged is emitted. WA_DeleteOnClose makes closing
// destroy the window.
AnniversaryWindow::AnniversaryWindow(AppContext& ctx, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_rules(ctx.db, ctx.settings.marks) {
    setObjectName(QStringLiteral("添加纪念日"));
    setWindowTitle(QStringLiteral("添加纪念日"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("纪念日超级列表框"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("历法"), QStringLiteral("起始年"), QStringLiteral("月"),
                             QStringLiteral("日"), QStringLiteral("纪念日名称")});
    m_list->header()->setStretchLastSection(false);
    const int widths[] = {42, 52, 30, 30};
    for (int i = 0; i < 4; ++i)
        m_list->setColumnWidth(i, widths[i]);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport filter lets a click on empty space clear the selection and the boxes (see
    // eventFilter).
    m_list->viewport()->installEventFilter(this);

    m_calendar = new QComboBox(this);
    m_calendar->setObjectName(QStringLiteral("纪念日组合框"));
    m_calendar->addItems({QStringLiteral("公历"), QStringLiteral("农历")});
    m_calendar->setCurrentIndex(-1);
    // The validators limit typing to an optional minus and up to five digits for the year, and to
    // two digits for month and day. Range and emptiness are left to the rules, so "99999" can be
    // typed but is refused on Add.
    m_startYear = box(this, "纪念日起始日期编辑框", "-?[0-9]{0,5}", 56);
    m_month = box(this, "纪念日参数1编辑框", "[0-9]{0,2}", 32);
    m_day = box(this, "纪念日参数2编辑框", "[0-9]{0,2}", 32);
    m_name = box(this, "纪念日名称编辑框", nullptr, 0);
    m_name->setMaxLength(255);

    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    m_add = button("添加", "添加按钮");
    m_add->setAutoDefault(true);
    QPushButton* change = button("修改", "修改按钮");
    QPushButton* remove = button("删除", "删除按钮");
    QPushButton* clear = button("清空", "清空按钮");

    auto* fields = new QFormLayout;
    fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const std::pair<const char*, QWidget*> rows[] = {{"历法：", m_calendar},
                                                     {"起始年：", m_startYear},
                                                     {"月：", m_month},
                                                     {"日：", m_day},
                                                     {"名称：", m_name}};
    for (const auto& [label, widget] : rows)
        fields->addRow(QString::fromUtf8(label), widget);
    m_name->setMinimumWidth(170);
    auto* buttons = new QGridLayout;
    buttons->addWidget(m_add, 0, 0);
    buttons->addWidget(change, 0, 1);
    buttons->addWidget(remove, 1, 0);
    buttons->addWidget(clear, 1, 1);
    auto* side = new QVBoxLayout;
    side->addLayout(fields);
    side->addLayout(buttons);
    side->addStretch(1);
    auto* hint = new QLabel(QStringLiteral("提示:纪念日的提醒内容与方式可在日程安排窗口中添加"), this);
    hint->setWordWrap(true);
    side->addWidget(hint);

    // Wide enough for the five columns; the name column gives way to the scroll bar.
    m_list->setFixedWidth(42 + 52 + 30 + 30 + kWideName + 2 * m_list->frameWidth() + 2);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(side, 1);
    // A fixed layout keeps its size: maximised, its buttons would stretch across the screen.
    setFixedSize(QSize(540, 300).expandedTo(minimumSizeHint()));

    m_menu = new QMenu(QStringLiteral("菜单"), this);
    m_menu->setObjectName(QStringLiteral("菜单"));
    QAction* menuDelete = m_menu->addAction(QStringLiteral("删除(&D)"));
    menuDelete->setObjectName(QStringLiteral("删除"));
    QAction* menuClear = m_menu->addAction(QStringLiteral("清空(&Q)"));
    menuClear->setObjectName(QStringLiteral("清空"));

    // m_flow is the order that Enter and the arrow keys step through in eventFilter, and the tab
    // order below matches it.
    m_flow = {m_calendar, m_startYear, m_month, m_day, m_name, m_add};
    for (QWidget* w : m_flow)
        w->installEventFilter(this);
    setTabOrder(m_calendar, m_startYear);
    setTabOrder(m_startYear, m_month);
    setTabOrder(m_month, m_day);
    setTabOrder(m_day, m_name);
    setTabOrder(m_name, m_add);

    connect(m_add, &QPushButton::clicked, this, &AnniversaryWindow::addAnniversary);
    connect(change, &QPushButton::clicked, this, &AnniversaryWindow::changeAnniversary);
    connect(remove, &QPushButton::clicked, this, &AnniversaryWindow::deleteAnniversary);
    connect(clear, &QPushButton::clicked, this, &AnniversaryWindow::clearAnniversaries);
    connect(menuDelete, &QAction::triggered, this, &AnniversaryWindow::deleteAnniversary);
    connect(menuClear, &QAction::triggered, this, &AnniversaryWindow::clearAnniversaries);
    // Choosing a calendar in the combo moves straight on to the start year.
    connect(m_calendar, &QComboBox::activated, this, [this] { m_startYear->setFocus(); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &AnniversaryWindow::rowChosen);
    // The menu pops up only over a row, and that row is made current first, so its Delete acts on
    // the row that was clicked.
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = m_list->itemAt(pos)) {
            m_list->setCurrentItem(item);
            m_menu->popup(m_list->viewport()->mapToGlobal(pos));
        }
    });

    fillList();
    // After a restore the list shows the restored file.
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, &AnniversaryWindow::reload);
}

// After a restore the rows are read again and the boxes emptied, so nothing typed against the old
// file remains.
void AnniversaryWindow::reload() {
    fillList();
    clearBoxes();
}

// Reloads the rules' rows and builds one item per row in the same order, so item i stands for
// rules row i.
void AnniversaryWindow::fillList() {
    m_rules.load();
    m_list->clear();
    for (size_t i = 0; i < m_rules.rows().size(); ++i) {
        m_list->addTopLevelItem(new QTreeWidgetItem);
        setRowTexts(static_cast<int>(i), m_rules.rows()[i]);
    }
    setNameColumnWidth();
}

// Sets all five columns from the entry and stores its ID. The item at `row` must already exist.
void AnniversaryWindow::setRowTexts(int row, const AnniversaryEntry& entry) {
    QTreeWidgetItem* item = m_list->topLevelItem(row);
    item->setText(0, QString::fromUtf8(calendarName(entry.mode)));
    item->setText(1, qs(entry.startYear));
    item->setText(2, qs(entry.month));
    item->setText(3, qs(entry.day));
    item->setText(4, qs(entry.name));
    item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(entry.id));
}

void AnniversaryWindow::setNameColumnWidth() {
    m_list->setColumnWidth(kNameColumn,
                           m_list->topLevelItemCount() < kRowsWithoutScrollBar ? kWideName : kNarrowName);
}

// The index of the first selected item, or -1 when nothing is selected.
int AnniversaryWindow::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.front());
}

// Copies the selected row into the boxes: mode 1 selects 公历 (index 0) and anything else selects
// 农历. Losing the selection leaves the boxes as they are.
void AnniversaryWindow::rowChosen() {
    const int row = selectedRow();
    if (row < 0)
        return;
    const AnniversaryEntry& entry = m_rules.rows()[static_cast<size_t>(row)];
    m_calendar->setCurrentIndex(entry.mode == 1 ? 0 : 1);
    m_startYear->setText(qs(entry.startYear));
    m_month->setText(qs(entry.month));
    m_day->setText(qs(entry.day));
    m_name->setText(qs(entry.name));
}

// Index -1 leaves the combo with no calendar, which Add refuses with 请选择历法.
void AnniversaryWindow::clearBoxes() {
    m_calendar->setCurrentIndex(-1);
    for (QLineEdit* edit : {m_startYear, m_month, m_day, m_name})
        edit->clear();
}

AnniversaryInput AnniversaryWindow::input() const {
    return {m_calendar->currentIndex(), m_startYear->text().toStdString(), m_month->text().toStdString(),
            m_day->text().toStdString(), m_name->text().toStdString()};
}

QWidget* AnniversaryWindow::fieldWidget(AnniversaryField field) const {
    switch (field) {
    case AnniversaryField::Calendar:
        return m_calendar;
    case AnniversaryField::StartYear:
        return m_startYear;
    case AnniversaryField::Month:
        return m_month;
    case AnniversaryField::Day:
        return m_day;
    case AnniversaryField::Name:
        return m_name;
    case AnniversaryField::List:
        return m_list;
    }
    return nullptr;
}

// Shows the refusal through the Ui port, then focuses the named field if there is one. A refusal
// without a field leaves focus where it was.
void AnniversaryWindow::refuse(const AnniversaryRefusal& refusal) {
    tell(m_ctx.ui, refusal, this);
    if (refusal.focus)
        fieldWidget(*refusal.focus)->setFocus();
}

// The rules append, so result.row is the last index, and the item appended here lands at that same
// index. Making it current fires itemSelectionChanged, which copies the same values back into the
// boxes. The list stays unsorted until it is refilled.
void AnniversaryWindow::addAnniversary() {
    const Anniversaries::Result result = m_rules.add(input());
    if (result.refusal)
        return refuse(*result.refusal);
    if (result.failed)
        return m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
    m_list->addTopLevelItem(new QTreeWidgetItem);
    setRowTexts(result.row, m_rules.rows()[static_cast<size_t>(result.row)]);
    QTreeWidgetItem* item = m_list->topLevelItem(result.row);
    m_list->setCurrentItem(item);
    m_list->setFocus();
    setNameColumnWidth();
    m_list->scrollToItem(item);
    emit m_ctx.events.marksChanged(MarkKind::Anniversaries);
    m_ctx.ui.info(QStringLiteral("添加成功！"), {}, this);
}

// With no selection the rules return a refusal, so nothing is written. The item keeps its place;
// only its texts change.
void AnniversaryWindow::changeAnniversary() {
    const Anniversaries::Result result = m_rules.change(selectedRow(), input());
    if (result.refusal)
        return refuse(*result.refusal);
    if (result.failed)
        return m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
    setRowTexts(result.row, m_rules.rows()[static_cast<size_t>(result.row)]);
    m_list->setFocus();
    emit m_ctx.events.marksChanged(MarkKind::Anniversaries);
    m_ctx.ui.info(QStringLiteral("修改成功！"), {}, this);
}

// Three cases are handled in order: an empty list, no selection, then a confirmation. The row is
// read again after the question, and the item taken out matches the row the rules erased. Focus
// returns to the list whichever case ran.
void AnniversaryWindow::deleteAnniversary() {
    const QString error = QString::fromUtf8(kErrorTitle);
    if (m_list->topLevelItemCount() == 0) {
        m_ctx.ui.warn(QStringLiteral("没有记录！"), error, this);
    } else if (selectedRow() < 0) {
        m_ctx.ui.warn(QStringLiteral("请选择要删除的日期"), error, this);
    } else if (m_ctx.ui.ask(QStringLiteral("你真的要删除当前纪念日吗？"), QStringLiteral("删除"),
                            MsgIcon::Warning, this)) {
        const int row = selectedRow();
        if (!m_rules.remove(row)) {
            m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), error, this);
        } else {
            delete m_list->takeTopLevelItem(row);
            m_list->clearSelection();
            clearBoxes();
            setNameColumnWidth();
            emit m_ctx.events.marksChanged(MarkKind::Anniversaries);
            m_ctx.ui.info(QStringLiteral("删除成功！"), {}, this);
        }
    }
    m_list->setFocus();
}

// Warns on an empty list and asks before clearing. The list and boxes are emptied only once the
// rules' delete has succeeded.
void AnniversaryWindow::clearAnniversaries() {
    if (m_list->topLevelItemCount() == 0)
        return m_ctx.ui.warn(QStringLiteral("没有记录！"), QString::fromUtf8(kErrorTitle), this);
    if (!m_ctx.ui.ask(QStringLiteral("你真的要清空所有纪念日吗？"), QStringLiteral("删除"), MsgIcon::Warning,
                      this))
        return;
    if (!m_rules.clear())
        return m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
    m_list->clear();
    clearBoxes();
    setNameColumnWidth();
    emit m_ctx.events.marksChanged(MarkKind::Anniversaries);
    m_ctx.ui.info(QStringLiteral("清空成功！"), {}, this);
}

// Handles two sources: a press on the list's viewport, and key presses on the widgets of m_flow.
// Everything else goes to the base filter.
bool AnniversaryWindow::eventFilter(QObject* watched, QEvent* event) {
    // A click where there is no row clears the boxes.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_list->itemAt(mouse->position().toPoint())) {
            m_list->clearSelection();
            m_list->setCurrentItem(nullptr);
            clearBoxes();
        }
        // Returning false lets the list handle the press as usual, so a click on a row still
        // selects it.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int at = static_cast<int>(m_flow.indexOf(static_cast<QWidget*>(watched)));
    if (at < 0)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The arrows move between boxes only from the ends of a box's text, so that they still
    // move the caret inside it.
    const bool right = key->key() == Qt::Key_Right && edit && edit->cursorPosition() == edit->text().size();
    // Right needs a line edit with the caret at the end, so the combo never moves on with Right.
    // Left works from caret position 0 or from a widget without text, except the combo, which
    // keeps Left for itself. For example, Right after "12" in the month box goes to the day box.
    const bool left =
        key->key() == Qt::Key_Left && (!edit || edit->cursorPosition() == 0) && watched != m_calendar;
    // On the Add button, Enter adds and Left goes back to the name box; other keys are not taken.
    if (watched == m_add) {
        if (enter) {
            addAnniversary();
            return true;
        }
        if (key->key() == Qt::Key_Left) {
            m_name->setFocus();
            return true;
        }
        return false;
    }
    // Enter or Right moves to the next widget. From the name box that is the Add button, where a
    // second Enter adds.
    if ((enter || right) && at + 1 < m_flow.size()) {
        m_flow[at + 1]->setFocus();
        return true;
    }
    if (left && at > 0) {
        m_flow[at - 1]->setFocus();
        return true;
    }
    return false;
}

// relockIfIdle is told which window is closing, so the panel can lock again when no other personal
// window is open.
void AnniversaryWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    hide(); // no longer counted among the open module windows
    m_ctx.services.relockIfIdle(this);
}

} // namespace bramblet
