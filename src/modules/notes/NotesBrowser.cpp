/*
 * The daily notes browser: a search field, two tabs (a year/month/day tree loaded lazily and a
 * list of search results), and read-only date and content boxes showing the selected note. Tree
 * items carry their number and level in item data; a year or month that has not been expanded
 * holds a single placeholder child "." that loadChildren replaces with rows read from DailyNotes.
 * Commands run from the menu, the toolbar and both context menus; each one writes through
 * DailyNotes, updates the views it touched, then emits marksChanged. followStore handles that
 * event from any source and reconciles the loaded parts of the tree and the search list with the
 * table. m_shown records the note in the boxes, and modifyNote and NoteEditor read it.
 */
#include "modules/notes/NotesBrowser.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "data/Clock.h"
#include "host/AppContext.h"
#include "modules/notes/NoteEditor.h"
#include "ui/DateEdit.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace bramblet {
namespace {

// Tree items keep their number (year, month or day) under kValueRole and their NoteLevel under
// kLevelRole; search rows keep the DayValue under kValueRole.
constexpr int kValueRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
// Search rows keep their note's stored day beside the DayValue.
constexpr int kYearRole = Qt::UserRole + 1;
constexpr int kMonthRole = Qt::UserRole + 2;
constexpr int kDayRole = Qt::UserRole + 3;

// Text of the placeholder child that marks a year or month whose children have not been loaded
// yet.
const QString kPlaceholder = QStringLiteral(".");
// The search list's one column: full width, or narrower once a scroll bar is needed.
constexpr int kWideColumn = 130;
constexpr int kNarrowColumn = 113;

// For example, (Month, 5) gives "5月".
QString levelText(NoteLevel level, int value) {
    const char* unit = level == NoteLevel::Year ? "年" : level == NoteLevel::Month ? "月" : "日";
    return QString::number(value) + QString::fromUtf8(unit);
}

QString levelIcon(NoteLevel level) {
    return artwork::treeIconPath(level == NoteLevel::Year    ? QStringLiteral("year")
                                 : level == NoteLevel::Month ? QStringLiteral("month")
                                                             : QStringLiteral("day"));
}

// Valid only for tree items, which are the only items that store a level.
NoteLevel levelOf(const QTreeWidgetItem* item) {
    return static_cast<NoteLevel>(item->data(0, kLevelRole).toInt());
}

int valueOf(const QTreeWidgetItem* item) {
    return item->data(0, kValueRole).toInt();
}

// A loaded item never holds an item with this text, so the first child alone decides.
bool hasPlaceholder(const QTreeWidgetItem* item) {
    return item->childCount() > 0 && item->child(0)->text(0) == kPlaceholder;
}

// Reads back what setRow stored, so a row still knows its stored day after the note is gone.
NoteRow rowOf(const QTreeWidgetItem* item) {
    return {item->data(0, kValueRole).toLongLong(),
            {item->data(0, kYearRole).toInt(), item->data(0, kMonthRole).toInt(),
             item->data(0, kDayRole).toInt()}};
}

// The text shown is the formatted date; the DayValue and the stored year, month and day go into
// item data for later lookups.
void setRow(QTreeWidgetItem* item, const NoteRow& row) {
    item->setText(0, searchRowText(row.date));
    item->setData(0, kValueRole, QVariant::fromValue<qlonglong>(row.dayValue));
    item->setData(0, kYearRole, row.date.year);
    item->setData(0, kMonthRole, row.date.month);
    item->setData(0, kDayRole, row.date.day);
}

// Removes an item from a view; when the selection is on it (or below it) nothing stays
// highlighted, rather than the view passing the highlight to a neighbour the boxes do not show.
void dropItem(QTreeWidget* view, QTreeWidgetItem* item) {
    const auto within = [item](QTreeWidgetItem* at) {
        for (; at; at = at->parent()) {
            if (at == item)
                return true;
        }
        return false;
    };
    const QList<QTreeWidgetItem*> selected = view->selectedItems();
    // Both the current item and any selected item are checked, because either can lie inside the
    // subtree being deleted.
    if (within(view->currentItem()) || std::any_of(selected.begin(), selected.end(), within)) {
        view->clearSelection();
        view->setCurrentItem(nullptr);
    }
    delete item;
}

// A month scope 2023-5 holds 2023-5-17 but not 2023-6-17 or 2022-5-17; the day is compared only at
// Day level.
bool inScope(const NoteDate& date, const NoteScope& scope) {
    if (date.year != scope.date.year)
        return false;
    if (scope.level == NoteLevel::Year)
        return true;
    if (date.month != scope.date.month)
        return false;
    return scope.level == NoteLevel::Month || date.day == scope.date.day;
}

} // namespace

