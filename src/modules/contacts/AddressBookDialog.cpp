/*
 * A modal dialog that serves six commands, chosen by BookDialogMode. The constructor builds one
 * body for the mode (a name box, a contact form, an icon list or a target tree) above the confirm
 * and leave buttons. confirm sends each mode to its handler. A handler reads the widgets and the
 * main window's selection, calls the matching AddressBook method and passes the Outcome to done(),
 * which shows a refusal or a write failure. On success the handler updates the window through its
 * callbacks and shows an info box. Adding a sub-group, changing an icon and moving contacts close
 * the dialog; the other modes stay open.
 */
#include "modules/contacts/AddressBookDialog.h"
#include "ui/FixedSize.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "host/AppContext.h"
#include "modules/contacts/AddressBookWindow.h"
#include "modules/contacts/ContactForm.h"
#include "modules/contacts/PhotoScaler.h"
#include "ui/GroupTreeWidget.h"
#include "ui/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramblet::contacts {
namespace {

using Kind = ui::GroupTreeWidget::NodeKind;

struct ModeText {
    const char* caption;
    const char* button;
};

// Both move modes leave the switch and share the text after it.
ModeText modeText(BookDialogMode mode) {
    switch (mode) {
    case BookDialogMode::AddGroup:
    case BookDialogMode::AddSubGroup:
        return {"添加分组", "添加"};
    case BookDialogMode::AddContact:
        return {"添加记录", "添加"};
    case BookDialogMode::ModifyContact:
        return {"修改记录", "修改"};
    case BookDialogMode::ChangeIcon:
        return {"更改图标", "更改"};
    case BookDialogMode::MoveGroupContacts:
    case BookDialogMode::MoveContact:
        break;
    }
    return {"选择转入的分组", "确定"};
}

} // namespace

AddressBookDialog::AddressBookDialog(AddressBookWindow& window, BookDialogMode mode)
    : QDialog(&window), m_window(window), m_mode(mode) {
    setObjectName(QStringLiteral("通讯簿管理"));
    const ModeText text = modeText(mode);
    setWindowTitle(qs(text.caption));
    setModal(true);
    // Constructing the layout with this makes it the dialog's layout, which the build functions
    // reach through layout(), so it must exist before the switch.
    auto* column = new QVBoxLayout(this);
    // Exactly one builder runs, so only that mode's widgets are created, and each handler uses
    // only its own.
    switch (mode) {
    case BookDialogMode::AddGroup:
    case BookDialogMode::AddSubGroup:
        buildGroupName();
        break;
    case BookDialogMode::AddContact:
    case BookDialogMode::ModifyContact:
        buildContactForm();
        break;
    case BookDialogMode::ChangeIcon:
        buildIconList();
        break;
    case BookDialogMode::MoveGroupContacts:
    case BookDialogMode::MoveContact:
        buildTargetTree();
        break;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_confirm = new QPushButton(qs(text.button), this);
    m_confirm->setObjectName(QStringLiteral("确定"));
    // As the default button, confirm also runs when Enter is pressed in the dialog.
    m_confirm->setDefault(true);
    auto* leave = new QPushButton(QStringLiteral("退出"), this);
    leave->setObjectName(QStringLiteral("退出"));
    buttons->addWidget(m_confirm);
    buttons->addWidget(leave);
    column->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &AddressBookDialog::confirm);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);
    // A name or a contact's form is laid out once; only the icon list and the group tree grow.
    if (mode != BookDialogMode::ChangeIcon && mode != BookDialogMode::MoveGroupContacts &&
        mode != BookDialogMode::MoveContact)
        keepFixedSize(*this);
}

void AddressBookDialog::buildGroupName() {
    auto* label = new QLabel(QStringLiteral("分类目录名称"), this);
    m_groupName = new QLineEdit(this);
    m_groupName->setObjectName(QStringLiteral("编辑框0"));
    m_groupName->setMinimumWidth(240);
    layout()->addWidget(label);
    layout()->addWidget(m_groupName);
    m_groupName->setFocus();
}

