/*
 * Builds and runs the favourites window: a tree of groups with their addresses as child nodes, a
 * read-only box showing the selected address, a data menu, an import/export menu and a toolbar.
 * Each tree node carries an id, a kind and an icon number through GroupTreeWidget. selection()
 * turns the current node into a FavouriteSelection, which sets the actions' enabled state and is
 * checked by checkFavouriteCommand before most commands run. Database work goes through Favourites
 * and file work through FavouritesExchange; imports rebuild the tree from the database, while
 * delete and reorder patch the affected nodes in place. m_dialog holds the one open
 * FavouritesDialog.
 */
#include "modules/favourites/FavouritesWindow.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "host/AppContext.h"
#include "modules/favourites/BookmarkImportDialog.h"
#include "modules/favourites/DesktopWindows.h"
#include "modules/favourites/FavouritesDialog.h"
#include "modules/favourites/InternetShortcut.h"
#include "ui/GroupTreeWidget.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace bramblet {
namespace {

using Kind = ui::GroupTreeWidget::NodeKind;

// Each filter is a caption and its patterns, each part ended by '|', passed unchanged into
// FileDialogRequest.
constexpr const char* kTextFilter = "文本文件（*.txt）|*.txt|";
// Opening a workbook accepts both extensions, while saving offers only .xlsx.
constexpr const char* kWorkbookOpenFilter = "电子表格文件（*.xls;*.xlsx）|*.xls;*.xlsx|";
constexpr const char* kWorkbookSaveFilter = "电子表格文件（*.xlsx）|*.xlsx|";
constexpr const char* kBookmarkFileFilter = "书签文件（*.html;*.htm）|*.html;*.htm|";

} // namespace

// Icon number 1 gives the tree's record icon; any other number picks the group icon of that
// number, so addresses and groups share the numbering above 1.
QIcon favouriteAddressIcon(int number) {
    if (number == 1)
        return artwork::icon(artwork::treeIconPath(QStringLiteral("record")));
    return artwork::icon(artwork::groupIconPath(number));
}

// m_listWindows starts as listDesktopWindows, the window list addCurrentPage scans; the capture
// environment reads the home folder, XDG_CONFIG_HOME and the temp dir once, here.
FavouritesWindow::FavouritesWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_favourites(ctx.db), m_exchange(ctx.db),
      m_listWindows(&listDesktopWindows) {
    setObjectName(QStringLiteral("收藏夹"));
    setWindowTitle(QStringLiteral("收藏夹"));
    // The window is deleted once it is closed, so every opening builds it again.
    setAttribute(Qt::WA_DeleteOnClose);
    m_captureEnv.home = QDir::homePath().toStdString();
    m_captureEnv.configHome = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
    m_captureEnv.tempDir = ctx.paths.tempDir;
    // Widgets and actions must exist before fillTree and selectionChanged, which write into the
    // tree, the detail edits and the actions' enabled state.
    buildWindow();
    buildActions();
    // A failed seed is only reported; the window still opens and shows whatever the tables hold.
    if (!m_favourites.seed())
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
    fillTree();
    selectionChanged();
    // On a settings reload the tree is rebuilt, keeping the expanded groups and the selected node
    // as rebuildTree does.
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, [this] { rebuildTree(); });
}

void FavouritesWindow::buildWindow() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    m_tree = new ui::GroupTreeWidget(central);
    m_tree->setObjectName(QStringLiteral("收藏树型框"));
    // The stretch of 1 gives the tree all spare height; the details box keeps its natural height.
    column->addWidget(m_tree, 1);

    auto* box = new QGroupBox(central);
    box->setObjectName(QStringLiteral("网站信息"));
    auto* grid = new QGridLayout(box);
    // Each detail row is a label in column 0 and a read-only edit in column 1; their text is
    // changed only through showDetails, and changeAddress hands it to the dialog as its starting
    // input.
    const auto field = [&](const char* label, const char* name, int row) {
        grid->addWidget(new QLabel(qs(label), box), row, 0);
        auto* edit = new QLineEdit(box);
        edit->setObjectName(qs(name));
        edit->setReadOnly(true);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_name = field("网站名称", "网站名称", 0);
    m_address = field("网站地址", "网站地址", 1);
    m_remark = field("备    注", "备注", 2);
    column->addWidget(box);
    setCentralWidget(central);

    // A narrow window, centred horizontally on the screen.
    resize(400, 600);
    // Without a primary screen the window keeps its default position. The vertical offset is
    // clamped at 0: with an available height of 500 and a window of 600, (500 - 600) / 2 = -50
    // becomes 0, so the title bar stays on screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + std::max(0, (area.height() - height()) / 2));
    }

    // The database rename runs before the caption changes; renameGroup receives the text as typed.
    // On a refusal or a write failure the editor reopens, otherwise the caption becomes the
    // trimmed text.
    m_tree->setRenameCheck([this](QTreeWidgetItem* item, const QString&, const QString& typed) {
        const auto result = m_favourites.renameGroup(ui::GroupTreeWidget::idOf(item), typed.toStdString());
        if (result.refusal) {
            tell(m_ctx.ui, *result.refusal, this);
            return ui::GroupTreeWidget::RenameVerdict::editAgain();
        }
        if (result.failed) {
            m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
            return ui::GroupTreeWidget::RenameVerdict::editAgain();
        }
        return ui::GroupTreeWidget::RenameVerdict::accept(typed.trimmed());
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &FavouritesWindow::selectionChanged);
    // A click shows the details again and ends caption editing.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { showDetails(); });
    // Double-clicking a group does nothing here; only an address node opens its page.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (ui::GroupTreeWidget::kindOf(item) == Kind::Record)
            visitPage();
    });
    // The context menu is the whole 数据管理 menu, whatever node was clicked; its items carry the
    // enabled state set by selectionChanged.
    connect(m_tree, &ui::GroupTreeWidget::contextMenuWanted, this,
            [this](QTreeWidgetItem*, const QPoint& at) { m_dataMenu->popup(at); });
}