// One formatting for search rows and the date box, so a row and the note it shows read alike.
QString searchRowText(const NoteDate& date) {
    return formatDateText(date.year, date.month, date.day);
}

NotesBrowser::NotesBrowser(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_notes(ctx.db, ctx.settings.marks) {
    setObjectName(QStringLiteral("每日记事"));
    setWindowTitle(QStringLiteral("每日记事"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    buildActions();

    // The date box gets today before selectToday, which reads its year, month and day to find
    // today's item.
    const LocalDateTime now = clock().now();
    m_dateBox->setDate(now.year, now.month, now.day);
    fillYears();
    selectToday();
    // After a restore the window shows the restored file; after a change made anywhere (here,
    // in an editor, from the calendar) it shows what is stored.
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, &NotesBrowser::reload);
    connect(&m_ctx.events, &HostEvents::marksChanged, this, [this](MarkKind kind) {
        if (kind == MarkKind::Notes)
            followStore();
    });
}

void NotesBrowser::buildWindow() {
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);

    auto* left = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    m_searchBox = new QLineEdit(central);
    m_searchBox->setObjectName(QStringLiteral("编辑框1"));
    auto* searchButton = new QPushButton(QStringLiteral("搜索"), central);
    searchButton->setObjectName(QStringLiteral("搜索"));
    searchRow->addWidget(m_searchBox, 1);
    searchRow->addWidget(searchButton);
    left->addLayout(searchRow);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("选择夹1"));
    m_tree = new QTreeWidget(m_tabs);
    m_tree->setObjectName(QStringLiteral("记事树型框"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list = new QTreeWidget(m_tabs);
    m_list->setObjectName(QStringLiteral("记事超级列表框"));
    m_list->setHeaderHidden(true);
    m_list->header()->setStretchLastSection(false);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setColumnWidth(0, kWideColumn);
    // The search list is a header-less one-column tree so its rows can be styled and measured like
    // the tree.
    m_list->setFont(dateCellFont(m_list->font()));
    m_tabs->addTab(m_tree, QStringLiteral("全部记事"));
    m_tabs->addTab(m_list, QStringLiteral("搜索结果"));
    // The tab width fits the wide list column plus a margin.
    m_tabs->setFixedWidth(kWideColumn + 42);
    left->addWidget(m_tabs, 1);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("日期："), central));
    m_dateBox = new DateEdit(central);
    m_dateBox->setObjectName(QStringLiteral("日期框编辑框"));
    m_dateBox->setReadOnly(true);
    m_dateBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    dateRow->addWidget(m_dateBox);
    dateRow->addStretch(1);
    right->addLayout(dateRow);
    m_content = new QPlainTextEdit(central);
    m_content->setObjectName(QStringLiteral("编辑框4"));
    m_content->setReadOnly(true);
    right->addWidget(m_content, 1);
    columns->addLayout(right, 1);
    setCentralWidget(central);
    resize(560, 420);

    connect(searchButton, &QPushButton::clicked, this, &NotesBrowser::search);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &NotesBrowser::search);
    connect(m_tree, &QTreeWidget::itemExpanded, this, &NotesBrowser::loadChildren);
    // Each view refreshes the boxes only while its tab is current, so changes in the hidden view,
    // such as clearing or pruning, never replace what is shown.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!onSearchTab())
            showTreeSelection();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (onSearchTab())
            showListSelection();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &NotesBrowser::tabChanged);
}

