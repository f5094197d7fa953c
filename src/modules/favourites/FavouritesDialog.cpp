/*
 * Builds one stacked page for each kind of input: a group-name box, the three address boxes, an
 * icon list and a copy of the main tree's groups. Only the page the mode picks is shown. "确定"
 * sends the mode to a handler that calls the rule on the window's Favourites and reports a refusal
 * or a failed write through tellRefusal. On success the handler changes the window's tree to match
 * and shows a result message. The mode and target row are fixed at construction, and the dialog
 * deletes itself once closed.
 */
#include "modules/favourites/FavouritesDialog.h"
#include "ui/FixedSize.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "host/AppContext.h"
#include "modules/favourites/FavouritesWindow.h"
#include "ui/GroupTreeWidget.h"
#include "ui/Ui.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bramblet {
namespace {

using Mode = FavouritesDialogMode;
using Kind = ui::GroupTreeWidget::NodeKind;

// The two move modes leave the switch and share the caption after it, which also covers any value
// outside the enumeration.
const char* captionOf(Mode mode) {
    switch (mode) {
    case Mode::AddGroup:
        return "添加分组";
    case Mode::AddAddress:
    case Mode::AddCurrentPage:
        return "添加记录";
    case Mode::ChangeAddress:
        return "修改记录";
    case Mode::ChangeIcon:
        return "更改图标";
    case Mode::MoveSelected:
    case Mode::MoveGroup:
        break;
    }
    return "选择转入的分组";
}

// As with the caption, both move modes fall through to the plain "确定".
const char* buttonOf(Mode mode) {
    switch (mode) {
    case Mode::AddGroup:
    case Mode::AddAddress:
    case Mode::AddCurrentPage:
        return "添加";
    case Mode::ChangeAddress:
        return "修改";
    case Mode::ChangeIcon:
        return "更改";
    case Mode::MoveSelected:
    case Mode::MoveGroup:
        break;
    }
    return "确定";
}

// Item data role under which each copied group node keeps its row ID; confirmMove reads it back to
// name the target group.
constexpr int kGroupIdRole = Qt::UserRole + 1;

} // namespace

// Application-modal, and freed by Qt when closed (WA_DeleteOnClose), so nothing may use the dialog
// after close() returns.
FavouritesDialog::FavouritesDialog(AppContext& ctx, FavouritesWindow& window, FavouritesDialogMode mode,
                                   std::int64_t target, const FavouriteInput& input)
    : QDialog(&window), m_ctx(ctx), m_window(window), m_mode(mode), m_target(target) {
    setObjectName(QStringLiteral("收藏管理"));
    setWindowTitle(qs(captionOf(mode)));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    buildPages();
    // The boxes exist only after buildPages, so the input is written in here; only the address
    // page shows it, and the other modes keep it unseen.
    m_name->setText(QString::fromStdString(input.name));
    m_address->setText(QString::fromStdString(input.address));
    m_remark->setText(QString::fromStdString(input.remark));
    // setText leaves the cursor at the end; putting it back at 0 shows the start of a long name or
    // address.
    m_name->setCursorPosition(0);
    m_address->setCursorPosition(0);
}

