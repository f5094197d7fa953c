/*
 * Builds the 记账设置 dialog from three pages: a tree with the income and expense names under two
 * header rows, and two flat lists, all filled from m_lists. Each command is reached both from a
 * button and from a context-menu action bound to the same function. Every row keeps its stored ID
 * and its last accepted name in item data roles, apart from the caption the in-place editor
 * changes. Any change made by code is wrapped in m_filling, so captionEdited ignores the
 * itemChanged signals it causes. After every successful write to the lists, the accounting window
 * is told through listsChanged.
 */
#include "modules/ledger/LedgerSettingsDialog.h"
#include "ui/QtText.h"

#include "host/AppContext.h"
#include "modules/ledger/AccountingWindow.h"
#include "modules/ledger/LedgerEntryDialog.h"
#include "modules/ledger/LedgerTexts.h"
#include "ui/Ui.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bramblet::ledger {
namespace {

// The ID role holds the row's stored key, used by remove, rename and exchange; the name role holds
// the name last written, which can differ from the caption while an edit is being checked.
constexpr int kIdRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// Right clicks raise customContextMenuRequested for contextMenu instead of a default menu; editing
// starts on double click or the edit key, or through renameSelected calling editItem.
QTreeWidget* makeView(const char* name, QWidget* parent) {
    auto* view = new QTreeWidget(parent);
    view->setObjectName(qs(name));
    view->setHeaderHidden(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    return view;
}

// Reads the data roles, not the caption, so inside captionEdited it gives the name as it was
// before the edit while text(0) holds the typed one.
ListName nameOf(const QTreeWidgetItem* item) {
    return {item->data(0, kIdRole).toLongLong(), item->data(0, kNameRole).toString().toStdString()};
}

} // namespace

LedgerSettingsDialog::LedgerSettingsDialog(AppContext& ctx, AccountingWindow* window)
    : QDialog(window), m_ctx(ctx), m_window(window), m_lists(ctx.db) {
    setObjectName(QStringLiteral("记账设置"));
    setWindowTitle(QStringLiteral("记账设置"));
    // The dialog frees itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("选择夹1"));
    m_items = makeView("记账项目树型框", m_tabs);
    m_items->setRootIsDecorated(true);
    m_methods = makeView("收支方式超级列表框", m_tabs);
    m_handlers = makeView("经手人超级列表框", m_tabs);
    for (QTreeWidget* list : {m_methods, m_handlers})
        list->setRootIsDecorated(false);
    m_tabs->addTab(m_items, QStringLiteral("收支项目"));
    m_tabs->addTab(m_methods, QStringLiteral("收支方式"));
    m_tabs->addTab(m_handlers, QStringLiteral("经手人"));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("设置右键"));
    auto* buttons = new QVBoxLayout;
    // Each caption makes a button and a menu action wired to the same function, in call order, so
    // the menu's first action is 添加; contextMenu depends on that index.
    auto command = [&](const char* caption, std::function<void()> run) {
        auto* button = new QPushButton(qs(caption), this);
        button->setObjectName(qs(caption));
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, run);
        connect(m_menu->addAction(qs(caption)), &QAction::triggered, this, run);
    };
    command("添加", [this] { addName(); });
    command("修改", [this] { renameSelected(); });
    command("删除", [this] { deleteSelected(); });
    command("上移", [this] { moveSelected(MoveDirection::Up); });
    command("下移", [this] { moveSelected(MoveDirection::Down); });
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    // Filling happens before itemChanged is connected, and fill raises m_filling as well, so
    // building the rows never reaches captionEdited.
    fill();
    for (QTreeWidget* view : {m_items, m_methods, m_handlers}) {
        connect(view, &QTreeWidget::itemChanged, this, &LedgerSettingsDialog::captionEdited);
        connect(view, &QWidget::customContextMenuRequested, this, &LedgerSettingsDialog::contextMenu);
    }
    resize(420, 360);
}

QTreeWidgetItem* LedgerSettingsDialog::makeRow(const ListName& name) {
    auto* row = new QTreeWidgetItem(QStringList{qs(name.name)});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    row->setData(0, kIdRole, QVariant::fromValue<qlonglong>(name.id));
    row->setData(0, kNameRole, qs(name.name));
    return row;
}