void NotesBrowser::buildActions() {
    // Builds one command action with its text, object name and toolbar icon, and connects it to
    // the given handler.
    auto action = [this](const char* text, const char* name, const QString& icon, std::function<void()> run) {
        auto* a = new QAction(qs(text), this);
        a->setObjectName(qs(name));
        a->setIcon(artwork::icon(artwork::toolbarIconPath(icon)));
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    m_add = action("添加记事(&C)", "添加记事", QStringLiteral("add"), [this] { addNote(); });
    m_modify = action("修改记事(&M)", "修改记事", QStringLiteral("modify"), [this] { modifyNote(); });
    m_delete = action("删除记事(&D)", "删除记事", QStringLiteral("delete"), [this] { deleteNotes(); });
    m_clear = action("清空记事(&Q)", "清空记事", QStringLiteral("clear"), [this] { clearSearchList(); });
    m_import =
        action("从文本文件导入(&T)", "从文本文件导入", QStringLiteral("import"), [this] { importFolder(); });
    m_export = action("选定日期导出到文本文件(&O)", "选定日期导出到文本文件", QStringLiteral("export"),
                      [this] { exportSelection(); });

    m_menu = menuBar()->addMenu(QStringLiteral("记事管理"));
    m_menu->setObjectName(QStringLiteral("记事管理"));
    m_menu->addAction(m_add);
    m_menu->addAction(m_modify);
    m_menu->addAction(m_delete);
    m_menu->addAction(m_clear);
    QMenu* transfer = m_menu->addMenu(QStringLiteral("导入导出(&T)"));
    transfer->setObjectName(QStringLiteral("导入导出"));
    transfer->addAction(m_import);
    transfer->addAction(m_export);

    // Buttons 2 to 5 run the first four commands; button 1 opens the import and export menu.
    QToolBar* bar = addToolBar(QStringLiteral("工具条1"));
    bar->setObjectName(QStringLiteral("工具条1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    auto* transferButton = new QToolButton(bar);
    transferButton->setObjectName(QStringLiteral("工具条1按钮1"));
    transferButton->setText(QStringLiteral("导入导出"));
    transferButton->setIcon(artwork::icon(artwork::toolbarIconPath(QStringLiteral("import"))));
    transferButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    transferButton->setPopupMode(QToolButton::InstantPopup);
    transferButton->setMenu(transfer);
    bar->addWidget(transferButton);
    bar->addSeparator();
    const std::pair<QAction*, const char*> buttons[] = {
        {m_add, "添加"}, {m_modify, "修改"}, {m_delete, "删除"}, {m_clear, "清空"}};
    int number = 2;
    for (const auto& [a, caption] : buttons) {
        auto* button = new QToolButton(bar);
        a->setIconText(qs(caption)); // the button's caption; the menu keeps the full text
        button->setDefaultAction(a);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setObjectName(QStringLiteral("工具条1按钮%1").arg(number++));
        // A tool button is shown through the action returned here, so the clear button follows
        // m_clear's visibility only through this holder.
        QAction* holder = bar->addWidget(button);
        if (a == m_clear)
            connect(m_clear, &QAction::changed, holder,
                    [holder, this] { holder->setVisible(m_clear->isVisible()); });
    }
    // Hidden from the start; updateClearVisibility shows it only on the search tab when the list
    // has rows.
    m_clear->setVisible(false);

    auto popup = [this](QTreeWidget* view) {
        connect(view, &QTreeWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
            // The right-clicked item becomes current before the menu opens, so the commands act on
            // it; a click on empty space opens no menu.
            if (QTreeWidgetItem* item = view->itemAt(pos)) {
                view->setCurrentItem(item);
                m_menu->popup(view->viewport()->mapToGlobal(pos));
            }
        });
    };
    popup(m_tree);
    popup(m_list);
}

// ---- The tree -------------------------------------------------------------------------

QTreeWidgetItem* NotesBrowser::makeItem(NoteLevel level, int value, bool withPlaceholder) {
    // Years and months get a placeholder child so they show an expand arrow before their children
    // are read; days never get one.
    auto* item = new QTreeWidgetItem({levelText(level, value)});
    item->setData(0, kValueRole, value);
    item->setData(0, kLevelRole, static_cast<int>(level));
    item->setIcon(0, artwork::icon(levelIcon(level)));
    if (withPlaceholder)
        item->addChild(new QTreeWidgetItem({kPlaceholder}));
    return item;
}

void NotesBrowser::fillYears() {
    QList<QTreeWidgetItem*> items;
    // Only years are read here; months and days are read when a year or month is first expanded.
    for (const int year : m_notes.years())
        items << makeItem(NoteLevel::Year, year, true);
    m_tree->addTopLevelItems(items);
}

void NotesBrowser::rebuildTree() {
    m_tree->clear();
    fillYears();
}

void NotesBrowser::reload() {
    // Reload clears the list and the boxes as well, because their rows may refer to notes that no
    // longer exist.
    rebuildTree();
    m_list->clear();
    emptyBoxes();
    updateClearVisibility();
}

void NotesBrowser::followStore() {
    // The tree, as far as it is loaded: gone years, months and days leave, new ones come in;
    // what is expanded, selected and scrolled to stays.
    reconcileLevel(nullptr, m_notes.years());
    // Years and months that still hold the placeholder are skipped; their children will be read
    // fresh when they are expanded.
    for (int y = 0; y < m_tree->topLevelItemCount(); ++y) {
        QTreeWidgetItem* year = m_tree->topLevelItem(y);
        if (hasPlaceholder(year))
            continue;
        reconcileLevel(year, m_notes.months(valueOf(year)));
        for (int m = 0; m < year->childCount(); ++m) {
            QTreeWidgetItem* month = year->child(m);
            if (!hasPlaceholder(month))
                reconcileLevel(month, m_notes.days(valueOf(year), valueOf(month)));
        }
    }
    // The search list keeps its rows whose notes still exist, on their stored days.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const NoteRow row = rowOf(item);
        if (const auto note = m_notes.noteOf(row.dayValue)) {
            // A note moved elsewhere under the same DayValue (for example the year 0 of a calendar
            // save rewritten as -1) keeps its row, which now shows the stored date.
            if (note->date != row.date)
                setRow(item, {row.dayValue, note->date});
        } else {
            dropItem(m_list, item);
        }
    }
    updateClearVisibility();
    applyColumnWidthRule();
    // Refreshes whichever view is visible, since the note it shows may have been changed or
    // deleted.
    if (onSearchTab())
        showListSelection();
    else
        showTreeSelection();
}

void NotesBrowser::reconcileLevel(QTreeWidgetItem* parent, const std::vector<int>& stored) {
    // The children are one level below their parent; a null parent stands for the top level of
    // years.
    const NoteLevel level =
        parent ? static_cast<NoteLevel>(static_cast<int>(levelOf(parent)) + 1) : NoteLevel::Year;
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    // First drops stored-order items whose value is gone, walking backwards over the deletions and
    // sparing the placeholder, then inserts each missing value in its sorted place.
    for (int i = count - 1; i >= 0; --i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : m_tree->topLevelItem(i);
        if (item->text(0) != kPlaceholder &&
            std::find(stored.begin(), stored.end(), valueOf(item)) == stored.end())
            dropItem(m_tree, item);
    }
    for (const int value : stored) {
        if (!(parent ? childWithValue(parent, value) : findYear(value)))
            insertSorted(parent, level, value);
    }
}

void NotesBrowser::loadChildren(QTreeWidgetItem* item) {
    if (!hasPlaceholder(item))
        return;
    // The placeholder goes before the real children are added, so a loaded item never keeps it.
    delete item->takeChild(0);
    const NoteScope scope = scopeOf(item);
    QList<QTreeWidgetItem*> children;
    if (scope.level == NoteLevel::Year) {
        for (const int month : m_notes.months(scope.date.year))
            children << makeItem(NoteLevel::Month, month, true);
    } else if (scope.level == NoteLevel::Month) {
        for (const int day : m_notes.days(scope.date.year, scope.date.month))
            children << makeItem(NoteLevel::Day, day, false);
    }
    // Connected to itemExpanded and also called through ensureLoaded, so a level is read from the
    // store only once.
    item->addChildren(children);
}

void NotesBrowser::ensureLoaded(QTreeWidgetItem* item) {
    if (hasPlaceholder(item))
        loadChildren(item);
}

// Linear search of the top level; returns null when the year has no item.
QTreeWidgetItem* NotesBrowser::findYear(int year) const {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (valueOf(m_tree->topLevelItem(i)) == year)
            return m_tree->topLevelItem(i);
    }
    return nullptr;
}

