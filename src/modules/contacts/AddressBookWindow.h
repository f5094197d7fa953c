#pragma once
// The address book "通讯簿": the group tree, the contacts of the chosen group (or a search
// result), the details of the chosen contact with its photo, the menus 分组管理, 成员管理,
// 像片 and 导入导出 and the tool bar. The rules are AddressBook's; this window keeps its tree,
// list and details in step with them and opens 通讯簿管理 for the commands that need a form.

#include "modules/contacts/AddressBook.h"
#include "modules/contacts/VCardContacts.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace bramblet {

struct AppContext;

namespace ui {
class GroupTreeWidget;
}

namespace contacts {

class AddressBookDialog;
class ContactForm;
enum class BookDialogMode;

class AddressBookWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit AddressBookWindow(AppContext& ctx, QWidget* parent = nullptr);

    // 分组管理
    void addGroup();
    void addSubGroup();
    void changeIcon();
    void deleteGroup();
    void renameGroup();
    void moveGroupContacts();
    // 成员管理 and the tool bar
    void addContact();
    void modifyContact();
    void moveContact();
    void deleteContact();
    void clearContacts();
    // 像片
    void addPhoto();
    void deletePhoto();
    void exportPhoto();
    // 导入导出
    void importText();
    void importWorkbook();
    void importVCard();
    void exportGroupText();
    void exportGroupWorkbook();
    void exportGroupVCard(VCardVersion version);
    void exportSelectedText();
    void exportSelectedWorkbook();
    void exportSelectedVCard();

    void search();
    /// Rebuilds the tree from the table and selects the first group (after an import, a restore).
    void reload();

    // What the dialog reads and changes.
    AddressBook& book() { return m_book; }
    AppContext& context() { return m_ctx; }
    BookState state() const;
    ui::GroupTreeWidget* tree() const { return m_tree; }
    QTreeWidget* list() const { return m_list; }
    /// The group whose contacts are listed (or of the chosen search hit).
    QTreeWidgetItem* boldGroup() const;
    /// The contact whose details are shown.
    std::optional<Contact> shownContact() const { return m_shown; }
    ContactForm* details() const { return m_details; }
    bool searchView() const { return m_searchView; }

    /// After the dialog added a group under `parent` (nullptr: the top level): the node, selected.
    void groupAdded(QTreeWidgetItem* parent, std::int64_t id, const QString& name);
    /// After the dialog added a contact into the listed group: its row, selected.
    void contactAdded(std::int64_t id);
    /// After the dialog changed the shown contact: its row and the details again.
    void contactModified(std::int64_t id);
    /// Lists the bold group's contacts again (after a move).
    void reloadGroup();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    QAction* action(const char* text, const char* name, std::function<void()> run);

    void groupChosen();
    void showGroup(QTreeWidgetItem* item);
    void contactChosen();
    void showContact(std::int64_t id);
    void clearDetails();
    void fillList(const std::vector<ContactListRow>& rows);
    void setRow(QTreeWidgetItem* item, const ContactListRow& row);
    QTreeWidgetItem* rowOf(std::int64_t id) const;
    void setMenuStates();
    void setSearchView(bool search);
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// Shows a refusal and moves the focus; true when there was one.
    bool refused(const std::optional<BookRefusal>& refusal);
    /// Not refused, and the user answered Yes to `question`.
    bool agreed(const std::optional<BookRefusal>& refusal, const BookQuestion& question);
    void writeFailed();
    /// Opens 通讯簿管理 in `mode` unless `check` refuses the command.
    void openDialog(std::optional<BookRefusal> (*check)(const BookState&), BookDialogMode mode);
    QTreeWidgetItem* chosenGroupNode() const;
    std::optional<std::int64_t> exportScope();
    std::optional<QString> exportPath(const char* filter, const QString& suffix);
    void importFinished(const ImportReport& report, const char* what);
    void exportFinished(bool ok);
    std::vector<ExchangeContact> selectedForExport();

    AppContext& m_ctx;
    AddressBook m_book;
    std::optional<Contact> m_shown;
    bool m_searchView = false;

    ui::GroupTreeWidget* m_tree = nullptr;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_searchField = nullptr;
    QLineEdit* m_keyword = nullptr;
    QLabel* m_searchLabel = nullptr;
    ContactForm* m_details = nullptr;

    QMenu* m_groupMenu = nullptr;
    QMenu* m_contactMenu = nullptr;
    QMenu* m_photoMenu = nullptr;
    QMenu* m_transferMenu = nullptr;
    QAction* m_addGroup = nullptr;
    QAction* m_addSubGroup = nullptr;
    QAction* m_changeIcon = nullptr;
    QAction* m_deleteGroup = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_moveGroup = nullptr;
    QAction* m_addContact = nullptr;
    QAction* m_modifyContact = nullptr;
    QAction* m_moveContact = nullptr;
    QAction* m_deleteContact = nullptr;
    QAction* m_clearContacts = nullptr;
    QAction* m_addPhoto = nullptr;
    QAction* m_deletePhoto = nullptr;
    QAction* m_exportPhoto = nullptr;
};

/// The photo dialogs' picture filter.
inline constexpr const char* kPictureFilter = "图片(*.jpg;*.png;*.gif;*.bmp)|*.jpg;*.png;*.gif;*.bmp|";

} // namespace contacts
} // namespace bramblet