// The pages are added in the order group name, address, icons, groups, and the switch at the end
// selects them by index 0 to 3; adding or reordering a page means changing those indices too.
void FavouritesDialog::buildPages() {
    auto* column = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);

    auto* groupPage = new QWidget(m_pages);
    auto* groupForm = new QFormLayout(groupPage);
    m_groupName = new QLineEdit(groupPage);
    m_groupName->setObjectName(QStringLiteral("编辑框0"));
    groupForm->addRow(QStringLiteral("分类目录名称"), m_groupName);
    m_pages->addWidget(groupPage);

    auto* addressPage = new QWidget(m_pages);
    auto* addressForm = new QFormLayout(addressPage);
    m_name = new QLineEdit(addressPage);
    m_name->setObjectName(QStringLiteral("编辑框1"));
    m_address = new QLineEdit(addressPage);
    m_address->setObjectName(QStringLiteral("编辑框2"));
    m_remark = new QLineEdit(addressPage);
    m_remark->setObjectName(QStringLiteral("编辑框3"));
    addressForm->addRow(QStringLiteral("网站名称"), m_name);
    addressForm->addRow(QStringLiteral("网站地址"), m_address);
    addressForm->addRow(QStringLiteral("备    注"), m_remark);
    m_pages->addWidget(addressPage);

    // The icons: an address shows its own pictures, a group the group icons.
    QTreeWidgetItem* node = m_window.tree()->findNode(m_target, Kind::Record);
    const bool address = m_mode == Mode::ChangeIcon && node;
    m_icons = new QListWidget(m_pages);
    m_icons->setObjectName(QStringLiteral("图标列表"));
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(24, 24));
    m_icons->setGridSize(QSize(40, 40));
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    // Icons 0 to 22, each item captioned and tagged (Qt::UserRole) with its number, which
    // confirmIcon reads back.
    for (int i = 0; i < kFavouriteIconCount; ++i) {
        auto* item =
            new QListWidgetItem(address ? favouriteAddressIcon(i) : artwork::icon(artwork::groupIconPath(i)),
                                QString::number(i), m_icons);
        item->setData(Qt::UserRole, i);
    }
    m_pages->addWidget(m_icons);

    // A copy of the groups of the main tree (captions and icons).
    m_groups = new QTreeWidget(m_pages);
    m_groups->setObjectName(QStringLiteral("分组树"));
    m_groups->header()->hide();
    m_groups->setRootIsDecorated(false);
    ui::GroupTreeWidget* tree = m_window.tree();
    // Only top-level items are copied, so the list offers groups and never addresses; each copy
    // carries the group's caption, icon and row ID.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree->topLevelItem(i);
        auto* copy = new QTreeWidgetItem(m_groups, {group->text(0)});
        copy->setIcon(0, group->icon(0));
        copy->setData(0, kGroupIdRole, QVariant::fromValue<qlonglong>(ui::GroupTreeWidget::idOf(group)));
    }
    m_pages->addWidget(m_groups);
    column->addWidget(m_pages, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The button's caption follows the mode, and as the default button it is pressed by Enter.
    m_ok = new QPushButton(qs(buttonOf(m_mode)), this);
    m_ok->setObjectName(QStringLiteral("确定"));
    m_ok->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("退出"));
    buttons->addWidget(m_ok);
    buttons->addWidget(quit);
    column->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &FavouritesDialog::confirm);
    connect(quit, &QPushButton::clicked, this, &QDialog::close);

    // The group and address pages keep a fixed size; the icon and group-list pages can be resized.
    switch (m_mode) {
    case Mode::AddGroup:
        m_pages->setCurrentIndex(0);
        resize(320, 110);
        keepFixedSize(*this);
        m_groupName->setFocus();
        break;
    case Mode::AddAddress:
    case Mode::AddCurrentPage:
    case Mode::ChangeAddress:
        m_pages->setCurrentIndex(1);
        resize(420, 170);
        keepFixedSize(*this);
        m_name->setFocus();
        break;
    case Mode::ChangeIcon:
        m_pages->setCurrentIndex(2);
        resize(300, 260);
        m_icons->setFocus();
        break;
    case Mode::MoveSelected:
    case Mode::MoveGroup:
        m_pages->setCurrentIndex(3);
        resize(260, 320);
        m_groups->setFocus();
        break;
    }
}

// Moves focus to the box a refusal names. The group name is also selected so that retyping
// replaces it. Tree has no box in this dialog, so focus stays where it was.
void FavouritesDialog::focusField(FavouriteField field) {
    switch (field) {
    case FavouriteField::GroupName:
        m_groupName->setFocus();
        m_groupName->selectAll();
        break;
    case FavouriteField::Name:
        m_name->setFocus();
        break;
    case FavouriteField::Address:
        m_address->setFocus();
        break;
    case FavouriteField::Icon:
        m_icons->setFocus();
        break;
    case FavouriteField::Target:
        m_groups->setFocus();
        break;
    case FavouriteField::Tree:
        break;
    }
}

// True tells the caller to stop: a refusal was shown and its box focused, or a failed write was
// warned about. False means success, and only then is result.id meaningful.
bool FavouritesDialog::tellRefusal(const Favourites::Result& result) {
    if (result.refusal) {
        tell(m_ctx.ui, *result.refusal, this);
        if (result.refusal->focus)
            focusField(*result.refusal->focus);
        return true;
    }
    if (result.failed) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return true;
    }
    return false;
}

void FavouritesDialog::confirm() {
    switch (m_mode) {
    case Mode::AddGroup:
        confirmGroup();
        break;
    case Mode::AddAddress:
    case Mode::AddCurrentPage:
    case Mode::ChangeAddress:
        confirmAddress();
        break;
    case Mode::ChangeIcon:
        confirmIcon();
        break;
    case Mode::MoveSelected:
    case Mode::MoveGroup:
        confirmMove();
        break;
    }
}