void AddressBookDialog::buildContactForm() {
    m_form = new ContactForm(true, this);
    m_form->setObjectName(QStringLiteral("联系人"));
    layout()->addWidget(m_form);
    // When no contact is shown, the modify form starts empty.
    if (m_mode == BookDialogMode::ModifyContact && m_window.shownContact())
        m_form->showContact(*m_window.shownContact());
    m_photoMenu = new QMenu(QStringLiteral("像片(&P)"), this);
    m_photoMenu->setObjectName(QStringLiteral("像片"));
    QAction* choose = m_photoMenu->addAction(QStringLiteral("添加或更改图片(&A)"), this, &AddressBookDialog::choosePhoto);
    choose->setObjectName(QStringLiteral("添加或更改图片"));
    QAction* clear = m_photoMenu->addAction(QStringLiteral("清除图片(&D)"), this, &AddressBookDialog::clearPhoto);
    clear->setObjectName(QStringLiteral("清除图片"));
    // The clear item's visibility is worked out again every time the menu opens, from the photo
    // the form shows at that moment.
    connect(m_form, &ContactForm::photoMenuWanted, this, [this, clear](const QPoint& pos) {
        clear->setVisible(m_form->hasPhoto()); // offered only when a photo is shown
        m_photoMenu->popup(pos);
    });
    m_form->nameEdit()->setFocus();
    resize(640, 420);
}

void AddressBookDialog::buildIconList() {
    m_icons = new QListWidget(this);
    m_icons->setObjectName(QStringLiteral("图标列表框"));
    m_icons->setViewMode(QListView::IconMode);
    m_icons->setIconSize(QSize(32, 32));
    m_icons->setGridSize(QSize(48, 52));
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    // Each item carries its number both as text and as UserRole data, and changeIcon reads the
    // UserRole data.
    for (int number = 0; number < kGroupIconCount; ++number) {
        auto* item = new QListWidgetItem(artwork::icon(artwork::groupIconPath(number)), QString::number(number));
        item->setData(Qt::UserRole, number);
        m_icons->addItem(item);
    }
    m_icons->setMinimumSize(316, 224); // all 23 icons without scrolling
    layout()->addWidget(m_icons);
    // A double click confirms exactly as the button does.
    connect(m_icons, &QListWidget::itemDoubleClicked, this, &AddressBookDialog::confirm);
}

void AddressBookDialog::buildTargetTree() {
    m_targets = new ui::GroupTreeWidget(this);
    m_targets->setObjectName(QStringLiteral("转入分组树型框"));
    m_targets->showGroups(m_window.book().groupNodes(), 0);
    // Everything is expanded, so sub-groups can be chosen as targets without opening their
    // parents.
    m_targets->expandAll();
    m_targets->setMinimumSize(220, 260);
    layout()->addWidget(m_targets);
}

void AddressBookDialog::confirm() {
    switch (m_mode) {
    case BookDialogMode::AddGroup:
    case BookDialogMode::AddSubGroup:
        addGroup();
        break;
    case BookDialogMode::AddContact:
        addContact();
        break;
    case BookDialogMode::ModifyContact:
        modifyContact();
        break;
    case BookDialogMode::ChangeIcon:
        changeIcon();
        break;
    case BookDialogMode::MoveGroupContacts:
    case BookDialogMode::MoveContact:
        moveContacts();
        break;
    }
}

// Returns true only when the outcome is done. A refusal shows its message and moves the focus to
// the given widget; a failure shows the write warning.
bool AddressBookDialog::done(const AddressBook::Outcome& outcome, QWidget* focus) {
    Ui& ui = m_window.context().ui;
    if (outcome.refusal) {
        tell(ui, *outcome.refusal, this);
        focus->setFocus();
        return false;
    }
    if (outcome.failed) {
        ui.warn(qs(kDatabaseWriteFailed), qs(kErrorTitle), this);
        return false;
    }
    return true;
}

void AddressBookDialog::addGroup() {
    Ui& ui = m_window.context().ui;
    // With no node chosen in the main tree, nothing happens.
    QTreeWidgetItem* chosen = m_window.tree()->currentItem();
    if (!chosen)
        return;
    // 添加分组 adds a sibling of the chosen group, 添加下级分组 a child of it.
    QTreeWidgetItem* parent = m_mode == BookDialogMode::AddSubGroup ? chosen : chosen->parent();
    // A top-level item has no parent, so 添加分组 on one such as 同事 adds at the top level, while
    // 添加下级分组 on it adds under it.
    const GroupParent where = parent ? GroupParent::of(ui::GroupTreeWidget::idOf(parent)) : GroupParent::topLevel();
    const AddressBook::Outcome outcome = m_window.book().addGroup(where, m_groupName->text().toStdString());
    if (!done(outcome, m_groupName))
        return;
    // The caption is read back from the stored row, so it shows the trimmed name: " 家人 " appears
    // as "家人".
    m_window.groupAdded(parent, outcome.id, QString::fromStdString(m_window.book().tree().row(outcome.id)->name));
    ui.info(qs(kAdded), {}, this);
    // A plain group add keeps the dialog open for another name; the box keeps its text.
    if (m_mode == BookDialogMode::AddSubGroup)
        accept();
    else
        m_groupName->setFocus();
}