void FavouritesWindow::buildActions() {
    // Plain actions connect triggered straight to a void member.
    const auto action = [this](const char* text, const char* name, void (FavouritesWindow::*run)()) {
        auto* a = new QAction(qs(text), this);
        a->setObjectName(qs(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // Dialog commands return the dialog they opened; from a menu that pointer is dropped, so the
    // lambda only calls through the member pointer.
    const auto dialogAction = [this](const char* text, const char* name,
                                     FavouritesDialog* (FavouritesWindow::*run)()) {
        auto* a = new QAction(qs(text), this);
        a->setObjectName(qs(name));
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        return a;
    };
    // Each object name is the caption without its &-accelerator.
    m_addGroup = dialogAction("添加分组(&A)", "添加分组", &FavouritesWindow::addGroup);
    m_rename = action("分组重命名(&N)", "分组重命名", &FavouritesWindow::renameGroup);
    m_add = dialogAction("添加(&C)", "添加", &FavouritesWindow::addAddress);
    m_addPage = dialogAction("添加当前网页(&Q)", "添加当前网页", &FavouritesWindow::addCurrentPage);
    m_change = dialogAction("修改(&M)", "修改", &FavouritesWindow::changeAddress);
    m_delete = action("删除(&D)", "删除", &FavouritesWindow::deleteSelected);
    m_icon = dialogAction("更改图标(&R)", "更改图标", &FavouritesWindow::changeIcon);
    m_moveSelected =
        dialogAction("选定记录转移到(&F)", "选定记录转移到", &FavouritesWindow::moveSelectedAddress);
    m_moveGroup = dialogAction("本组记录转移到(&Y)", "本组记录转移到", &FavouritesWindow::moveGroupAddresses);
    m_visit = action("访问网页(&L)", "访问网页", &FavouritesWindow::visitPage);
    // Up and down are not added to the data menu; they are reached only through the toolbar
    // buttons.
    m_up = action("上移", "上移", &FavouritesWindow::moveUp);
    m_down = action("下移", "下移", &FavouritesWindow::moveDown);

    m_dataMenu = menuBar()->addMenu(QStringLiteral("数据管理(&F)"));
    m_dataMenu->setObjectName(QStringLiteral("数据管理"));
    // m_addPage is in this menu but has no toolbar button.
    for (QAction* a : {m_addGroup, m_rename, m_add, m_addPage, m_change, m_delete, m_icon, m_moveSelected,
                       m_moveGroup, m_visit})
        m_dataMenu->addAction(a);

    QMenu* transfer = menuBar()->addMenu(QStringLiteral("导入导出(&T)"));
    transfer->setObjectName(QStringLiteral("导入导出"));
    // Transfer items take their caption as their object name as well.
    const auto item = [&](const char* text, void (FavouritesWindow::*run)()) {
        QAction* a = transfer->addAction(qs(text));
        a->setObjectName(qs(text));
        connect(a, &QAction::triggered, this, run);
    };
    item("从收藏夹导入（IE快捷方式）", &FavouritesWindow::importFromFavoritesFolder);
    item("从文件夹导入（IE快捷方式）", &FavouritesWindow::importFromFolder);
    item("从文本文件导入", &FavouritesWindow::importText);
    item("从电子表格文件导入", &FavouritesWindow::importWorkbook);
    transfer->addSeparator();
    item("选定记录导出到收藏夹（IE快捷方式）", &FavouritesWindow::exportAddressToFavoritesFolder);
    item("本组记录导出到收藏夹（IE快捷方式）", &FavouritesWindow::exportGroupToFavoritesFolder);
    item("选定记录导出到文件夹（IE快捷方式）", &FavouritesWindow::exportAddressToFolder);
    item("本组记录导出到文件夹（IE快捷方式）", &FavouritesWindow::exportGroupToFolder);
    item("选定记录导出到文本文件", &FavouritesWindow::exportAddressText);
    item("本组记录导出到文本文件", &FavouritesWindow::exportGroupText);
    item("选定记录导出到电子表格", &FavouritesWindow::exportAddressWorkbook);
    item("本组记录导出到电子表格", &FavouritesWindow::exportGroupWorkbook);
    transfer->addSeparator();
    item("从浏览器导入书签（Firefox、Chromium）", &FavouritesWindow::importBrowserBookmarks);
    // importBookmarkFile takes a path, so this action asks for the file first; the
    // favourites-import-bookmarks test command calls importBookmarkFile with its own path instead.
    QAction* fromHtml = transfer->addAction(QStringLiteral("从书签文件导入（HTML）"));
    fromHtml->setObjectName(QStringLiteral("从书签文件导入（HTML）"));
    connect(fromHtml, &QAction::triggered, this, [this] {
        FileDialogRequest request{QStringLiteral("从书签文件导入"), qs(kBookmarkFileFilter), {}, {}};
        if (const auto file = m_ctx.ui.openFile(request, this))
            importBookmarkFile(*file);
    });
    item("全部记录导出为书签文件（HTML）", &FavouritesWindow::exportBookmarkFile);

    // 收藏工具条: caption and tool tip of each button (the design's 加网页 button stays hidden).
    // The buttons stay enabled whatever is selected; their commands say what is wrong.
    QToolBar* bar = addToolBar(QStringLiteral("收藏工具条"));
    bar->setObjectName(QStringLiteral("收藏工具条"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    // One row per toolbar button: the action it runs, its caption, its tool tip and the name of
    // its toolbar icon.
    const struct {
        QAction* action;
        const char* caption;
        const char* tip;
        const char* icon;
    } buttons[] = {
        {m_addGroup, "添加组", "添加分组", "add-group"},
        {m_rename, "重命名", "分组重命名", "rename"},
        {m_add, "添加", "添加记录", "add"},
        {m_change, "修改", "修改记录", "modify"},
        {m_delete, "删除", "删除", "delete"},
        {m_icon, "改图标", "更改图标", "change-icon"},
        {m_up, "上移", "上移", "move-up"},
        {m_down, "下移", "下移", "move-down"},
    };
    for (const auto& b : buttons) {
        // The icon also goes on the action itself, so the menu item and the button look alike.
        const QIcon icon = artwork::icon(artwork::toolbarIconPath(qs(b.icon)));
        b.action->setIcon(icon);
        auto* button = new QToolButton(bar);
        button->setIcon(icon);
        button->setText(qs(b.caption));
        button->setToolTip(qs(b.tip));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setObjectName(qs(b.caption));
        QAction* command = b.action;
        // QAction::trigger does nothing on a disabled action, hence the brief enable; the old
        // state is put back as soon as the command returns.
        connect(button, &QToolButton::clicked, this, [command] {
            // The command runs even while its menu item is disabled.
            const bool enabled = command->isEnabled();
            command->setEnabled(true);
            command->trigger();
            command->setEnabled(enabled);
        });
        bar->addWidget(button);
    }
    // Only the menu item shows this icon.
    m_addPage->setIcon(artwork::icon(artwork::toolbarIconPath(QStringLiteral("add-webpage"))));
}

// ---- The tree ---------------------------------------------------------------------------

void FavouritesWindow::setAddressIcon(QTreeWidgetItem* item, int icon) {
    // Both the stored icon number and the shown icon change, since reorder reads the number back
    // with iconOf when it swaps two nodes.
    m_tree->setNodeIcon(item, icon);
    item->setIcon(0, favouriteAddressIcon(icon));
}

QTreeWidgetItem* FavouritesWindow::addGroupNode(const FavouriteGroup& group) {
    // Groups are top-level nodes, tagged Group with their own icon number.
    return m_tree->addNode(nullptr, qs(group.name), group.id, Kind::Group, group.icon);
}

QTreeWidgetItem* FavouritesWindow::addAddressNode(QTreeWidgetItem* groupItem, const Favourite& address) {
    QTreeWidgetItem* item =
        m_tree->addNode(groupItem, qs(address.name), address.id, Kind::Record, address.iconNumber());
    // Set after addNode, so address nodes use the numbering of favouriteAddressIcon.
    item->setIcon(0, favouriteAddressIcon(address.iconNumber()));
    return item;
}

// Updates are off during the fill so the tree repaints once. Groups are added first and mapped by
// id, then each address is hung under its group; an address whose group id is not among the groups
// gets no node.
void FavouritesWindow::fillTree() {
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    std::map<std::int64_t, QTreeWidgetItem*> groups;
    for (const FavouriteGroup& g : m_favourites.groups())
        groups[g.id] = addGroupNode(g);
    for (const Favourite& a : m_favourites.allAddresses()) {
        if (const auto it = groups.find(a.group); it != groups.end())
            addAddressNode(it->second, a);
    }
    m_tree->setUpdatesEnabled(true);
}

// Expanded groups are remembered by id, since fillTree makes new items. A non-zero selectId is
// looked up as a group first, then as an address: rebuildTree(42) selects group 42 if it exists,
// else address 42.
void FavouritesWindow::rebuildTree(std::int64_t selectId) {
    QSet<std::int64_t> expanded;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->isExpanded())
            expanded.insert(ui::GroupTreeWidget::idOf(m_tree->topLevelItem(i)));
    // The node selected before stays selected when it is still there.
    Kind kind = Kind::Group;
    // A selectId of 0 means keep the current node, with its own kind.
    if (!selectId && m_tree->currentItem()) {
        selectId = ui::GroupTreeWidget::idOf(m_tree->currentItem());
        kind = ui::GroupTreeWidget::kindOf(m_tree->currentItem());
    }
    fillTree();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (expanded.contains(ui::GroupTreeWidget::idOf(m_tree->topLevelItem(i))))
            m_tree->topLevelItem(i)->setExpanded(true);
    if (selectId) {
        QTreeWidgetItem* item = m_tree->findNode(selectId, kind);
        if (!item)
            item = m_tree->findNode(selectId, kind == Kind::Group ? Kind::Record : Kind::Group);
        if (item)
            m_tree->setCurrentItem(item);
    }
    // Called even when nothing ends up selected, so the details and action states match the new
    // tree.
    selectionChanged();
}

QTreeWidgetItem* FavouritesWindow::groupItemOf(QTreeWidgetItem* item) const {
    if (!item)
        return nullptr;
    // An address's group is its parent node; a group node is its own group.
    return ui::GroupTreeWidget::kindOf(item) == Kind::Record ? item->parent() : item;
}

FavouriteSelection FavouritesWindow::selection() const {
    FavouriteSelection s;
    QTreeWidgetItem* item = m_tree->currentItem();
    // Qt can keep a current item that is not selected; that counts as no selection.
    if (item && !item->isSelected())
        item = nullptr;
    // Set before the early return, so the node count is reported also when nothing is selected.
    s.treeNodes = m_tree->nodeCount();
    if (!item)
        return s;
    QTreeWidgetItem* group = groupItemOf(item);
    s.kind = ui::GroupTreeWidget::kindOf(item) == Kind::Record ? FavouriteSelection::Kind::Address
                                                               : FavouriteSelection::Kind::Group;
    s.id = ui::GroupTreeWidget::idOf(item);
    s.group = ui::GroupTreeWidget::idOf(group);
    // An address node's group is its parent, so an address selection always has a group with at
    // least one child.
    s.groupHasAddresses = group && group->childCount() > 0;
    return s;
}

std::optional<std::int64_t> FavouritesWindow::selectedGroupId() const {
    const FavouriteSelection s = selection();
    // Returns the group id for an address selection too: the address's group.
    if (s.none())
        return std::nullopt;
    return s.group;
}

std::optional<std::int64_t> FavouritesWindow::selectedAddressId() const {
    const FavouriteSelection s = selection();
    if (!s.isAddress())
        return std::nullopt;
    return s.id;
}

// The details come from the database row, not the node caption; with anything but an address
// selected all three edits are cleared.
void FavouritesWindow::showDetails() {
    const FavouriteSelection s = selection();
    std::optional<Favourite> address;
    if (s.isAddress())
        address = m_favourites.address(s.id);
    m_name->setText(address ? qs(address->name) : QString());
    m_address->setText(address ? qs(address->address) : QString());
    m_remark->setText(address ? qs(address->remark) : QString());
    // Cursor position 0 makes long texts show their start.
    m_name->setCursorPosition(0);
    m_address->setCursorPosition(0);
    m_remark->setCursorPosition(0);
}

// With an address selected the group actions are off and visit and move-selected are on; moving a
// group's records also needs that group to have at least one child node.
void FavouritesWindow::selectionChanged() {
    showDetails();
    const FavouriteSelection s = selection();
    const bool address = s.isAddress();
    m_addGroup->setEnabled(!address);
    m_rename->setEnabled(!address);
    m_moveGroup->setEnabled(!address && s.groupHasAddresses);
    m_visit->setEnabled(address);
    m_moveSelected->setEnabled(address);
}

// Matches captions. When two groups share a caption and the first lacks the address, the next one
// is searched; an empty address selects the first matching group. False when nothing matches.
bool FavouritesWindow::selectNode(const QString& group, const QString& address) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = m_tree->topLevelItem(i);
        if (g->text(0) != group)
            continue;
        if (address.isEmpty()) {
            m_tree->setCurrentItem(g);
            return true;
        }
        for (int k = 0; k < g->childCount(); ++k) {
            if (g->child(k)->text(0) == address) {
                g->setExpanded(true);
                m_tree->setCurrentItem(g->child(k));
                return true;
            }
        }
    }
    return false;
}

// ---- Commands ---------------------------------------------------------------------------

bool FavouritesWindow::refused(FavouriteCommand command) {
    // The refusal is told to the user and focus returns to the tree so the user can pick another
    // node.
    if (const auto refusal = checkFavouriteCommand(command, selection())) {
        tell(m_ctx.ui, *refusal, this);
        m_tree->setFocus();
        return true;
    }
    return false;
}

// Opening a dialog closes the one already open. Adding and moving a group's records target the
// group, other modes the selected node: with address 7 of group 3 selected, AddAddress gets 3 and
// ChangeAddress gets 7.
FavouritesDialog* FavouritesWindow::openDialog(FavouritesDialogMode mode, const FavouriteInput& input) {
    if (m_dialog)
        m_dialog->close();
    const FavouriteSelection s = selection();
    std::int64_t target = s.id;
    if (mode == FavouritesDialogMode::AddAddress || mode == FavouritesDialogMode::AddCurrentPage ||
        mode == FavouritesDialogMode::MoveGroup)
        target = s.group;
    m_dialog = new FavouritesDialog(m_ctx, *this, mode, target, input);
    m_dialog->show();
    return m_dialog;
}

FavouritesDialog* FavouritesWindow::openDialogUnlessRefused(FavouriteCommand command,
                                                            FavouritesDialogMode mode) {
    return refused(command) ? nullptr : openDialog(mode);
}

FavouritesDialog* FavouritesWindow::addGroup() {
    return openDialogUnlessRefused(FavouriteCommand::AddGroup, FavouritesDialogMode::AddGroup);
}

void FavouritesWindow::renameGroup() {
    bool nothingToDo = false;
    // nothingToDo is set by the check when there is no refusal but also no edit to start.
    if (const auto refusal =
            checkFavouriteCommand(FavouriteCommand::RenameGroup, selection(), &nothingToDo)) {
        tell(m_ctx.ui, *refusal, this);
        return;
    }
    if (!nothingToDo)
        m_tree->startRename(m_tree->currentItem());
}

FavouritesDialog* FavouritesWindow::addAddress() {
    return openDialogUnlessRefused(FavouriteCommand::AddAddress, FavouritesDialogMode::AddAddress);
}

FavouritesDialog* FavouritesWindow::addCurrentPage() {
    // The page is captured before the refusal check, so without a browser page the user hears that
    // first even when nothing is selected; without a window source the list is empty.
    const auto page =
        captureBrowserPage(m_listWindows ? m_listWindows() : std::vector<DesktopWindow>{}, m_captureEnv);
    if (!page) {
        m_ctx.ui.info(qs(kNoPageText), QString(), this);
        return nullptr;
    }
    if (refused(FavouriteCommand::AddAddress))
        return nullptr;
    // The dialog starts with the page's name and address and an empty remark.
    return openDialog(FavouritesDialogMode::AddCurrentPage, {page->name, page->address, ""});
}

FavouritesDialog* FavouritesWindow::changeAddress() {
    if (refused(FavouriteCommand::ChangeAddress))
        return nullptr;
    // The detail edits hold the selected address as read from the database by showDetails.
    return openDialog(
        FavouritesDialogMode::ChangeAddress,
        {m_name->text().toStdString(), m_address->text().toStdString(), m_remark->text().toStdString()});
}

void FavouritesWindow::deleteSelected() {
    if (refused(FavouriteCommand::Delete))
        return;
    const FavouriteSelection s = selection();
    // The node is taken before the question, while it is still current.
    QTreeWidgetItem* item = m_tree->currentItem();
    const bool address = s.isAddress();
    if (!m_ctx.ui.ask(qs(address ? kAskDeleteAddress : kAskDeleteGroup), qs(kDeleteTitle), MsgIcon::Question,
                      this))
        return;
    // The database row goes first; on failure the node stays.
    if (!(address ? m_favourites.deleteAddress(s.id) : m_favourites.deleteGroup(s.id))) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return;
    }
    // Deleting a group's node removes its address nodes with it, as QTreeWidgetItem deletes its
    // children.
    delete item;
    selectionChanged();
}

FavouritesDialog* FavouritesWindow::changeIcon() {
    return openDialogUnlessRefused(FavouriteCommand::ChangeIcon, FavouritesDialogMode::ChangeIcon);
}

FavouritesDialog* FavouritesWindow::moveSelectedAddress() {
    return openDialogUnlessRefused(FavouriteCommand::MoveSelected, FavouritesDialogMode::MoveSelected);
}

FavouritesDialog* FavouritesWindow::moveGroupAddresses() {
    return openDialogUnlessRefused(FavouriteCommand::MoveGroupRecords, FavouritesDialogMode::MoveGroup);
}

// The address comes from the details box, which holds only the selected address; an empty box
// means nothing happens.
void FavouritesWindow::visitPage() {
    const QString text = m_address->text();
    const AddressOpening opening = classifyAddress(text.toStdString());
    const QString title = QStringLiteral("访问网页");
    switch (opening.kind) {
    case AddressKind::Empty:
        return;
    case AddressKind::NotOpenable:
        m_ctx.ui.warn(QStringLiteral("该地址不是完整的网址，无法打开：\n%1").arg(text), title, this);
        return;
    case AddressKind::LocalFile:
    case AddressKind::OtherScheme:
        // Local files and other schemes are opened only after the user agrees.
        if (!m_ctx.ui.ask(
                QStringLiteral("该地址不是网页，打开它会交给本机的其他程序处理：\n%1\n\n确定要打开吗？")
                    .arg(text),
                title, MsgIcon::Question, this))
            return;
        break;
    case AddressKind::Script:
        if (!m_ctx.ui.ask(
                QStringLiteral("该地址是一段脚本，打开它会运行其中的代码：\n%1\n\n确定要打开吗？").arg(text),
                title, MsgIcon::Warning, this))
            return;
        break;
    case AddressKind::Web:
    case AddressKind::HostOnly:
    case AddressKind::Mail:
        break;
    }
    // The URL from classifyAddress is opened; the raw text appears only in the messages.
    if (!QDesktopServices::openUrl(QUrl(qs(opening.url))))
        m_ctx.ui.warn(QStringLiteral("无法打开该网址：\n%1").arg(text), title, this);
}

// The database move runs first; only when it neither refuses nor fails are the nodes patched to
// match.
void FavouritesWindow::reorder(Favourites::Direction direction) {
    if (refused(FavouriteCommand::Reorder))
        return;
    const FavouriteSelection s = selection();
    QTreeWidgetItem* item = m_tree->currentItem();
    const auto result =
        s.isAddress() ? m_favourites.moveAddress(s.id, direction) : m_favourites.moveGroup(s.id, direction);
    if (result.refusal) {
        tell(m_ctx.ui, *result.refusal, this);
        return;
    }
    if (result.failed) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return;
    }
    // The rows exchanged their contents; the nodes exchange captions and icons (and a group's
    // addresses), and the neighbour's position is selected.
    const int step = direction == Favourites::Direction::Up ? -1 : 1;
    QTreeWidgetItem* parent = item->parent();
    const int at = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
    QTreeWidgetItem* other = parent ? parent->child(at + step) : m_tree->topLevelItem(at + step);
    const QString caption = item->text(0);
    // The node ids stay where they are; only captions, icon numbers and, for groups, children
    // swap.
    const int icon = ui::GroupTreeWidget::iconOf(item);
    item->setText(0, other->text(0));
    other->setText(0, caption);
    if (s.isAddress()) {
        setAddressIcon(item, ui::GroupTreeWidget::iconOf(other));
        setAddressIcon(other, icon);
    } else {
        m_tree->setNodeIcon(item, ui::GroupTreeWidget::iconOf(other));
        m_tree->setNodeIcon(other, icon);
        const bool itemOpen = item->isExpanded(), otherOpen = other->isExpanded();
        // A group's address nodes move with its caption, and the expanded states swap with them.
        QList<QTreeWidgetItem*> mine = item->takeChildren();
        QList<QTreeWidgetItem*> theirs = other->takeChildren();
        item->addChildren(theirs);
        other->addChildren(mine);
        item->setExpanded(otherOpen);
        other->setExpanded(itemOpen);
    }
    m_tree->setCurrentItem(other);
}