// The two headers are the only top-level rows of the tree; making the income header current gives
// listOfSelection a current item, so a first 添加 on this page targets the income items.
void LedgerSettingsDialog::fill() {
    m_filling = true;
    m_incomeHeader = new QTreeWidgetItem(QStringList{qs(text::kIncome)});
    m_expenseHeader = new QTreeWidgetItem(QStringList{qs(text::kExpense)});
    m_items->addTopLevelItems({m_incomeHeader, m_expenseHeader});
    for (const ListName& name : m_lists.names(ListKind::IncomeItems))
        m_incomeHeader->addChild(makeRow(name));
    for (const ListName& name : m_lists.names(ListKind::ExpenseItems))
        m_expenseHeader->addChild(makeRow(name));
    m_incomeHeader->setExpanded(true);
    m_expenseHeader->setExpanded(true);
    m_items->setCurrentItem(m_incomeHeader);
    for (auto [view, list] :
         {std::pair{m_methods, ListKind::Methods}, std::pair{m_handlers, ListKind::Handlers}}) {
        for (const ListName& name : m_lists.names(list))
            view->addTopLevelItem(makeRow(name));
    }
    m_filling = false;
}

void LedgerSettingsDialog::showPage(Page page) {
    m_tabs->setCurrentIndex(static_cast<int>(page));
}

// Any index other than the first two falls through to the handlers list.
QTreeWidget* LedgerSettingsDialog::currentView() const {
    switch (static_cast<Page>(m_tabs->currentIndex())) {
    case Page::Items:
        return m_items;
    case Page::Methods:
        return m_methods;
    case Page::Handlers:
        break;
    }
    return m_handlers;
}

bool LedgerSettingsDialog::isHeader(const QTreeWidgetItem* item) const {
    return item && (item == m_incomeHeader || item == m_expenseHeader);
}

// A row counts only when it is both current and selected and is not a header; otherwise the result
// is null, which callers report as nothing chosen.
QTreeWidgetItem* LedgerSettingsDialog::selectedRow() const {
    QTreeWidgetItem* item = currentView()->currentItem();
    return item && item->isSelected() && !isHeader(item) ? item : nullptr;
}

// On the items page a child maps through its parent header; the income header or its children give
// IncomeItems and every other current item gives ExpenseItems. The result is empty only when the
// tree has no current item.
std::optional<ListKind> LedgerSettingsDialog::listOfSelection() const {
    switch (static_cast<Page>(m_tabs->currentIndex())) {
    case Page::Items: {
        const QTreeWidgetItem* item = m_items->currentItem();
        if (!item)
            return std::nullopt;
        const QTreeWidgetItem* header = item->parent() ? item->parent() : item;
        return header == m_incomeHeader ? ListKind::IncomeItems : ListKind::ExpenseItems;
    }
    case Page::Methods:
        return ListKind::Methods;
    case Page::Handlers:
        break;
    }
    return ListKind::Handlers;
}

LedgerEntryDialog* LedgerSettingsDialog::addName() {
    // With nothing current on the items page, the new name goes to the expense items.
    const auto list = listOfSelection().value_or(ListKind::ExpenseItems);
    const EntryDialogMode mode = list == ListKind::IncomeItems    ? EntryDialogMode::AddIncomeItem
                                 : list == ListKind::ExpenseItems ? EntryDialogMode::AddExpenseItem
                                 : list == ListKind::Methods      ? EntryDialogMode::AddMethod
                                                                  : EntryDialogMode::AddHandler;
    auto* dialog = new LedgerEntryDialog(m_ctx, m_window, mode, this);
    QTreeWidget* view = currentView();
    // The view and list are captured when the dialog opens, so the new row lands on that page even
    // if the user switches tabs before the name is added.
    dialog->nameAdded = [this, view, list](const ListName& name) {
        m_filling = true;
        QTreeWidgetItem* row = makeRow(name);
        if (view == m_items)
            (list == ListKind::IncomeItems ? m_incomeHeader : m_expenseHeader)->addChild(row);
        else
            view->addTopLevelItem(row);
        m_filling = false;
        view->setCurrentItem(row);
    };
    // open() shows the entry dialog window-modally without blocking, so the new row arrives later
    // through nameAdded.
    dialog->open();
    return dialog;
}

void LedgerSettingsDialog::renameSelected() {
    QTreeWidget* view = currentView();
    // On the tree, a header or no current item gets the header message rather than the
    // nothing-to-modify one.
    if (view == m_items && (isHeader(view->currentItem()) || !view->currentItem())) {
        m_ctx.ui.warn(qs(text::kHeaderNotEditable), QString(), this);
        return;
    }
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        m_ctx.ui.warn(qs(text::kNothingToModify), QString(), this);
        return;
    }
    // Only opens the editor; the typed name is checked and written in captionEdited when the edit
    // ends.
    view->editItem(row);
}

