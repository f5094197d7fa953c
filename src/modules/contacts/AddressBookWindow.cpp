/*
 * The address book's main window: a group tree on the left, and on the right a searchable contact
 * list above a detail form, with menus, a toolbar and popup menus that share the same actions.
 * Choosing a tree node runs groupChosen and showGroup, which refill the list from m_book. Choosing
 * a row runs contactChosen and showContact, which keep a copy of the contact in m_shown and fill
 * the form. Each command first checks a BookState snapshot built by state(). It then either
 * changes m_book and patches the widgets, or opens an AddressBookDialog that reports back through
 * groupAdded, contactAdded, contactModified or reloadGroup. After every change setMenuStates
 * recomputes which actions are enabled.
 */
#include "modules/contacts/AddressBookWindow.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "data/exchange/Exchange.h"
#include "host/AppContext.h"
#include "modules/contacts/AddressBookDialog.h"
#include "modules/contacts/ContactFiles.h"
#include "modules/contacts/ContactForm.h"
#include "modules/contacts/Photo.h"
#include "modules/contacts/PhotoScaler.h"
#include "ui/GroupTreeWidget.h"
#include "ui/SortableList.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bramblet::contacts {
namespace {

using Kind = ui::GroupTreeWidget::NodeKind;

// Both roles sit on column 0 of a list row and are written only by setRow. rowOf, contactChosen,
// deleteContact and clearContacts read the contact id back from kIdRole.
constexpr int kIdRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;

// Filters use the "caption|patterns|" form taken by m_ctx.ui.openFile and saveFile. Import accepts
// both xls and xlsx, but export writes only xlsx, and exportPath's suffix repair relies on that.
constexpr const char* kTextFilter = "文本文件（*.txt）|*.txt|";
constexpr const char* kWorkbookImportFilter = "excel文件（*.xls;*.xlsx）|*.xls;*.xlsx|";
constexpr const char* kWorkbookExportFilter = "excel文件（*.xlsx）|*.xlsx|";
constexpr const char* kVCardFilter = "vCard名片文件（*.vcf）|*.vcf|";

// The list's columns: captions as the design spaces them.
const char* const kListCaptions[] = {"    姓  名",          "性别",     "   手  机",       "          单 位 名 称",
                                    "  办公电话",          "      电 子 邮 件", "    QQ 号"};
// One width per caption in kListCaptions, in the same order; the loop in buildWindow walks this
// array's length.
constexpr int kListColumnWidths[] = {90, 40, 100, 150, 100, 150, 80};

} // namespace

