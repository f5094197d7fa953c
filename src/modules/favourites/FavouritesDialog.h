#pragma once
// The dialog "收藏管理" of the favourites window, one mode per opening: 添加分组, 添加记录
// (also for the captured page), 修改记录, 更改图标 and the two moves to a chosen group. "确定"
// (captioned by the mode) runs the mode's rule through the window; "退出" closes it. The add
// modes stay open after a success, the others close.

#include "modules/favourites/Favourites.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace bramblet {

struct AppContext;
class FavouritesWindow;

enum class FavouritesDialogMode {
    AddGroup,
    AddAddress,
    AddCurrentPage,
    ChangeAddress,
    ChangeIcon,
    MoveSelected,
    MoveGroup
};

class FavouritesDialog : public QDialog {
    Q_OBJECT
public:
    /// `target` is the selected node's row (the group to add to, the address to change, the
    /// node to re-icon, the address or group to move).
    FavouritesDialog(AppContext& ctx, FavouritesWindow& window, FavouritesDialogMode mode,
                     std::int64_t target, const FavouriteInput& input = {});

    FavouritesDialogMode mode() const { return m_mode; }
    /// "确定".
    void confirm();

private:
    void buildPages();
    void confirmGroup();
    void confirmAddress();
    void confirmIcon();
    void confirmMove();
    void focusField(FavouriteField field);
    bool tellRefusal(const Favourites::Result& result);

    AppContext& m_ctx;
    FavouritesWindow& m_window;
    FavouritesDialogMode m_mode;
    std::int64_t m_target;

    QStackedWidget* m_pages = nullptr;
    QLineEdit* m_groupName = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_address = nullptr;
    QLineEdit* m_remark = nullptr;
    QListWidget* m_icons = nullptr;
    QTreeWidget* m_groups = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace bramblet