QTreeWidgetItem* NotesBrowser::childWithValue(QTreeWidgetItem* parent, int value) {
    for (int i = 0; i < parent->childCount(); ++i) {
        // The placeholder is skipped because it carries no value.
        if (parent->child(i)->text(0) != kPlaceholder && valueOf(parent->child(i)) == value)
            return parent->child(i);
    }
    return nullptr;
}

QTreeWidgetItem* NotesBrowser::insertSorted(QTreeWidgetItem* parent, NoteLevel level, int value) {
    QTreeWidgetItem* item = makeItem(level, value, level != NoteLevel::Day);
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    // Finds the first sibling not below the value: with children 3, 7, 12 and value 9, at becomes
    // 2 and the new item goes before 12.
    int at = 0;
    while (at < count && valueOf(parent ? parent->child(at) : m_tree->topLevelItem(at)) < value)
        ++at;
    if (parent)
        parent->insertChild(at, item);
    else
        m_tree->insertTopLevelItem(at, item);
    return item;
}

NoteScope NotesBrowser::scopeOf(const QTreeWidgetItem* item) const {
    NoteScope scope;
    scope.level = levelOf(item);
    switch (scope.level) {
    case NoteLevel::Day:
        // A day item's parent is its month and its grandparent its year; unused fields of the
        // scope stay 0.
        scope.date = {valueOf(item->parent()->parent()), valueOf(item->parent()), valueOf(item)};
        break;
    case NoteLevel::Month:
        scope.date = {valueOf(item->parent()), valueOf(item), 0};
        break;
    case NoteLevel::Year:
        scope.date = {valueOf(item), 0, 0};
        break;
    }
    return scope;
}