// ---- Import and export ------------------------------------------------------------------

void FavouritesWindow::reportImport(const FavouritesImport& result, bool shortcuts) {
    // A read failure or a write failure is reported before anything else, and the tree is not
    // rebuilt.
    if (result.read != exchange::ReadStatus::Ok) {
        m_ctx.ui.warn(qs(exchange::readStatusText(result.read)), QStringLiteral("导入"), this);
        return;
    }
    if (result.failed) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return;
    }
    rebuildTree();
    // Shortcut imports report only a count, or failure when nothing was imported.
    if (shortcuts) {
        if (result.imported > 0)
            m_ctx.ui.info(QStringLiteral("共导入：%1个地址。").arg(result.imported), QStringLiteral("成功"),
                          this);
        else
            m_ctx.ui.info(QStringLiteral("导入失败。"), QStringLiteral("失败"), this);
        m_tree->setFocus();
        return;
    }
    QString text = QStringLiteral("导入完毕！");
    if (!result.malformed.empty()) {
        QStringList numbers;
        for (int n : result.malformed)
            numbers << QString::number(n);
        text += QStringLiteral("\n第 %1 行缺少分组、名称或网址，没有导入。")
                    .arg(numbers.join(QStringLiteral("、")));
    }
    m_ctx.ui.info(text, QString(), this);
}

