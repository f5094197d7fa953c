#pragma once
// The window "密码箱与备忘录": one tree with the roots 密码箱 and 备忘录, their groups and
// records (loaded when a group is first expanded), the selected record's fields with the
// labels of its group's kind, the tool bar and the menu 备忘录右键, copying a password to the
// clipboard, and the optional vault password (set, change, remove). The rules live in
// PasswordBox and VaultPassword; the dialog 备忘录管理 (VaultDialog) does the editing.

#include "modules/vault/PasswordBox.h"
#include "modules/vault/VaultCipher.h"
#include "modules/vault/VaultPassword.h"

#include <QMainWindow>
#include <QPointer>

#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

namespace bramblet {

struct AppContext;
class PasswordClipboard;
class RevealLineEdit;
class VaultDialog;
enum class VaultDialogMode;
namespace ui {
class GroupTreeWidget;
}

class VaultWindow : public QMainWindow {
    Q_OBJECT
public:
    /// `key`: the vault key in force (none: the box has no vault password).
    VaultWindow(AppContext& ctx, std::optional<VaultKey> key, PasswordClipboard& clipboard,
                QWidget* parent = nullptr);
    ~VaultWindow() override;

    // The commands of 备忘录右键 and the tool bar.
    VaultDialog* addGroup();
    void deleteGroup();
    void renameGroup();
    VaultDialog* addRecord();
    VaultDialog* changeRecord();
    void deleteRecord();
    void copyPassword();
    // The vault password.
    QDialog* setVaultPassword();
    void removeVaultPassword();

    /// Selects a group of a book, or a record of it (tests, the test driver, screenshots).
    bool selectNode(VaultBook book, const QString& group, const QString& record = {});
    void rebuildTree();

    ui::GroupTreeWidget* tree() const { return m_tree; }
    PasswordBox& box() { return m_box; }
    /// The layout kind remembered from the last selection (the dialog's labels).
    const std::string& layoutKind() const { return m_kind; }
    VaultSelection selection() const;
    VaultBook bookOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* rootOf(VaultBook book) const;
    /// The fields the detail area shows.
    VaultRecord shownRecord() const;
    void showRecord(const VaultRecord& record);
    /// A group's records, loaded if they still wait behind the placeholder.
    void ensureLoaded(QTreeWidgetItem* group);
    QTreeWidgetItem* addGroupNode(VaultBook book, const TreeRow& group);
    QTreeWidgetItem* addRecordNode(VaultBook book, QTreeWidgetItem* group, const TreeRow& record);
    /// Sets or changes the vault password with the key in force; on success the new key is used.
    VaultPasswordChange changeKey(const std::string& newPassword);
    /// The key changed (set, changed or removed).
    void useKey(std::optional<VaultKey> key);
    bool hasKey() const { return m_key.has_value(); }
    /// The cost of new keys (tests use the cheapest).
    void setKdfCost(VaultKdfCost cost) { m_kdfCost = cost; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildActions();
    void selectionChanged();
    void applyLayout(const std::string& kind);
    void emptyDetails();
    void loadRecords(QTreeWidgetItem* group);
    VaultDialog* openDialog(VaultDialogMode mode);
    /// The dialog of `mode`, unless `command` is refused (told to the user): the shape of most commands.
    VaultDialog* openDialogUnlessRefused(VaultCommand command, VaultDialogMode mode);
    bool refused(VaultCommand command, bool* nothingToDo = nullptr);

    AppContext& m_ctx;
    std::optional<VaultKey> m_key;
    PasswordBox m_box;
    PasswordClipboard& m_clipboard;
    std::string m_kind = "2";
    VaultKdfCost m_kdfCost;
    QPointer<VaultDialog> m_dialog;

    ui::GroupTreeWidget* m_tree = nullptr;
    QLabel* m_labels[6] = {};
    QLineEdit* m_title = nullptr;
    QLineEdit* m_user = nullptr;
    RevealLineEdit* m_password = nullptr;
    QPushButton* m_copy = nullptr;
    QLineEdit* m_link = nullptr;
    QLineEdit* m_mail = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_addGroup = nullptr;
    QAction* m_deleteGroup = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_add = nullptr;
    QAction* m_change = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_setVault = nullptr;
    QAction* m_removeVault = nullptr;
};

} // namespace bramblet