void NotesBrowser::selectToday() {
    // Expanding loads the children; collapsing again leaves only the day's branch open.
    QTreeWidgetItem* year = findYear(m_dateBox->year());
    // Stops quietly at the first missing level, so when today has no note nothing is selected.
    if (!year)
        return;
    ensureLoaded(year);
    QTreeWidgetItem* month = childWithValue(year, m_dateBox->month());
    if (!month)
        return;
    ensureLoaded(month);
    QTreeWidgetItem* day = childWithValue(month, m_dateBox->day());
    if (!day)
        return;
    m_tree->expandItem(month);
    m_tree->scrollToItem(day);
    m_tree->setCurrentItem(day);
}

void NotesBrowser::addDayToTree(const NoteDate& date) {
    QTreeWidgetItem* year = findYear(date.year);
    if (!year)
        year = insertSorted(nullptr, NoteLevel::Year, date.year);
    // When called after the store already has the day, loading a fresh year or month reads it, and
    // the insertions below are then skipped.
    ensureLoaded(year);
    QTreeWidgetItem* month = childWithValue(year, date.month);
    if (!month)
        month = insertSorted(year, NoteLevel::Month, date.month);
    ensureLoaded(month);
    QTreeWidgetItem* day = childWithValue(month, date.day);
    if (!day)
        day = insertSorted(month, NoteLevel::Day, date.day);
    // The new day is shown and selected, which refreshes the boxes when the tree tab is current.
    m_tree->expandItem(month);
    m_tree->scrollToItem(day);
    m_tree->setCurrentItem(day);
}

void NotesBrowser::pruneUpwards(QTreeWidgetItem* month, QTreeWidgetItem* year, Prune prune) {
    // None keeps both ancestors; MonthOnly drops an empty month; Full also drops the year when
    // that leaves it empty.
    if (prune == Prune::None)
        return;
    // The year's child count is checked after the month is dropped, so deleting the last day of a
    // year's only month removes both.
    if (month && month->childCount() == 0) {
        dropItem(m_tree, month);
        month = nullptr;
    }
    if (prune == Prune::Full && year && year->childCount() == 0)
        dropItem(m_tree, year);
}

void NotesBrowser::removeDayFromTree(const NoteDate& date, Prune prune) {
    QTreeWidgetItem* year = findYear(date.year);
    if (!year)
        return;
    // Unloaded levels are read from the store first; when the store no longer holds the day it is
    // simply not found.
    ensureLoaded(year);
    QTreeWidgetItem* month = childWithValue(year, date.month);
    if (month) {
        ensureLoaded(month);
        if (QTreeWidgetItem* day = childWithValue(month, date.day))
            dropItem(m_tree, day);
    }
    pruneUpwards(month, year, prune);
}

// ---- Showing a note ---------------------------------------------------------------------

bool NotesBrowser::onSearchTab() const {
    // Every handler that must choose between the tree and the list asks this.
    return m_tabs->currentWidget() == m_list;
}

QString NotesBrowser::dateBoxText() const {
    return m_dateBox->dateText();
}

QString NotesBrowser::contentText() const {
    return m_content->toPlainText();
}

void NotesBrowser::setContentText(const QString& text) {
    m_content->setPlainText(text);
}

void NotesBrowser::showNote(const std::optional<NoteRow>& row, const QString& text) {
    // m_shown records what the boxes show; modifyNote refuses when it is empty and the editor
    // reads it as the note to change.
    m_shown = row;
    if (row)
        m_dateBox->setDateText(searchRowText(row->date));
    else
        m_dateBox->clearText();
    m_content->setPlainText(text);
}