// The order matters: buildMenus must run before reload, because reload ends in setMenuStates,
// which enables and disables the actions that buildMenus creates.
AddressBookWindow::AddressBookWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_book(ctx.db) {
    // The object names, here and on the child widgets, give each widget a fixed name that can be
    // found with findChild.
    setObjectName(QStringLiteral("通讯簿"));
    setWindowTitle(QStringLiteral("通讯簿"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    buildMenus();
    reload();
    // After a restore the window shows the restored file.
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, &AddressBookWindow::reload);
}

// Builds a horizontal splitter: the tree on the left, and on the right a column holding the search
// row and a vertical splitter with the list above the details tab. It also wires selection,
// context menus and the tree's rename check.
void AddressBookWindow::buildWindow() {
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_tree = new ui::GroupTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("通讯簿树型框"));
    m_tree->setMinimumWidth(140);

    auto* right = new QWidget(splitter);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(4, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    m_searchLabel = new QLabel(QStringLiteral("搜索"), right);
    m_searchLabel->setObjectName(QStringLiteral("搜索标签"));
    m_searchField = new QComboBox(right);
    m_searchField->setObjectName(QStringLiteral("搜索组合框"));
    // The item order matters: m_book.search receives the combo's current index, so the position of
    // each entry decides which field is searched.
    for (const char* field : kSearchFields)
        m_searchField->addItem(qs(field));
    m_keyword = new QLineEdit(right);
    m_keyword->setObjectName(QStringLiteral("搜索编辑框"));
    auto* searchButton = new QPushButton(QStringLiteral("搜索"), right);
    searchButton->setObjectName(QStringLiteral("搜索"));
    searchButton->setIcon(artwork::icon(artwork::toolbarIconPath(QStringLiteral("search"))));
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_searchField);
    searchRow->addWidget(m_keyword, 1);
    searchRow->addWidget(searchButton);
    column->addLayout(searchRow);

    m_list = new QTreeWidget(right);
    m_list->setObjectName(QStringLiteral("通讯超级列表框"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QStringList captions;
    for (const char* caption : kListCaptions)
        captions << qs(caption);
    m_list->setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(std::size(kListColumnWidths)); ++i)
        m_list->setColumnWidth(i, kListColumnWidths[i]);
    // The filter on the viewport catches double-clicks and presses on empty space in the list;
    // eventFilter handles both.
    m_list->viewport()->installEventFilter(this);
    // Every column sorts by its text, one SortKind per caption.
    ui::sortOnHeaderClicks(m_list, std::vector<bramblet::SortKind>(std::size(kListCaptions), bramblet::SortKind::Text));
    // The list and the details share the height; the list keeps most of what is left over.
    auto* rows = new QSplitter(Qt::Vertical, right);
    rows->setChildrenCollapsible(false);
    rows->addWidget(m_list);
    column->addWidget(rows, 1);

    auto* tabs = new QTabWidget(rows);
    tabs->setObjectName(QStringLiteral("选择夹1"));
    m_details = new ContactForm(false, tabs);
    m_details->setObjectName(QStringLiteral("个人"));
    tabs->addTab(m_details, QStringLiteral("个人"));
    rows->addWidget(tabs);
    // With a stretch of 1 on the list, the list gets the extra height whenever the window grows.
    // The initial sizes are 180 for the list and 420 for the details.
    rows->setStretchFactor(0, 1);
    rows->setSizes({180, 420});

    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 730});
    setCentralWidget(splitter);
    resize(900, 660);

    connect(searchButton, &QPushButton::clicked, this, &AddressBookWindow::search);
    connect(m_keyword, &QLineEdit::returnPressed, this, &AddressBookWindow::search);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &AddressBookWindow::groupChosen);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &AddressBookWindow::contactChosen);
    // The menu states are refreshed just before the popup, so the group menu reflects the node
    // under the click as the tree reports it.
    connect(m_tree, &ui::GroupTreeWidget::contextMenuWanted, this, [this](QTreeWidgetItem*, const QPoint& pos) {
        setMenuStates();
        m_groupMenu->popup(pos);
    });
    // Right-clicking a row selects it first, so state() and the commands act on that row.
    // Right-clicking empty space drops the selection and the details, so the contact commands see
    // nothing selected.
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* row = m_list->itemAt(pos)) {
            m_list->setCurrentItem(row);
            row->setSelected(true);
        } else {
            m_list->clearSelection();
            clearDetails();
        }
        setMenuStates();
        m_contactMenu->popup(m_list->viewport()->mapToGlobal(pos));
    });
    connect(m_details, &ContactForm::photoMenuWanted, this, [this](const QPoint& pos) {
        setMenuStates();
        m_photoMenu->popup(pos);
    });
    // The typed name goes straight to m_book.renameGroup. A refusal or a failed write reopens the
    // editor. On success the node shows the name as the book stored it (read back by outcome.id),
    // which may differ from what was typed.
    m_tree->setRenameCheck([this](QTreeWidgetItem* item, const QString&, const QString& typed) {
        const AddressBook::Outcome outcome = m_book.renameGroup(ui::GroupTreeWidget::idOf(item), typed.toStdString());
        if (refused(outcome.refusal))
            return ui::GroupTreeWidget::RenameVerdict::editAgain();
        if (outcome.failed) {
            writeFailed();
            return ui::GroupTreeWidget::RenameVerdict::editAgain();
        }
        return ui::GroupTreeWidget::RenameVerdict::accept(qs(m_book.tree().row(outcome.id)->name));
    });
}

// Each action is parented to the window, which owns it. The callback runs on triggered, whether it
// comes from a menu, a popup or a toolbar button.
QAction* AddressBookWindow::action(const char* text, const char* name, std::function<void()> run) {
    auto* a = new QAction(qs(text), this);
    a->setObjectName(qs(name));
    connect(a, &QAction::triggered, this, std::move(run));
    return a;
}