void LedgerSettingsDialog::captionEdited(QTreeWidgetItem* item) {
    if (m_filling || isHeader(item))
        return;
    // The list is worked out from the row's widget and parent, not from the current page, because
    // the signal names the edited row.
    const auto list =
        item->treeWidget() == m_items
            ? (item->parent() == m_incomeHeader ? ListKind::IncomeItems : ListKind::ExpenseItems)
        : item->treeWidget() == m_methods ? ListKind::Methods
                                          : ListKind::Handlers;
    const ListName current = nameOf(item);
    std::string name;
    bool unchanged = false;
    // checkRename fills name with the name to store and sets unchanged when it equals the current
    // one; both are read only after the call.
    const auto refusal = m_lists.checkRename(list, current, item->text(0).toStdString(), name, unchanged);
    // Setting the caption emits itemChanged again, so m_filling keeps this from re-entering
    // captionEdited.
    auto restore = [&](const std::string& text) {
        m_filling = true;
        item->setText(0, qs(text));
        m_filling = false;
    };
    if (refusal) {
        tell(m_ctx.ui, *refusal, this);
        restore(current.name);
        // An empty name opens the editor again; a taken one keeps the old name.
        if (name.empty()) {
            QTreeWidget* view = item->treeWidget();
            // A zero-delay timer reopens the editor after control returns to the event loop, once
            // the closing editor is gone; the view as context drops the call if the view is
            // destroyed first.
            QTimer::singleShot(0, view, [view, item] { view->editItem(item); });
        }
        return;
    }
    if (unchanged) {
        restore(current.name);
        return;
    }
    if (!m_lists.rename(list, current.id, name)) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
        restore(current.name);
        return;
    }
    // The caption shows the checked name, which can differ from the typed text, and the name role
    // is updated so later checks and moves compare against it.
    restore(name);
    item->setData(0, kNameRole, qs(name));
    m_window->listsChanged();
}

void LedgerSettingsDialog::deleteSelected() {
    QTreeWidget* view = currentView();
    if (view == m_items && isHeader(view->currentItem())) {
        m_ctx.ui.warn(qs(text::kHeaderNotDeletable), QString(), this);
        return;
    }
    QTreeWidgetItem* row = selectedRow();
    const auto list = listOfSelection();
    if (!row || !list) {
        m_ctx.ui.warn(qs(text::kNothingToDelete), QString(), this);
        return;
    }
    // A declined question leaves the list and the row untouched.
    if (!m_ctx.ui.ask(qs(LedgerLists::deleteQuestion(*list)), qs(text::kDeleteTitle), MsgIcon::Question,
                      this))
        return;
    if (!m_lists.remove(nameOf(row).id)) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
        return;
    }
    // The row is deleted only after the stored name is removed, so a failed write keeps the view
    // in step with the data.
    delete row;
    m_window->listsChanged();
}

void LedgerSettingsDialog::moveSelected(MoveDirection direction) {
    QTreeWidget* view = currentView();
    QTreeWidgetItem* row = selectedRow();
    QTreeWidgetItem* parent = row ? row->parent() : nullptr;
    // Index and count are taken among the row's siblings, so an item moves only within its own
    // header and never between 收入 and 支出; with nothing selected the index is -1 and checkMove
    // decides the refusal.
    const int count = parent ? parent->childCount() : view->topLevelItemCount();
    const int index = !row ? -1 : parent ? parent->indexOfChild(row) : view->indexOfTopLevelItem(row);
    if (const auto refusal = LedgerLists::checkMove(index, count, direction)) {
        tell(m_ctx.ui, *refusal, this);
        return;
    }
    // For example, moving index 1 up exchanges it with index 0; moving index 1 down exchanges it
    // with index 2.
    const int otherIndex = direction == MoveDirection::Up ? index - 1 : index + 1;
    QTreeWidgetItem* other = parent ? parent->child(otherIndex) : view->topLevelItem(otherIndex);
    const ListName a = nameOf(row);
    const ListName b = nameOf(other);
    // listOfSelection has a value here: the items page has a current row, and the other pages
    // always give their list.
    if (!m_lists.exchange(*listOfSelection(), a, b)) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
        return;
    }
    // The rows keep their IDs and exchange names; the selection follows the moved name.
    m_filling = true;
    row->setText(0, qs(b.name));
    row->setData(0, kNameRole, qs(b.name));
    other->setText(0, qs(a.name));
    other->setData(0, kNameRole, qs(a.name));
    m_filling = false;
    view->setCurrentItem(other);
    m_window->listsChanged();
}

void LedgerSettingsDialog::contextMenu(const QPoint& at) {
    QTreeWidget* view = currentView();
    QTreeWidgetItem* item = view->itemAt(at);
    if (item)
        view->setCurrentItem(item);
    // The tree offers every command; a list offers 添加 alone without a row under the pointer.
    const bool all = view == m_items || item;
    const QList<QAction*> actions = m_menu->actions();
    // Action 0 is 添加 and stays visible; the rest are shown or hidden together on each request.
    for (int i = 1; i < actions.size(); ++i)
        actions[i]->setVisible(all);
    // The position arrives in viewport coordinates and is mapped to the screen for the popup.
    m_menu->popup(view->viewport()->mapToGlobal(at));
}

} // namespace bramblet::ledger