void NotesBrowser::emptyBoxes() {
    showNote(std::nullopt, {});
}

void NotesBrowser::showTreeSelection() {
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // Only a selected day shows a note; a year, a month or no selection empties both boxes.
    if (selected.isEmpty() || levelOf(selected.front()) != NoteLevel::Day) {
        emptyBoxes();
        return;
    }
    const NoteScope scope = scopeOf(selected.front());
    if (const auto note = m_notes.noteOn(scope.date))
        showNote(NoteRow{note->dayValue, scope.date}, QString::fromStdString(note->text));
    else
        showNote(NoteRow{0, scope.date}, {});
}

void NotesBrowser::showListSelection() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        emptyBoxes();
        return;
    }
    const NoteRow row = rowOf(selected.front());
    // The note is read by DayValue, so a row shows the stored date and text even if its own date
    // is stale; a vanished note leaves the row's date and no text.
    if (const auto note = m_notes.noteOf(row.dayValue))
        showNote(NoteRow{row.dayValue, note->date}, QString::fromStdString(note->text));
    else
        showNote(row, {});
}

void NotesBrowser::tabChanged() {
    if (onSearchTab())
        showListSelection();
    else
        showTreeSelection();
    // The clear command belongs to the search list, so switching tabs also switches its
    // visibility.
    updateClearVisibility();
}

void NotesBrowser::updateClearVisibility() {
    m_clear->setVisible(onSearchTab() && m_list->topLevelItemCount() > 0);
}

// ---- The search list --------------------------------------------------------------------

int NotesBrowser::listPageRows() const {
    // Row height comes from the first row as drawn, or font height plus 4 when the list is empty
    // or not laid out yet.
    int rowHeight = m_list->fontMetrics().height() + 4;
    if (m_list->topLevelItemCount() > 0) {
        const int shown = m_list->visualItemRect(m_list->topLevelItem(0)).height();
        if (shown > 0)
            rowHeight = shown;
    }
    // At least 1, so an unmeasured viewport still gives a usable count; for example a 300-pixel
    // viewport with 20-pixel rows holds 15 rows.
    return std::max(1, m_list->viewport()->height() / rowHeight);
}

void NotesBrowser::applyColumnWidthRule() {
    // More rows than fit on a page means a vertical scroll bar: 16 rows in a 15-row page narrow
    // the column to 113, and 15 or fewer keep 130.
    const int width = m_list->topLevelItemCount() > listPageRows() ? kNarrowColumn : kWideColumn;
    if (m_list->columnWidth(0) != width)
        m_list->setColumnWidth(0, width);
}

void NotesBrowser::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The page height changes with the window, so the width rule is applied again.
    applyColumnWidthRule();
}

void NotesBrowser::addSearchRow(const NoteRow& row) {
    auto* item = new QTreeWidgetItem;
    setRow(item, row);
    m_list->addTopLevelItem(item);
}

void NotesBrowser::retargetSearchRow(std::int64_t previousDayValue, const NoteRow& moved) {
    QTreeWidgetItem* item = nullptr;
    // The selected row on the search tab is the one the editor was opened from; otherwise the
    // first row with the old DayValue is moved.
    if (onSearchTab() && !m_list->selectedItems().isEmpty())
        item = m_list->selectedItems().front();
    for (int i = 0; !item && i < m_list->topLevelItemCount(); ++i) {
        if (rowOf(m_list->topLevelItem(i)).dayValue == previousDayValue)
            item = m_list->topLevelItem(i);
    }
    if (item)
        setRow(item, moved);
}

void NotesBrowser::removeSearchRows(const NoteScope& scope) {
    // Backwards, since rows are deleted during the walk; rows are matched by their stored date.
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        if (inScope(rowOf(m_list->topLevelItem(i)).date, scope))
            dropItem(m_list, m_list->topLevelItem(i));
    }
}