void AddressBookWindow::buildMenus() {
    // setMenuStates toggles only some of these. addContact, modifyContact, deleteContact and
    // clearContacts are never disabled here; they are refused when triggered, through their check
    // functions, instead.
    m_addGroup = action("添加分组(&A)", "添加分组", [this] { addGroup(); });
    m_addSubGroup = action("添加下级分组(&Z)", "添加下级分组", [this] { addSubGroup(); });
    m_changeIcon = action("更改图标(&T)", "更改图标", [this] { changeIcon(); });
    m_deleteGroup = action("删除分组(&D)", "删除分组", [this] { deleteGroup(); });
    m_rename = action("重命名(&R)", "重命名", [this] { renameGroup(); });
    m_moveGroup = action("本组记录转移至(&T)", "本组记录转移至", [this] { moveGroupContacts(); });
    m_addContact = action("添加记录(&C)", "添加记录", [this] { addContact(); });
    m_modifyContact = action("修改记录(&M)", "修改记录", [this] { modifyContact(); });
    m_moveContact = action("选定记录转移至(&E)", "选定记录转移至", [this] { moveContact(); });
    m_deleteContact = action("删除记录", "删除记录", [this] { deleteContact(); });
    m_clearContacts = action("清空记录", "清空记录", [this] { clearContacts(); });
    m_addPhoto = action("添加或更改图片(&A)", "添加或更改图片", [this] { addPhoto(); });
    m_deletePhoto = action("删除图片(&D)", "删除图片", [this] { deletePhoto(); });
    m_exportPhoto = action("导出图片(&Q)", "导出图片", [this] { exportPhoto(); });

    // The menu-bar menus double as the popup menus: the tree, the list and the photo area pop up
    // m_groupMenu, m_contactMenu and m_photoMenu directly.
    m_groupMenu = menuBar()->addMenu(QStringLiteral("分组管理(&Z)"));
    m_groupMenu->setObjectName(QStringLiteral("分组管理"));
    m_groupMenu->addActions({m_addGroup, m_addSubGroup, m_changeIcon, m_deleteGroup, m_rename, m_moveGroup});
    m_contactMenu = menuBar()->addMenu(QStringLiteral("成员管理(&M)"));
    m_contactMenu->setObjectName(QStringLiteral("成员管理"));
    m_contactMenu->addActions({m_addContact, m_modifyContact, m_moveContact, m_deleteContact, m_clearContacts});
    m_photoMenu = menuBar()->addMenu(QStringLiteral("像片(&P)"));
    m_photoMenu->setObjectName(QStringLiteral("像片"));
    m_photoMenu->addActions({m_addPhoto, m_deletePhoto, m_exportPhoto});

    m_transferMenu = menuBar()->addMenu(QStringLiteral("导入导出(&T)"));
    m_transferMenu->setObjectName(QStringLiteral("导入导出"));
    m_transferMenu->addAction(action("从文本文件导入", "从文本文件导入", [this] { importText(); }));
    m_transferMenu->addAction(action("从电子表格文件导入", "从电子表格文件导入", [this] { importWorkbook(); }));
    m_transferMenu->addAction(action("从vCard名片文件导入", "从vCard名片文件导入", [this] { importVCard(); }));
    m_transferMenu->addSeparator();
    m_transferMenu->addAction(action("本组记录导出到文本文件", "本组记录导出到文本文件", [this] { exportGroupText(); }));
    m_transferMenu->addAction(action("本组记录导出到电子表格", "本组记录导出到电子表格", [this] { exportGroupWorkbook(); }));
    m_transferMenu->addAction(action("本组记录导出到vCard名片文件（3.0）", "本组记录导出到vCard名片文件3",
                                     [this] { exportGroupVCard(VCardVersion::V3); }));
    m_transferMenu->addAction(action("本组记录导出到vCard名片文件（4.0）", "本组记录导出到vCard名片文件4",
                                     [this] { exportGroupVCard(VCardVersion::V4); }));
    m_transferMenu->addSeparator();
    m_transferMenu->addAction(action("选定记录导出到文本文件", "选定记录导出到文本文件", [this] { exportSelectedText(); }));
    m_transferMenu->addAction(action("选定记录导出到电子表格", "选定记录导出到电子表格", [this] { exportSelectedWorkbook(); }));
    m_transferMenu->addAction(action("选定记录导出到vCard名片文件", "选定记录导出到vCard名片文件", [this] { exportSelectedVCard(); }));

    QToolBar* bar = addToolBar(QStringLiteral("工具条1"));
    bar->setObjectName(QStringLiteral("工具条1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    // Each tuple holds the action to trigger, the caption (also used as the object name) and the
    // artwork icon key.
    const std::tuple<QAction*, const char*, const char*> buttons[] = {{m_addContact, "添加记录", "add"},
                                                                      {m_modifyContact, "修改记录", "modify"},
                                                                      {m_deleteContact, "删除记录", "delete"},
                                                                      {m_clearContacts, "清空记录", "clear"}};
    for (const auto& [a, caption, icon] : buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(qs(caption));
        button->setText(qs(caption));
        button->setIcon(artwork::icon(artwork::toolbarIconPath(qs(icon))));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The button triggers the action rather than copying it, so clicking it runs the same
        // command and checks as the menu entry.
        connect(button, &QToolButton::clicked, a, &QAction::trigger);
        bar->addWidget(button);
    }
}

// ---- What is shown ------------------------------------------------------------------------

void AddressBookWindow::reload() {
    // A failed seed only warns; the tree and list are still rebuilt from whatever the book
    // returns.
    if (!m_book.seed())
        writeFailed();
    {
        // Signals are blocked so that rebuilding the tree does not run groupChosen on intermediate
        // selections.
        const QSignalBlocker quiet(m_tree);
        m_tree->showGroups(m_book.groupNodes(), 0);
    }
    m_list->clear();
    m_shown.reset();
    // A reload always returns to the group view; m_shown is dropped because the list it came from
    // is gone.
    setSearchView(false);
    if (QTreeWidgetItem* root = m_tree->topLevelItem(0))
        root->setExpanded(true);
    // The first node after the root is preferred, with the root as the fallback. Making it current
    // emits the selection change, and groupChosen then lists its contacts. An empty tree only
    // clears the details.
    QTreeWidgetItem* first = m_tree->topLevelItem(1) ? m_tree->topLevelItem(1) : m_tree->topLevelItem(0);
    if (first)
        m_tree->setCurrentItem(first);
    else
        clearDetails();
    setMenuStates();
}

// A current item counts only while it is selected. After a deselection this returns null, so
// state() and the commands see no chosen group.
QTreeWidgetItem* AddressBookWindow::chosenGroupNode() const {
    QTreeWidgetItem* item = m_tree->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

QTreeWidgetItem* AddressBookWindow::boldGroup() const {
    return m_tree->boldNode();
}

// The snapshot that every check function and menuStates reads. A chosen non-root node at tree
// level 1 is TopLevel; deeper nodes, for example level 2, are SubGroup. With nothing chosen, the
// node fields keep their defaults.
BookState AddressBookWindow::state() const {
    BookState s;
    s.nodeCount = m_tree->nodeCount();
    if (QTreeWidgetItem* node = chosenGroupNode()) {
        if (ui::GroupTreeWidget::kindOf(node) == Kind::Root)
            s.node = NodeKind::Root;
        else
            s.node = ui::GroupTreeWidget::levelOf(node) == 1 ? NodeKind::TopLevel : NodeKind::SubGroup;
        s.nodeHasSubGroups = node->childCount() > 0;
    }
    s.searchView = m_searchView;
    s.listedCount = m_list->topLevelItemCount();
    s.contactSelected = !m_list->selectedItems().isEmpty();
    return s;
}

void AddressBookWindow::setMenuStates() {
    const BookState s = state();
    // The second argument is true only when a group, not a search result, is listed with at least
    // one row. The third is true only when a contact is shown and the form holds a photo.
    const MenuStates m = menuStates(s, !m_searchView && s.listedCount > 0, m_shown && m_details->hasPhoto());
    m_addGroup->setEnabled(m.addGroup);
    m_addSubGroup->setEnabled(m.addSubGroup);
    m_changeIcon->setEnabled(m.changeIcon);
    m_deleteGroup->setEnabled(m.deleteGroup);
    m_rename->setEnabled(m.rename);
    m_moveGroup->setEnabled(m.moveGroupContacts);
    m_moveContact->setEnabled(m.moveContact);
    m_addPhoto->setEnabled(m.addPhoto);
    m_deletePhoto->setEnabled(m.deletePhoto);
    m_exportPhoto->setEnabled(m.exportPhoto);
}

// m_searchView is read by state(), clearContacts, setMenuStates and the double-click handler. The
// red "搜索结果" label marks the list as search hits rather than a group.
void AddressBookWindow::setSearchView(bool search) {
    m_searchView = search;
    m_searchLabel->setText(search ? QStringLiteral("搜索结果") : QStringLiteral("搜索"));
    m_searchLabel->setStyleSheet(search ? QStringLiteral("color: red;") : QString());
}

void AddressBookWindow::groupChosen() {
    if (QTreeWidgetItem* item = chosenGroupNode())
        showGroup(item);
    else
        setMenuStates();
}

// The node is made bold to mark whose contacts are listed. The root lists through group id 0; any
// other node lists through its own id.
void AddressBookWindow::showGroup(QTreeWidgetItem* item) {
    m_tree->setBoldNode(item);
    clearDetails();
    setSearchView(false);
    const bool root = ui::GroupTreeWidget::kindOf(item) == Kind::Root;
    fillList(m_book.groupContacts(root ? 0 : ui::GroupTreeWidget::idOf(item)));
    setMenuStates();
}

// Signals are blocked so that clearing and refilling do not run contactChosen. For the same reason
// the menus are not refreshed here, and callers call setMenuStates themselves. Updates are off and
// the rows are added in one call, which keeps large lists fast.
void AddressBookWindow::fillList(const std::vector<ContactListRow>& rows) {
    const QSignalBlocker quiet(m_list);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const ContactListRow& row : rows) {
        auto* item = new QTreeWidgetItem;
        setRow(item, row);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    m_list->setUpdatesEnabled(true);
}

// Cells fill the columns by index. When reused by contactModified, a column with no cell keeps its
// old text.
void AddressBookWindow::setRow(QTreeWidgetItem* item, const ContactListRow& row) {
    for (int i = 0; i < static_cast<int>(row.cells.size()); ++i)
        item->setText(i, qs(row.cells[static_cast<size_t>(i)]));
    item->setData(0, kIdRole, QVariant::fromValue<qlonglong>(row.id));
    item->setData(0, kGroupRole, QVariant::fromValue<qlonglong>(row.groupId));
}

// A linear scan over the listed rows that returns null when the contact is not listed, for example
// after a search that missed it.
QTreeWidgetItem* AddressBookWindow::rowOf(std::int64_t id) const {
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->data(0, kIdRole).toLongLong() == id)
            return m_list->topLevelItem(i);
    }
    return nullptr;
}

// Selection is single, so the first selected row is the only one.
void AddressBookWindow::contactChosen() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        clearDetails();
        setMenuStates();
        return;
    }
    showContact(selected.front()->data(0, kIdRole).toLongLong());
}