// After a success the new row is read back by result.id to build its tree node, which becomes
// current. The dialog stays open with the name selected, so the next group can be typed straight
// over it.
void FavouritesDialog::confirmGroup() {
    const auto result = m_window.favourites().addGroup(m_groupName->text().toStdString());
    if (tellRefusal(result))
        return;
    const auto group = m_window.favourites().group(result.id);
    QTreeWidgetItem* item = m_window.addGroupNode(*group);
    m_window.tree()->setCurrentItem(item);
    m_ctx.ui.info(qs(kAddedText), QString(), this);
    m_groupName->setFocus();
    m_groupName->selectAll();
}

// Here m_target is the address being changed, or, when adding, the group to add to.
void FavouritesDialog::confirmAddress() {
    const FavouriteInput input{m_name->text().toStdString(), m_address->text().toStdString(),
                               m_remark->text().toStdString()};
    Favourites& rules = m_window.favourites();
    ui::GroupTreeWidget* tree = m_window.tree();
    if (m_mode == Mode::ChangeAddress) {
        if (tellRefusal(rules.changeAddress(m_target, input)))
            return;
        // Only the node's caption changes in the tree; showDetails lets the window show the stored
        // address and remark again.
        if (QTreeWidgetItem* item = tree->findNode(m_target, Kind::Record))
            item->setText(0, m_name->text());
        m_window.showDetails();
        m_ctx.ui.info(qs(kChangedText), QString(), this);
        close();
        return;
    }
    const auto result = rules.addAddress(m_target, input);
    if (tellRefusal(result))
        return;
    // The new node is appended under the target group, which is expanded so that it is visible.
    // The boxes keep their text and focus returns to the name for the next entry.
    QTreeWidgetItem* group = tree->findNode(m_target, Kind::Group);
    QTreeWidgetItem* item = m_window.addAddressNode(group, *rules.address(result.id));
    group->setExpanded(true);
    tree->setCurrentItem(item);
    m_ctx.ui.info(qs(kAddedText), QString(), this);
    m_name->setFocus();
}

void FavouritesDialog::confirmIcon() {
    std::optional<int> icon;
    // An icon counts as chosen only when the current item is also selected; otherwise setIcon
    // receives nothing chosen.
    if (QListWidgetItem* chosen = m_icons->currentItem(); chosen && chosen->isSelected())
        icon = chosen->data(Qt::UserRole).toInt();
    if (tellRefusal(m_window.favourites().setIcon(m_target, icon)))
        return;
    ui::GroupTreeWidget* tree = m_window.tree();
    // The target is looked up as an address first; when no address node has that row, it is a
    // group.
    if (QTreeWidgetItem* item = tree->findNode(m_target, Kind::Record))
        m_window.setAddressIcon(item, *icon);
    else
        tree->setNodeIcon(tree->findNode(m_target, Kind::Group), *icon);
    m_ctx.ui.info(qs(kIconChangedText), QString(), this);
    close();
}

void FavouritesDialog::confirmMove() {
    std::optional<std::int64_t> target;
    // As with the icons, a group counts only when the current item of the list is selected.
    if (QTreeWidgetItem* chosen = m_groups->currentItem(); chosen && chosen->isSelected())
        target = chosen->data(0, kGroupIdRole).toLongLong();
    Favourites& rules = m_window.favourites();
    ui::GroupTreeWidget* tree = m_window.tree();
    const bool single = m_mode == Mode::MoveSelected;
    if (tellRefusal(single ? rules.moveAddress(m_target, target)
                           : rules.moveGroupAddresses(m_target, target)))
        return;
    QTreeWidgetItem* to = tree->findNode(*target, Kind::Group);
    // A single address node is detached and appended as the last child of the target group. A
    // group move takes all children at once, keeps their order, and leaves the source group empty.
    if (single) {
        QTreeWidgetItem* item = tree->findNode(m_target, Kind::Record);
        item->parent()->removeChild(item);
        to->addChild(item);
        tree->setCurrentItem(item);
    } else {
        QTreeWidgetItem* from = tree->findNode(m_target, Kind::Group);
        to->addChildren(from->takeChildren());
    }
    // The selection's node may now sit under another group, so the window updates what depends on
    // the selection.
    m_window.selectionChanged();
    m_ctx.ui.info(qs(kMovedText), QString(), this);
    close();
}

} // namespace bramblet
