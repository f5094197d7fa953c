#pragma once
// The favourites window "收藏夹": groups and their addresses in one tree, the selected
// address's name, address and remark below it, the tool bar 收藏工具条, the menus 数据管理 and
// 导入导出, opening an address in the desktop's browser and capturing the page open in a
// browser. The rules live in Favourites and FavouritesExchange; this window keeps its tree in
// step with them. The dialog 收藏管理 does the editing (FavouritesDialog).

#include "modules/favourites/Favourites.h"
#include "modules/favourites/FavouritesExchange.h"
#include "modules/favourites/PageCapture.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QTreeWidgetItem;

namespace bramblet {

struct AppContext;
class FavouritesDialog;
enum class FavouritesDialogMode;
namespace ui {
class GroupTreeWidget;
}

class FavouritesWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FavouritesWindow(AppContext& ctx, QWidget* parent = nullptr);

    // The commands of 数据管理 and the tool bar.
    FavouritesDialog* addGroup();
    void renameGroup();
    FavouritesDialog* addAddress();
    FavouritesDialog* addCurrentPage();
    FavouritesDialog* changeAddress();
    void deleteSelected();
    FavouritesDialog* changeIcon();
    FavouritesDialog* moveSelectedAddress();
    FavouritesDialog* moveGroupAddresses();
    void visitPage();
    void moveUp() { reorder(Favourites::Direction::Up); }
    void moveDown() { reorder(Favourites::Direction::Down); }

    // The commands of 导入导出.
    void importFromFavoritesFolder();
    void importFromFolder();
    void importText();
    void importWorkbook();
    void importBrowserBookmarks();
    void importBookmarkFile(const QString& file);
    void exportAddressToFavoritesFolder();
    void exportGroupToFavoritesFolder();
    void exportAddressToFolder();
    void exportGroupToFolder();
    void exportAddressText();
    void exportGroupText();
    void exportAddressWorkbook();
    void exportGroupWorkbook();
    void exportBookmarkFile();

    /// Selects a group, or an address of it (tests, the test driver, screenshots).
    bool selectNode(const QString& group, const QString& address = {});
    /// After a restore or an import: the tree from the data file, the groups that were
    /// expanded still expanded, the selection on `selectId` when it is still there.
    void rebuildTree(std::int64_t selectId = 0);

    ui::GroupTreeWidget* tree() const { return m_tree; }
    Favourites& favourites() { return m_favourites; }
    /// The windows the capture looks at (the desktop's by default; tests give their own).
    void setWindowLister(std::function<std::vector<DesktopWindow>()> lister) {
        m_listWindows = std::move(lister);
    }
    /// Where the capture finds the browsers' profiles (the user's by default).
    void setCaptureEnvironment(const CaptureEnvironment& env) { m_captureEnv = env; }

    // Used by the dialog once its command succeeded.
    QTreeWidgetItem* addGroupNode(const FavouriteGroup& group);
    QTreeWidgetItem* addAddressNode(QTreeWidgetItem* groupItem, const Favourite& address);
    void showDetails();
    /// The details and the commands' states after the selection changed.
    void selectionChanged();
    void setAddressIcon(QTreeWidgetItem* item, int icon);
    QTreeWidgetItem* groupItemOf(QTreeWidgetItem* item) const;
    FavouriteSelection selection() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildActions();
    void fillTree();
    void reorder(Favourites::Direction direction);
    FavouritesDialog* openDialog(FavouritesDialogMode mode, const FavouriteInput& input = {});
    /// The dialog of `mode`, unless `command` is refused (told to the user): the shape of most commands.
    FavouritesDialog* openDialogUnlessRefused(FavouriteCommand command, FavouritesDialogMode mode);
    bool refused(FavouriteCommand command);
    std::optional<std::int64_t> selectedGroupId() const;
    std::optional<std::int64_t> selectedAddressId() const;
    void reportImport(const FavouritesImport& result, bool shortcuts);
    void importShortcutsFrom(const QString& folder);
    void exportAddressShortcut(const QString& folder);
    void exportGroupShortcuts(const QString& folder);
    QString exportPath(const QString& filter, const QString& suggested);
    void tellExported(bool ok);

    AppContext& m_ctx;
    Favourites m_favourites;
    FavouritesExchange m_exchange;
    std::function<std::vector<DesktopWindow>()> m_listWindows;
    CaptureEnvironment m_captureEnv;
    QPointer<FavouritesDialog> m_dialog;

    ui::GroupTreeWidget* m_tree = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_remark = nullptr;
    QMenu* m_dataMenu = nullptr;
    QAction* m_addGroup = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_add = nullptr;
    QAction* m_addPage = nullptr;
    QAction* m_change = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_icon = nullptr;
    QAction* m_moveSelected = nullptr;
    QAction* m_moveGroup = nullptr;
    QAction* m_visit = nullptr;
    QAction* m_up = nullptr;
    QAction* m_down = nullptr;
};

/// The picture of an address's icon number: 1 (a new address) is a web page, the others the
/// group icons of that number.
QIcon favouriteAddressIcon(int number);

} // namespace bramblet