// The contact is read afresh from the book. If it is gone, the details are cleared instead of
// showing stale data.
void AddressBookWindow::showContact(std::int64_t id) {
    m_shown = m_book.contact(id);
    if (!m_shown) {
        clearDetails();
        setMenuStates();
        return;
    }
    // The contact's group becomes the bold one and comes into view (a search hit's group).
    if (QTreeWidgetItem* group = m_tree->findNode(m_shown->groupId)) {
        m_tree->setBoldNode(group);
        m_tree->scrollToItem(group);
    }
    m_details->showContact(*m_shown);
    setMenuStates();
}

// Only the form and m_shown are reset; callers refresh the menus.
void AddressBookWindow::clearDetails() {
    m_shown.reset();
    m_details->clear();
}

// ---- Searching ----------------------------------------------------------------------------

void AddressBookWindow::search() {
    // A refused keyword stops here, with its message shown by refused, and leaves the current list
    // and view as they were.
    const std::string keyword = m_keyword->text().toStdString();
    if (refused(checkSearch(keyword)))
        return;
    clearDetails();
    setSearchView(true);
    // The combo's index chooses the searched field, in the order of kSearchFields.
    fillList(m_book.search(m_searchField->currentIndex(), keyword));
    setMenuStates();
}

// ---- Commands -----------------------------------------------------------------------------