// Shortcuts are collected, counted for the question, then imported into the selected group; the
// callers run this only after the ImportShortcuts check.
void FavouritesWindow::importShortcutsFrom(const QString& folder) {
    const auto files = collectInternetShortcuts(folder.toStdString());
    if (files.empty()) {
        m_ctx.ui.info(QStringLiteral("没有找到可供导入的网站。"), QStringLiteral("提示"), this);
        return;
    }
    if (!m_ctx.ui.ask(QStringLiteral("共找到%1个可供导入的网站。\n点击“是”导入到数据库中，点击“否”返回。")
                          .arg(files.size()),
                      QStringLiteral("提示"), MsgIcon::Question, this))
        return;
    const std::int64_t group = *selectedGroupId();
    reportImport(m_exchange.importShortcuts(group, files), true);
    // reportImport rebuilt the tree, so the group node is looked up again by id before it is
    // expanded.
    if (QTreeWidgetItem* item = m_tree->findNode(group, Kind::Group))
        item->setExpanded(true);
}

void FavouritesWindow::importFromFavoritesFolder() {
    if (refused(FavouriteCommand::ImportShortcuts))
        return;
    // The favourites folder is the home folder with "/Favorites" added.
    importShortcutsFrom(qs(favouritesFolder(m_ctx.paths.home)));
}