void NotesBrowser::search() {
    // Spaces around the keyword are ignored; an empty keyword is refused and leaves the list as it
    // was.
    const QString keyword = m_searchBox->text().trimmed();
    if (keyword.isEmpty()) {
        m_ctx.ui.warn(QStringLiteral("请输入搜索关键词！"), qs(kErrorTitle), this);
        m_searchBox->setFocus();
        return;
    }
    m_list->clear();
    const std::vector<NoteRow> rows = m_notes.search(keyword.toStdString());
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const NoteRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        setRow(item, row);
        items << item;
    }
    m_list->addTopLevelItems(items);
    // Switching to the list tab runs tabChanged, which refreshes the boxes and the clear button.
    m_tabs->setCurrentWidget(m_list);
    // Measured once the list is on show: a list never shown before has no page height yet.
    applyColumnWidthRule();
    // The new list has no selection, so the boxes are emptied.
    emptyBoxes();
    updateClearVisibility();
}

// ---- Commands ---------------------------------------------------------------------------

NoteEditor* NotesBrowser::openEditor(NoteEditorMode mode) {
    // The browser is passed so the editor can update this tree and search list directly after a
    // save.
    auto* editor = new NoteEditor(m_ctx, mode, this);
    editor->showOver(this);
    return editor;
}

NoteEditor* NotesBrowser::addNote() {
    return openEditor(NoteEditorMode::Add);
}

NoteEditor* NotesBrowser::modifyNote() {
    // On the tree only a selected day counts; a selected year or month is refused like no
    // selection.
    const bool chosen = onSearchTab() ? !m_list->selectedItems().isEmpty()
                                      : !m_tree->selectedItems().isEmpty() &&
                                            levelOf(m_tree->selectedItems().front()) == NoteLevel::Day;
    if (!chosen || !m_shown) {
        m_ctx.ui.warn(QStringLiteral("请选择你要修改的记事！"), qs(kErrorTitle), this);
        return nullptr;
    }
    return openEditor(NoteEditorMode::Modify);
}

void NotesBrowser::afterDeletion(const char* message) {
    emptyBoxes();
    // The event makes every open browser, this one included, and the calendar reread the store.
    emit m_ctx.events.marksChanged(MarkKind::Notes);
    m_ctx.ui.info(qs(message), {}, this);
}

void NotesBrowser::deleteNotes() {
    const QString noRecord = QStringLiteral("没有记录！");
    const QString noSelection = QStringLiteral("请选择要删除的日期");
    const QString title = QStringLiteral("删除");
    if (onSearchTab()) {
        if (m_list->topLevelItemCount() == 0)
            return m_ctx.ui.warn(noRecord, qs(kErrorTitle), this);
        if (m_list->selectedItems().isEmpty())
            return m_ctx.ui.warn(noSelection, qs(kErrorTitle), this);
        if (!m_ctx.ui.ask(QStringLiteral("你真的要删除这个日期的记事吗？"), title, MsgIcon::Warning, this))
            return;
        QTreeWidgetItem* item = m_list->selectedItems().front();
        const NoteRow row = rowOf(item);
        // A failed delete leaves the tree and list untouched and shows the write error.
        if (!m_notes.removeDay(row.dayValue))
            return m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        // The row's stored date finds the day in the tree; a full prune drops the month and year
        // it leaves empty.
        removeDayFromTree(row.date, Prune::Full);
        dropItem(m_list, item);
        updateClearVisibility();
        applyColumnWidthRule();
        return afterDeletion("删除成功！");
    }

    if (m_tree->topLevelItemCount() == 0)
        return m_ctx.ui.warn(noRecord, qs(kErrorTitle), this);
    if (m_tree->selectedItems().isEmpty())
        return m_ctx.ui.warn(noSelection, qs(kErrorTitle), this);
    QTreeWidgetItem* item = m_tree->selectedItems().front();
    const NoteScope scope = scopeOf(item);
    QString question;
    switch (scope.level) {
    case NoteLevel::Year:
        question = QStringLiteral("你真的要删除%1年的所有记事吗？").arg(scope.date.year);
        break;
    case NoteLevel::Month:
        question =
            QStringLiteral("你真的要删除%1年%2月的所有记事吗？").arg(scope.date.year).arg(scope.date.month);
        break;
    case NoteLevel::Day:
        question = QStringLiteral("你真的要删除这个日期的记事吗？");
        break;
    }
    if (!m_ctx.ui.ask(question, title, MsgIcon::Warning, this))
        return;
    if (!m_notes.removeScope(scope))
        return m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
    removeSearchRows(scope);
    updateClearVisibility();
    applyColumnWidthRule();
    // The ancestors are taken before the item is deleted: a day prunes its month and year, a month
    // only its year, and a year has nothing above it.
    QTreeWidgetItem* month = scope.level == NoteLevel::Day ? item->parent() : nullptr;
    QTreeWidgetItem* year =
        scope.level == NoteLevel::Year ? nullptr : (month ? month->parent() : item->parent());
    dropItem(m_tree, item);
    pruneUpwards(month, year, Prune::Full);
    afterDeletion("删除成功！");
}