bool AddressBookWindow::refused(const std::optional<BookRefusal>& refusal) {
    if (!refusal)
        return false;
    tell(m_ctx.ui, *refusal, this);
    if (refusal->focus) {
        switch (*refusal->focus) {
        case BookField::Tree:
            m_tree->setFocus();
            break;
        case BookField::List:
            m_list->setFocus();
            break;
        case BookField::Keyword:
            m_keyword->setFocus();
            break;
        default:
            break;
        }
    }
    return true;
}

// The question is asked only when the check passes; the result is true only when the user answers
// yes.
bool AddressBookWindow::agreed(const std::optional<BookRefusal>& refusal, const BookQuestion& question) {
    return !refused(refusal) && m_ctx.ui.ask(qs(question.text), qs(question.title), MsgIcon::Warning, this);
}

void AddressBookWindow::writeFailed() {
    m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
}

// The check runs against the current state, so a refused command opens no dialog. open() returns
// at once; the dialog deletes itself on close and reports its result through this window's public
// methods.
void AddressBookWindow::openDialog(std::optional<BookRefusal> (*check)(const BookState&), BookDialogMode mode) {
    if (refused(check(state())))
        return;
    // Modal for this window; the program's event loop keeps running (the panel's clock).
    auto* dialog = new AddressBookDialog(*this, mode);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void AddressBookWindow::addGroup() {
    openDialog(checkAddGroup, BookDialogMode::AddGroup);
}

void AddressBookWindow::addSubGroup() {
    openDialog(checkAddSubGroup, BookDialogMode::AddSubGroup);
}

void AddressBookWindow::changeIcon() {
    openDialog(checkChangeIcon, BookDialogMode::ChangeIcon);
}

// The book is changed first; the tree node is removed only after the write succeeds, so a failure
// leaves the tree as it was.
void AddressBookWindow::deleteGroup() {
    if (!agreed(checkDeleteGroup(state()), kAskDeleteGroup))
        return;
    QTreeWidgetItem* node = chosenGroupNode();
    if (!m_book.deleteGroup(ui::GroupTreeWidget::idOf(node))) {
        writeFailed();
        return;
    }
    m_list->clear();
    clearDetails();
    delete node; // the selection moves on and lists its neighbour
    setMenuStates();
}

// Only starts the in-place editor; the rename check installed in buildWindow decides the outcome.
void AddressBookWindow::renameGroup() {
    if (!refused(checkRenameGroup(state())))
        m_tree->startRename(chosenGroupNode());
}

void AddressBookWindow::moveGroupContacts() {
    openDialog(checkMoveGroupContacts, BookDialogMode::MoveGroupContacts);
}

void AddressBookWindow::addContact() {
    openDialog(checkAddContact, BookDialogMode::AddContact);
}

void AddressBookWindow::modifyContact() {
    openDialog(checkModifyContact, BookDialogMode::ModifyContact);
}

void AddressBookWindow::moveContact() {
    openDialog(checkMoveContact, BookDialogMode::MoveContact);
}

void AddressBookWindow::deleteContact() {
    if (!agreed(checkDeleteContact(state()), kAskDeleteContact))
        return;
    // The row to delete is the first selected one, which is the row the user was asked about.
    QTreeWidgetItem* row = m_list->selectedItems().front();
    if (!m_book.deleteContact(row->data(0, kIdRole).toLongLong())) {
        writeFailed();
        return;
    }
    {
        // Signals are blocked so that deleting the row does not run contactChosen; the details and
        // menus are reset explicitly below.
        const QSignalBlocker quiet(m_list);
        delete row;
    }
    clearDetails();
    setMenuStates();
    m_ctx.ui.info(qs(kDeleted), {}, this);
}

// In the search view, the listed rows are deleted by id. Otherwise the chosen group is cleared
// through the book.
void AddressBookWindow::clearContacts() {
    if (!agreed(checkClearContacts(state()), m_searchView ? kAskClearSearch : kAskClearGroup))
        return;
    bool ok = false;
    if (m_searchView) {
        std::vector<std::int64_t> ids;
        // Ids are collected from the last row to the first. For rows with ids 5, 9, 2, ids becomes
        // {2, 9, 5}.
        for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i)
            ids.push_back(m_list->topLevelItem(i)->data(0, kIdRole).toLongLong());
        ok = m_book.deleteContacts(ids);
    } else {
        ok = m_book.clearGroup(ui::GroupTreeWidget::idOf(chosenGroupNode()));
    }
    if (!ok) {
        writeFailed();
        return;
    }
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
    }
    clearDetails();
    setMenuStates();
    m_ctx.ui.info(qs(kCleared), {}, this);
}