void AddressBookDialog::addContact() {
    Ui& ui = m_window.context().ui;
    QTreeWidgetItem* group = m_window.tree()->currentItem();
    if (!group)
        return;
    // The contact goes into the main tree's current group, and the dialog stays open afterwards.
    const AddressBook::Outcome outcome = m_window.book().addContact(ui::GroupTreeWidget::idOf(group), m_form->contact());
    if (!done(outcome, m_form->nameEdit()))
        return;
    m_window.contactAdded(outcome.id);
    ui.info(qs(kAdded), {}, this);
}

void AddressBookDialog::modifyContact() {
    Ui& ui = m_window.context().ui;
    const auto shown = m_window.shownContact();
    if (!shown)
        return;
    Contact edited = m_form->contact();
    // The shown contact's ID replaces the form's, so the update hits the row the window shows.
    edited.id = shown->id;
    const AddressBook::Outcome outcome = m_window.book().modifyContact(edited);
    if (!done(outcome, m_form->nameEdit()))
        return;
    m_window.contactModified(outcome.id);
    ui.info(qs(kModified), {}, this);
}

void AddressBookDialog::changeIcon() {
    Ui& ui = m_window.context().ui;
    QTreeWidgetItem* group = m_window.tree()->currentItem();
    const QList<QListWidgetItem*> chosen = m_icons->selectedItems();
    // Only the first selected icon counts; with none selected, setGroupIcon refuses.
    const std::optional<int> icon =
        chosen.isEmpty() ? std::nullopt : std::optional<int>(chosen.front()->data(Qt::UserRole).toInt());
    const AddressBook::Outcome outcome = m_window.book().setGroupIcon(ui::GroupTreeWidget::idOf(group), icon);
    if (!done(outcome, m_icons))
        return;
    // icon holds a value here, because setGroupIcon refuses a missing one.
    m_window.tree()->setNodeIcon(group, *icon);
    ui.info(qs(kModified), {}, this);
    accept();
}

void AddressBookDialog::moveContacts() {
    Ui& ui = m_window.context().ui;
    QTreeWidgetItem* target = m_targets->currentItem();
    // Only a current item that is also selected counts as a target; otherwise the move is refused
    // as no group chosen.
    const std::optional<std::int64_t> targetId =
        target && target->isSelected() ? std::optional<std::int64_t>(ui::GroupTreeWidget::idOf(target)) : std::nullopt;
    AddressBook::Outcome outcome;
    if (m_mode == BookDialogMode::MoveGroupContacts) {
        // The source is the main window's current group.
        outcome = m_window.book().moveGroupContacts(ui::GroupTreeWidget::idOf(m_window.tree()->currentItem()), targetId);
    } else {
        const auto shown = m_window.shownContact();
        if (!shown)
            return;
        outcome = m_window.book().moveContact(shown->id, targetId);
    }
    if (!done(outcome, m_targets))
        return;
    m_window.reloadGroup();
    ui.info(qs(kMoved), {}, this);
    accept();
}

void AddressBookDialog::choosePhoto() {
    Ui& ui = m_window.context().ui;
    // A cancelled file choice returns nothing and changes nothing.
    const auto path = ui.openFile({QStringLiteral("请选择好友像片："), qs(kPictureFilter), {}, {}}, this);
    if (!path)
        return;
    // When the file cannot be used, photoFromFile's refusal text is shown and the form keeps its
    // old photo.
    const PhotoFit fit = photoFromFile(path->toStdString());
    if (!fit.ok()) {
        ui.warn(QString::fromStdString(fit.refusal), qs(kErrorTitle), this);
        return;
    }
    m_form->setPhoto(fit.bytes); // only shown: 添加 or 修改 stores it
}

void AddressBookDialog::clearPhoto() {
    // Empty bytes clear the photo shown in the form; the change is written only when 添加 or 修改 is
    // confirmed.
    m_form->setPhoto({});
}

} // namespace bramblet::contacts