void FavouritesWindow::importFromFolder() {
    if (refused(FavouriteCommand::ImportShortcuts))
        return;
    if (const auto folder = m_ctx.ui.chooseFolder(QStringLiteral("请选择你存入网址的目录："), {}, this))
        importShortcutsFrom(*folder);
}

// Text and workbook imports need no selection or refusal check: each entry names its group.
void FavouritesWindow::importText() {
    FileDialogRequest request{QStringLiteral("从文本文件导入"), qs(kTextFilter), {}, {}};
    if (const auto file = m_ctx.ui.openFile(request, this))
        reportImport(m_exchange.importTextFile(file->toStdString()), false);
}

void FavouritesWindow::importWorkbook() {
    FileDialogRequest request{QStringLiteral("从电子表格文件导入"), qs(kWorkbookOpenFilter), {}, {}};
    if (const auto file = m_ctx.ui.openFile(request, this))
        reportImport(m_exchange.importWorkbook(file->toStdString()), false);
}

void FavouritesWindow::importBrowserBookmarks() {
    auto* dialog = new BookmarkImportDialog(m_ctx, *this);
    dialog->show();
}

// The temp dir is passed to the reader. A read failure, a file without addresses and a write
// failure each end the import with their own message; on success the counts of addresses and new
// groups are shown.
void FavouritesWindow::importBookmarkFile(const QString& file) {
    const BookmarkReadResult read = readBookmarkFile(file.toStdString(), m_ctx.paths.tempDir);
    if (!read.ok()) {
        m_ctx.ui.warn(qs(bookmarkStatusText(read)), QStringLiteral("导入书签"), this);
        return;
    }
    if (read.bookmarks.empty()) {
        m_ctx.ui.info(QStringLiteral("该书签文件中没有网址。"), QStringLiteral("导入书签"), this);
        return;
    }
    const FavouritesImport result = m_exchange.importBookmarks(read.bookmarks);
    if (result.failed) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return;
    }
    rebuildTree();
    m_ctx.ui.info(
        QStringLiteral("共导入：%1个地址，新建%2个分组。").arg(result.imported).arg(result.groupsMade),
        QStringLiteral("导入书签"), this);
}