// ---- What the dialog reports --------------------------------------------------------------

void AddressBookWindow::groupAdded(QTreeWidgetItem* parent, std::int64_t id, const QString& name) {
    TreeRow row;
    row.id = id;
    row.path = parent ? std::to_string(ui::GroupTreeWidget::idOf(parent)) : kTopLevelPath;
    row.kind = kGroupKind;
    row.name = name.toStdString();
    row.icon = "1";
    QTreeWidgetItem* node = m_tree->addNode(parent, row, 0);
    if (parent)
        parent->setExpanded(true);
    // Making the new node current selects it, and groupChosen then lists its contacts.
    m_tree->setCurrentItem(node);
    m_tree->scrollToItem(node);
}

// Reads the stored contact back and appends a row with the same seven cells, in column order.
// Selecting it afterwards, with signals on, runs contactChosen, which shows it in the details.
void AddressBookWindow::contactAdded(std::int64_t id) {
    const auto contact = m_book.contact(id);
    if (!contact)
        return;
    ContactListRow row;
    row.id = id;
    row.groupId = contact->groupId;
    row.cells = {contact->name, sexText(contact->sex), contact->mobile, contact->company, contact->companyPhone,
                 contact->email1, contact->qq1};
    auto* item = new QTreeWidgetItem;
    setRow(item, row);
    {
        const QSignalBlocker quiet(m_list);
        m_list->addTopLevelItem(item);
    }
    m_list->clearSelection();
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

// Does nothing if the contact is gone or not listed. Otherwise the row's cells are rewritten in
// place and the details reloaded.
void AddressBookWindow::contactModified(std::int64_t id) {
    const auto contact = m_book.contact(id);
    QTreeWidgetItem* item = rowOf(id);
    if (!contact || !item)
        return;
    ContactListRow row;
    row.id = id;
    row.groupId = contact->groupId;
    row.cells = {contact->name, sexText(contact->sex), contact->mobile, contact->company, contact->companyPhone,
                 contact->email1, contact->qq1};
    setRow(item, row);
    showContact(id);
}

// Relists the chosen group, for example after contacts were moved out of it by the dialog.
void AddressBookWindow::reloadGroup() {
    if (QTreeWidgetItem* node = chosenGroupNode())
        showGroup(node);
}

// ---- Photos -------------------------------------------------------------------------------

void AddressBookWindow::addPhoto() {
    const auto path = m_ctx.ui.openFile({QStringLiteral("请选择好友像片："), qs(kPictureFilter), {}, {}}, this);
    if (!path)
        return;
    const PhotoFit fit = photoFromFile(path->toStdString());
    if (!fit.ok()) {
        m_ctx.ui.warn(qs(fit.refusal), qs(kErrorTitle), this);
        return;
    }
    m_details->setPhoto(fit.bytes);
    if (m_shown) {
        if (!m_book.setPhoto(m_shown->id, fit.bytes)) {
            writeFailed();
            m_details->setPhoto(m_shown->photo);
            return;
        }
        m_shown->photo = fit.bytes;
    }
    setMenuStates();
    m_ctx.ui.info(fit.scaled ? QStringLiteral("添加成功！（图片较大，已缩小后保存。）") : qs(kAdded), {}, this);
}

// agreed with no refusal just asks the question.
void AddressBookWindow::deletePhoto() {
    if (!agreed(std::nullopt, kAskDeletePhoto))
        return;
    if (m_shown) {
        if (!m_book.setPhoto(m_shown->id, {})) {
            writeFailed();
            return;
        }
        m_shown->photo.clear();
    }
    m_details->setPhoto({});
    setMenuStates();
    m_ctx.ui.info(qs(kDeleted), {}, this);
}

// The file suffix comes from the photo's detected format, so a type name of "JPEG" gives "jpg". An
// empty suffix falls back to a "*.jpg" filter and a name without an extension.
void AddressBookWindow::exportPhoto() {
    const PhotoFormat format = photoFormat(m_details->photo());
    QString suffix = QString::fromLatin1(photoTypeName(format)).toLower();
    if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    const QString name = m_shown ? qs(m_shown->name) : QStringLiteral("像片");
    const auto path = m_ctx.ui.saveFile(
        {QStringLiteral("请选择保存位置："),
         QStringLiteral("图片(*.%1)|*.%1|").arg(suffix.isEmpty() ? QStringLiteral("jpg") : suffix), {},
         suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix},
        this);
    if (!path)
        return;
    const Bytes& photo = m_details->photo();
    // Writes the bytes the form holds, which may be a photo added while no contact was shown.
    const bool ok = exchange::writeFileReplacing(
        path->toStdString(), std::string_view(reinterpret_cast<const char*>(photo.data()), photo.size()));
    if (ok)
        m_ctx.ui.info(QStringLiteral("导出图片成功！"), {}, this);
    else
        m_ctx.ui.info(QStringLiteral("导出图片失败！"), {}, this);
}

// ---- Import and export --------------------------------------------------------------------

void AddressBookWindow::importFinished(const ImportReport& report, const char* what) {
    if (report.unreadable) {
        m_ctx.ui.warn(qs(report.reason), qs(kErrorTitle), this);
        return;
    }
    if (report.failed) {
        writeFailed();
        return;
    }
    QString text = QStringLiteral("导入完毕！");
    text += QStringLiteral("\n共导入%1%2。").arg(report.imported).arg(qs(what));
    if (!report.problems.empty())
        text += QStringLiteral("\n\n以下内容没有导入或有改动：\n") + qs(problemLines(report));
    m_ctx.ui.info(text, {}, this);
    reload();
}

void AddressBookWindow::importText() {
    if (const auto path = m_ctx.ui.openFile({QStringLiteral("从文本文件导入"), qs(kTextFilter), {}, {}}, this))
        importFinished(importTextFile(m_ctx.db, path->toStdString()), "条记录");
}

void AddressBookWindow::importWorkbook() {
    if (const auto path =
            m_ctx.ui.openFile({QStringLiteral("从电子表格文件导入"), qs(kWorkbookImportFilter), {}, {}}, this))
        importFinished(contacts::importWorkbook(m_ctx.db, path->toStdString()), "条记录");
}

void AddressBookWindow::importVCard() {
    // Cards that name no group go into the chosen group (none for the root: a group 未分组).
    QTreeWidgetItem* node = chosenGroupNode();
    // For example, with the root chosen or nothing chosen, group is 0.
    const std::int64_t group =
        node && ui::GroupTreeWidget::kindOf(node) != Kind::Root ? ui::GroupTreeWidget::idOf(node) : 0;
    if (const auto path = m_ctx.ui.openFile({QStringLiteral("从vCard名片文件导入"), qs(kVCardFilter), {}, {}}, this))
        importFinished(importVCardFile(m_ctx.db, path->toStdString(), group, scalePhoto), "张名片");
}

// Returns the chosen group's id only when a group is chosen and its list has rows; otherwise it
// tells the user why and returns nothing.
std::optional<std::int64_t> AddressBookWindow::exportScope() {
    QTreeWidgetItem* node = chosenGroupNode();
    if (!node) {
        m_ctx.ui.info(QStringLiteral("请选定一个分组！"), {}, this);
        return std::nullopt;
    }
    if (m_list->topLevelItemCount() == 0) {
        m_ctx.ui.info(QStringLiteral("本组没有记录！"), {}, this);
        return std::nullopt;
    }
    return ui::GroupTreeWidget::idOf(node);
}

// The proposed file name is the chosen group's caption, the selected contact's name when one is
// shown and selected, or "通讯簿" as the fallback.
std::optional<QString> AddressBookWindow::exportPath(const char* filter, const QString& suffix) {
    QTreeWidgetItem* node = chosenGroupNode();
    QString name = node ? node->text(0) : QStringLiteral("通讯簿");
    if (m_shown && !m_list->selectedItems().isEmpty())
        name = qs(m_shown->name);
    auto path = m_ctx.ui.saveFile({QStringLiteral("导出到："), qs(filter), {}, name + suffix}, this);
    // The file's kind follows what is written, whatever the name typed.
    if (path && !path->endsWith(suffix, Qt::CaseInsensitive)) {
        // Examples with suffix ".xlsx": "a.xls" becomes "a.xlsx", and "a" becomes "a.xlsx".
        // "a.csv" is kept as typed.
        if (suffix == QLatin1String(".xlsx") && path->endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
            path->append(QLatin1Char('x'));
        else if (QFileInfo(*path).suffix().isEmpty())
            path->append(suffix);
    }
    return path;
}

void AddressBookWindow::exportFinished(bool ok) {
    if (ok)
        m_ctx.ui.info(QStringLiteral("导出成功！"), {}, this);
    else
        m_ctx.ui.warn(QStringLiteral("导出失败！"), {}, this);
}

void AddressBookWindow::exportGroupText() {
    if (const auto group = exportScope())
        if (const auto path = exportPath(kTextFilter, QStringLiteral(".txt")))
            exportFinished(exportTextFile(m_book, *group, path->toStdString()));
}

void AddressBookWindow::exportGroupWorkbook() {
    if (const auto group = exportScope())
        if (const auto path = exportPath(kWorkbookExportFilter, QStringLiteral(".xlsx")))
            exportFinished(exportWorkbook(m_book, *group, path->toStdString()));
}

void AddressBookWindow::exportGroupVCard(VCardVersion version) {
    if (const auto group = exportScope())
        if (const auto path = exportPath(kVCardFilter, QStringLiteral(".vcf")))
            exportFinished(exportVCardFile(m_book, *group, path->toStdString(), version));
}

// Exports only the shown contact. An empty vector tells the caller to stop, after the user has
// been told to pick a row.
std::vector<ExchangeContact> AddressBookWindow::selectedForExport() {
    if (!m_shown || m_list->selectedItems().isEmpty()) {
        m_ctx.ui.info(QStringLiteral("请选定一条记录！"), {}, this);
        return {};
    }
    return {exchangeContactOf(m_book, *m_shown)};
}

void AddressBookWindow::exportSelectedText() {
    const auto items = selectedForExport();
    if (!items.empty())
        if (const auto path = exportPath(kTextFilter, QStringLiteral(".txt")))
            exportFinished(writeContactsText(items, path->toStdString()));
}

void AddressBookWindow::exportSelectedWorkbook() {
    const auto items = selectedForExport();
    if (!items.empty())
        if (const auto path = exportPath(kWorkbookExportFilter, QStringLiteral(".xlsx")))
            exportFinished(writeContactsWorkbook(items, path->toStdString()));
}

// Selected records always go out as vCard 3.0.
void AddressBookWindow::exportSelectedVCard() {
    const auto items = selectedForExport();
    if (!items.empty())
        if (const auto path = exportPath(kVCardFilter, QStringLiteral(".vcf")))
            exportFinished(writeVCardFile(items, path->toStdString(), VCardVersion::V3));
}

// ---- Window -------------------------------------------------------------------------------

bool AddressBookWindow::eventFilter(QObject* watched, QEvent* event) {
    // A left double-click on a row modifies that contact. On empty space it adds a contact, unless
    // the list is a search result or the root is chosen. The event is consumed, so the list's own
    // double-click handling does not run.
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (m_list->itemAt(mouse->position().toPoint())) {
                modifyContact();
            } else {
                const QTreeWidgetItem* node = chosenGroupNode();
                if (!m_searchView && !(node && ui::GroupTreeWidget::kindOf(node) == Kind::Root))
                    addContact();
            }
            return true;
        }
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A click where there is no row clears the details.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is not consumed, so the list still handles it normally.
        if (mouse->button() == Qt::LeftButton && !m_list->itemAt(mouse->position().toPoint())) {
            m_list->clearSelection();
            clearDetails();
            setMenuStates();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void AddressBookWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Maximising keeps the left edge and the width; only the height grows to the screen's.
    if (event->type() == QEvent::WindowStateChange && isMaximized()) {
        const QRect normal = normalGeometry();
        QTimer::singleShot(0, this, [this, normal] {
            const QRect screenArea = screen()->availableGeometry();
            const int frameTop = geometry().top() - frameGeometry().top();
            const int frameHeight = frameGeometry().height() - geometry().height();
            setWindowState(windowState() & ~Qt::WindowMaximized);
            setGeometry(normal.left(), screenArea.top() + frameTop, normal.width(), screenArea.height() - frameHeight);
        });
    }
}

void AddressBookWindow::closeEvent(QCloseEvent* event) {
    // The close is handled by the base class first; hide() then runs before relockIfIdle.
    QMainWindow::closeEvent(event);
    // Hidden first, so that the count of open module windows no longer includes this one.
    hide();
    m_ctx.services.relockIfIdle(this);
}

} // namespace bramblet::contacts
