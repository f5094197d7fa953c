#pragma once
// The rules of the favourites (table 收藏夹): one level of groups, each holding named web
// addresses with a remark and an icon. Seeding, reading in display order (ascending ID),
// the checks of the window's commands and of the dialog 收藏管理 in their order with their
// messages, adding, changing, deleting, moving, and reordering by exchanging the contents
// of two rows so that IDs stay in place.
//
// Every statement binds its values; changes of more than one row run in one transaction.

#include "data/Database.h"
#include "data/GroupTree.h"
#include "data/Refusal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// The groups a new favourites table gets, in this order (without an icon number).
inline constexpr const char* kFavouriteSeedGroups[] = {"综合", "下载", "杂志", "娱乐", "其它"};
/// The tree icons are numbered 0 to 22; a new address gets 1, a new group 0.
inline constexpr int kFavouriteIconCount = 23;
inline constexpr const char* kNewAddressIcon = "1";

struct FavouriteGroup {
    std::int64_t id = 0;
    std::string name;
    int icon = 0;
};

struct Favourite {
    std::int64_t id = 0;
    std::int64_t group = 0;
    std::string name;
    std::string address;
    std::string remark; ///< 其他3
    std::string icon;   ///< 图片号 as stored
    int iconNumber() const;
};

/// What the dialog's boxes hold for an address.
struct FavouriteInput {
    std::string name;
    std::string address;
    std::string remark;
};

enum class FavouriteField { Tree, GroupName, Name, Address, Icon, Target };
using FavouriteRefusal = Refusal<FavouriteField>;

/// What the tree has selected, as the commands check it.
struct FavouriteSelection {
    enum class Kind { None, Group, Address };
    Kind kind = Kind::None;
    std::int64_t id = 0;    ///< the selected row
    std::int64_t group = 0; ///< the group (itself, or the address's group)
    int treeNodes = 0;      ///< groups and addresses in the tree
    bool groupHasAddresses = false;

    bool none() const { return kind == Kind::None; }
    bool isGroup() const { return kind == Kind::Group; }
    bool isAddress() const { return kind == Kind::Address; }
};

/// The commands of the window whose first checks look at the selection.
enum class FavouriteCommand {
    AddGroup,         ///< 添加分组
    RenameGroup,      ///< 分组重命名
    AddAddress,       ///< 添加 (also 添加当前网页 once a page is captured)
    ChangeAddress,    ///< 修改
    Delete,           ///< 删除
    ChangeIcon,       ///< 更改图标
    MoveSelected,     ///< 选定记录转移到
    MoveGroupRecords, ///< 本组记录转移到
    Reorder,          ///< 上移, 下移
    // The import and export commands of the menu 导入导出
    ImportShortcuts,       ///< 从收藏夹导入 / 从文件夹导入（IE快捷方式）
    ExportAddressShortcut, ///< 选定记录导出到收藏夹 / 文件夹（IE快捷方式）
    ExportGroupShortcuts,  ///< 本组记录导出到收藏夹 / 文件夹（IE快捷方式）
    ExportAddressText,     ///< 选定记录导出到文本文件
    ExportGroupText,       ///< 本组记录导出到文本文件
    ExportGroupWorkbook,   ///< 本组记录导出到电子表格
};
/// The selection checks of a command, in their order. Renaming an address is refused with
/// an information box; an empty tree lets 添加分组 through and makes 分组重命名 do nothing
/// (`std::nullopt` with `nothingToDo` set).
std::optional<FavouriteRefusal> checkFavouriteCommand(FavouriteCommand command,
                                                      const FavouriteSelection& selection,
                                                      bool* nothingToDo = nullptr);

/// Messages of results the window shows (information icon).
inline constexpr const char* kAddedText = "添加成功！";
inline constexpr const char* kChangedText = "修改成功！";
inline constexpr const char* kDeletedText = "删除成功！";
inline constexpr const char* kIconChangedText = "更改成功！";
inline constexpr const char* kMovedText = "转移成功！";
inline constexpr const char* kNoPageText = "没有发现网页";
inline constexpr const char* kDeleteTitle = "删除";
inline constexpr const char* kAskDeleteAddress = "你真的要删除当前记录吗？";
inline constexpr const char* kAskDeleteGroup = "你真的要删除当前分组及其中的所有记录吗？";

class Favourites {
public:
    explicit Favourites(Database& db) : m_db(db), m_tree(db, GroupTable::Favourites) {}

    /// Seeds a table that has no root row: the root and the five groups. False when a
    /// statement failed.
    bool seed();

    /// The groups in display order (ascending ID); the root is not among them.
    std::vector<FavouriteGroup> groups();
    /// The addresses of a group in display order.
    std::vector<Favourite> addresses(std::int64_t groupId);
    /// Every address in display order (ascending ID), in one query.
    std::vector<Favourite> allAddresses();
    std::optional<Favourite> address(std::int64_t id);
    std::optional<FavouriteGroup> group(std::int64_t id);
    /// The ID of the group named `name` (top-level groups only), or 0.
    std::int64_t groupNamed(std::string_view name);

    using Result = Outcome<FavouriteField>;

    /// 添加分组 of 收藏管理: a trimmed, non-empty name that no group (nor the root) has.
    Result addGroup(std::string_view name);
    /// Renaming a group in place when the edit ends (its old name stays on a refusal).
    Result renameGroup(std::int64_t groupId, std::string_view caption);
    /// 添加记录 / 添加当前网页: name and address must not be blank; stored as typed.
    Result addAddress(std::int64_t groupId, const FavouriteInput& input);
    /// 修改记录: the same checks.
    Result changeAddress(std::int64_t id, const FavouriteInput& input);
    /// 更改图标 of a group or an address (`icon` none: nothing chosen).
    Result setIcon(std::int64_t id, std::optional<int> icon);
    /// 选定记录转移 (`target` none: nothing chosen).
    Result moveAddress(std::int64_t addressId, std::optional<std::int64_t> target);
    /// 本组记录转移.
    Result moveGroupAddresses(std::int64_t groupId, std::optional<std::int64_t> target);
    bool deleteAddress(std::int64_t id);
    /// Deletes a group and its addresses in one transaction.
    bool deleteGroup(std::int64_t id);

    enum class Direction { Up, Down };
    /// 上移 / 下移 of an address within its group: the two rows exchange their contents;
    /// `id` of the result is the neighbour's row, which now holds the moved address.
    Result moveAddress(std::int64_t id, Direction direction);
    /// 上移 / 下移 of a group: the two group rows exchange name and icon and their
    /// addresses change groups, in one transaction; `id` is the neighbour's row.
    Result moveGroup(std::int64_t id, Direction direction);

    GroupTree& tree() { return m_tree; }

private:
    std::optional<FavouriteRefusal> checkGroupName(std::string_view name);
    static std::optional<FavouriteRefusal> checkInput(const FavouriteInput& input);

    Database& m_db;
    GroupTree m_tree;
};

} // namespace bramblet