void FavouritesWindow::tellExported(bool ok) {
    if (ok)
        m_ctx.ui.info(QStringLiteral("导出成功！"), QString(), this);
    else
        m_ctx.ui.warn(QStringLiteral("导出失败！"), QString(), this);
}

void FavouritesWindow::exportAddressShortcut(const QString& folder) {
    // The export counts as done when a written path comes back.
    tellExported(m_exchange.exportAddressShortcut(*selectedAddressId(), folder.toStdString()).has_value());
}

void FavouritesWindow::exportGroupShortcuts(const QString& folder) {
    // The same message is shown whatever the export returns.
    m_exchange.exportGroupShortcuts(*selectedGroupId(), folder.toStdString());
    m_ctx.ui.info(QStringLiteral("导出完毕！"), QString(), this);
}

void FavouritesWindow::exportAddressToFavoritesFolder() {
    if (refused(FavouriteCommand::ExportAddressShortcut))
        return;
    exportAddressShortcut(qs(favouritesFolder(m_ctx.paths.home)));
}

void FavouritesWindow::exportGroupToFavoritesFolder() {
    if (refused(FavouriteCommand::ExportGroupShortcuts))
        return;
    exportGroupShortcuts(qs(favouritesFolder(m_ctx.paths.home)));
}

void FavouritesWindow::exportAddressToFolder() {
    if (refused(FavouriteCommand::ExportAddressShortcut))
        return;
    if (const auto folder = m_ctx.ui.chooseFolder(QStringLiteral("请选择你导出网址的目录："), {}, this))
        exportAddressShortcut(*folder);
}