void NotesBrowser::clearSearchList() {
    const int rows = m_list->topLevelItemCount();
    if (rows == 0)
        return m_ctx.ui.warn(QStringLiteral("搜索列表中没有记录！"), qs(kErrorTitle), this);
    if (!m_ctx.ui.ask(QStringLiteral("你真的要清空搜索列表中的所有记事吗？"), QStringLiteral("删除"),
                      MsgIcon::Warning, this))
        return;
    std::vector<NoteRow> found;
    std::vector<std::int64_t> days;
    // Rows are collected before anything is deleted, because the list is cleared only after the
    // store write succeeds.
    for (int i = 0; i < rows; ++i) {
        found.push_back(rowOf(m_list->topLevelItem(i)));
        days.push_back(found.back().dayValue);
    }
    // Many rows: rebuilding the tree is cheaper than pruning it item by item.
    const bool many = rows > 10;
    if (!m_notes.removeDays(days, many))
        return m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
    if (many) {
        rebuildTree();
    } else {
        for (const NoteRow& row : found)
            removeDayFromTree(row.date, Prune::Full);
    }
    m_list->clear();
    // The empty list needs no scroll bar, so the column returns to full width.
    m_list->setColumnWidth(0, kWideColumn);
    updateClearVisibility();
    afterDeletion("清空记录成功！");
}

void NotesBrowser::importFolder() {
    const auto folder = m_ctx.ui.chooseFolder(QStringLiteral("请选择你导入文件的目录："), {}, this);
    if (!folder)
        return;
    // One message for the whole folder, not one per file.
    ImportSummary summary;
    // Each candidate file is imported on its own; a file that fails or is skipped does not stop
    // the rest.
    for (const std::string& file : DailyNotes::importCandidates(folder->toStdString())) {
        const NoteImport result = m_notes.importFile(file);
        summary.add(std::filesystem::path(file).filename().string(), result.outcome);
        if (result.outcome == ImportOutcome::Imported)
            addDayToTree(result.row.date);
    }
    // One marksChanged for the whole folder, and only when something was imported.
    if (summary.imported > 0)
        emit m_ctx.events.marksChanged(MarkKind::Notes);
    // Any failure gives a warning with the summary; otherwise the summary decides whether a list
    // is shown, and a single import gets a short confirmation.
    if (summary.failed > 0)
        m_ctx.ui.warn(QString::fromStdString(summary.text()), qs(kErrorTitle), this);
    else if (summary.needsSummary())
        m_ctx.ui.info(QString::fromStdString(summary.text()), {}, this);
    else if (summary.imported == 1)
        m_ctx.ui.info(QStringLiteral("导入成功！"), {}, this);
}

void NotesBrowser::exportSelection() {
    if (m_tree->topLevelItemCount() == 0)
        return m_ctx.ui.warn(QStringLiteral("没有记录！"), qs(kErrorTitle), this);
    if (m_tree->selectedItems().isEmpty())
        return m_ctx.ui.warn(QStringLiteral("请选择要导出的日期"), qs(kErrorTitle), this);
    // The export covers the selected year, month or day of the tree; the search list is never
    // exported.
    const NoteScope scope = scopeOf(m_tree->selectedItems().front());
    const auto folder = m_ctx.ui.chooseFolder(QStringLiteral("请选择你导出文本文件的目录："), {}, this);
    if (!folder)
        return;
    const ExportResult result = m_notes.exportScope(scope, folder->toStdString());
    // The export stops at the first file it cannot write; the message names that file and how many
    // files were written in full before it.
    if (!result.ok()) {
        m_ctx.ui.warn(QStringLiteral("导出失败！不能写入文件：\n%1\n已完整导出 %2 个文件。")
                          .arg(QString::fromStdString(result.failedFile))
                          .arg(result.written),
                      qs(kErrorTitle), this);
        return;
    }
    m_ctx.ui.info(QStringLiteral("导出完毕！"), {}, this);
}

void NotesBrowser::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    // Hidden first, so that the count of open module windows no longer includes this one.
    hide();
    m_ctx.services.relockIfIdle(this);
}

} // namespace bramblet
