#pragma once
// The dialog "通讯簿管理", one mode per opening: add a group or a sub-group (the name box
// 编辑框0), add or change a contact (the contact form with its photo menu), change a group's
// icon (the 23 icons), or choose the group that receives contacts (a copy of the tree). "确定"
// runs the mode's checks and statement through AddressBook and tells the window what changed.

#include "modules/contacts/AddressBook.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidgetItem;

namespace bramblet {

namespace ui {
class GroupTreeWidget;
}

namespace contacts {

class AddressBookWindow;
class ContactForm;

enum class BookDialogMode { AddGroup, AddSubGroup, AddContact, ModifyContact, ChangeIcon, MoveGroupContacts, MoveContact };

class AddressBookDialog : public QDialog {
    Q_OBJECT
public:
    AddressBookDialog(AddressBookWindow& window, BookDialogMode mode);

    BookDialogMode mode() const { return m_mode; }
    /// "确定" (captioned 添加, 修改, 更改 or 确定 by mode).
    void confirm();

    // The photo menu of the contact form.
    void choosePhoto();
    void clearPhoto();

private:
    void buildGroupName();
    void buildContactForm();
    void buildIconList();
    void buildTargetTree();
    /// Shows a refusal (focus on `focus`) or a failed write; true when the outcome is done.
    bool done(const AddressBook::Outcome& outcome, QWidget* focus);
    void addGroup();
    void addContact();
    void modifyContact();
    void changeIcon();
    void moveContacts();

    AddressBookWindow& m_window;
    BookDialogMode m_mode;
    QLineEdit* m_groupName = nullptr;
    ContactForm* m_form = nullptr;
    QMenu* m_photoMenu = nullptr;
    QListWidget* m_icons = nullptr;
    ui::GroupTreeWidget* m_targets = nullptr;
    QPushButton* m_confirm = nullptr;
};

} // namespace contacts
} // namespace bramblet