void FavouritesWindow::exportGroupToFolder() {
    if (refused(FavouriteCommand::ExportGroupShortcuts))
        return;
    if (const auto folder = m_ctx.ui.chooseFolder(QStringLiteral("请选择你导出网址的目录："), {}, this))
        exportGroupShortcuts(*folder);
}

// A cancelled dialog yields an empty string, which each caller takes as nothing to do.
QString FavouritesWindow::exportPath(const QString& filter, const QString& suggested) {
    FileDialogRequest request{QStringLiteral("导出"), filter, {}, suggested};
    return m_ctx.ui.saveFile(request, this).value_or(QString());
}

void FavouritesWindow::exportAddressText() {
    if (refused(FavouriteCommand::ExportAddressText))
        return;
    // The suggested file name is the address name in the details box.
    const QString path = exportPath(qs(kTextFilter), m_name->text() + QStringLiteral(".txt"));
    if (!path.isEmpty())
        tellExported(m_exchange.exportAddressText(*selectedAddressId(), path.toStdString()));
}

void FavouritesWindow::exportGroupText() {
    if (refused(FavouriteCommand::ExportGroupText))
        return;
    // The group caption comes from the node; with an address selected, from its parent.
    const QString path =
        exportPath(qs(kTextFilter), groupItemOf(m_tree->currentItem())->text(0) + QStringLiteral(".txt"));
    if (!path.isEmpty())
        tellExported(m_exchange.exportGroupText(*selectedGroupId(), path.toStdString()));
}

void FavouritesWindow::exportAddressWorkbook() {
    if (refused(FavouriteCommand::ExportAddressText))
        return;
    const QString path = exportPath(qs(kWorkbookSaveFilter), m_name->text() + QStringLiteral(".xlsx"));
    if (!path.isEmpty())
        tellExported(m_exchange.exportAddressWorkbook(*selectedAddressId(), path.toStdString()));
}

void FavouritesWindow::exportGroupWorkbook() {
    if (refused(FavouriteCommand::ExportGroupWorkbook))
        return;
    const QString path = exportPath(qs(kWorkbookSaveFilter),
                                    groupItemOf(m_tree->currentItem())->text(0) + QStringLiteral(".xlsx"));
    if (!path.isEmpty())
        tellExported(m_exchange.exportGroupWorkbook(*selectedGroupId(), path.toStdString()));
}

// No selection is needed: every group is written.
void FavouritesWindow::exportBookmarkFile() {
    const QString path = exportPath(qs(kBookmarkFileFilter), QStringLiteral("bookmarks.html"));
    if (!path.isEmpty())
        tellExported(m_exchange.exportBookmarkFile(std::nullopt, path.toStdString()));
}

void FavouritesWindow::closeEvent(QCloseEvent* event) {
    // The open dialog is closed before the window goes.
    if (m_dialog)
        m_dialog->close();
    QMainWindow::closeEvent(event);
    // Hidden first, so that the count of open module windows no longer includes this one.
    hide();
    // this is passed along as the window being closed.
    m_ctx.services.relockIfIdle(this);
}

} // namespace bramblet
