#pragma once
// The rules of the address book 通讯簿: its group tree (two levels below the root, at most
// 30 nodes by the commands, names unique among siblings), the contacts of a group, the
// search, the checks of every command and of the dialog 通讯簿管理 in their order with their
// messages, and the statements behind them. No widget here: the window passes what it shows
// (BookState) and turns a refusal into a message box and a focus.

#include "data/GroupTree.h"
#include "data/Refusal.h"
#include "modules/contacts/Contact.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet::contacts {

/// The control a refusal puts the focus on.
enum class BookField { Tree, List, GroupName, ContactName, IconList, TargetTree, Keyword };

/// A refused command or input: the message with its icon and title, and where the focus goes.
using BookRefusal = Refusal<BookField>;

/// A question asked before a change (Yes/No, No preselected).
struct BookQuestion {
    const char* text;
    const char* title;
};
inline constexpr BookQuestion kAskDeleteGroup{"你真的要删除当前分组及其中的所有记录吗？", "删除"};
inline constexpr BookQuestion kAskDeleteContact{"你真的要删除当前记录吗？", "删除"};
inline constexpr BookQuestion kAskClearSearch{"你真的要清空搜索结果中所有记录吗？", "清空"};
inline constexpr BookQuestion kAskClearGroup{"你真的要清空本组所有记录吗？", "清空"};
inline constexpr BookQuestion kAskDeletePhoto{"你真的要删除当前记录的图片吗？", "删除"};

inline constexpr const char* kAdded = "添加成功！";
inline constexpr const char* kModified = "修改成功！";
inline constexpr const char* kDeleted = "删除成功！";
inline constexpr const char* kCleared = "清空成功！";
inline constexpr const char* kMoved = "转移成功！";

/// The commands keep the tree at this many nodes, the root included.
inline constexpr int kMaxTreeNodes = 30;
/// The group icons are numbered 0 to 22.
inline constexpr int kGroupIconCount = 23;

/// The node selected in the tree.
enum class NodeKind { None, Root, TopLevel, SubGroup };

/// What the window shows when a command starts.
struct BookState {
    int nodeCount = 0; ///< nodes of the tree, the root included
    NodeKind node = NodeKind::None;
    bool nodeHasSubGroups = false;
    bool searchView = false; ///< the list shows a search result (else a group's contacts)
    int listedCount = 0;     ///< rows of the contact list
    bool contactSelected = false;
};

// The checks of the window's commands, in their order. None: the command goes on.
std::optional<BookRefusal> checkAddGroup(const BookState& state);
std::optional<BookRefusal> checkAddSubGroup(const BookState& state);
std::optional<BookRefusal> checkChangeIcon(const BookState& state);
std::optional<BookRefusal> checkDeleteGroup(const BookState& state); ///< then kAskDeleteGroup
std::optional<BookRefusal> checkRenameGroup(const BookState& state);
std::optional<BookRefusal> checkMoveGroupContacts(const BookState& state);
std::optional<BookRefusal> checkAddContact(const BookState& state);
std::optional<BookRefusal> checkModifyContact(const BookState& state);
std::optional<BookRefusal> checkMoveContact(const BookState& state);
std::optional<BookRefusal> checkDeleteContact(const BookState& state); ///< then kAskDeleteContact
/// Then kAskClearSearch in search view, kAskClearGroup in group view.
std::optional<BookRefusal> checkClearContacts(const BookState& state);
std::optional<BookRefusal> checkSearch(std::string_view keyword);

/// Which menu items are enabled.
struct MenuStates {
    bool addGroup = false, addSubGroup = false, changeIcon = false, deleteGroup = false, rename = false,
         moveGroupContacts = false;
    bool moveContact = false, addPhoto = false, deletePhoto = false, exportPhoto = false;
};
/// The menu states for what is shown; `groupHasContacts` for the selected group,
/// `contactHasPhoto` for the selected contact.
MenuStates menuStates(const BookState& state, bool groupHasContacts, bool contactHasPhoto);

/// The items of the search combo, by index.
inline constexpr const char* kSearchFields[] = {
    "姓名",     "性别",     "生日",     "手机",     "传真", "单位名称", "单位地址", "单位电话",
    "单位邮编", "家庭住址", "家庭电话", "住址邮编", "邮箱", "主页",     "QQ号",     "备注"};
inline constexpr int kSearchFieldCount = 16;

/// The groups a new data file starts with, after the root.
inline constexpr const char* kDefaultGroups[] = {"同事", "网友", "其他"};

/// Inserts a contact into a group as it is, without checks (imports do not look for
/// duplicates); the ID is the connection's last insert.
bool insertContact(Database& db, std::int64_t groupId, const Contact& contact);

class AddressBook {
public:
    explicit AddressBook(Database& db) : m_db(db), m_tree(db, GroupTable::Contacts) {}

    GroupTree& tree() { return m_tree; }
    Database& database() { return m_db; }

    /// Seeds a table without a root: 全部记录, 同事, 网友, 其他, each with icon 1.
    bool seed();
    /// The tree's nodes in the order shown.
    std::vector<TreeNode> groupNodes() { return arrangeGroups(m_tree.groups()); }

    /// The contacts of one group (not of its sub-groups), or of every group for the root
    /// (`groupId` 0 or the root's ID), sorted by name in GBK order.
    std::vector<ContactListRow> groupContacts(std::int64_t groupId);
    /// The contacts whose field `fieldIndex` (kSearchFields) contains the trimmed keyword
    /// (性别: equals the index of 男 or 女), in the order they were added.
    std::vector<ContactListRow> search(int fieldIndex, std::string_view keyword);
    std::optional<Contact> contact(std::int64_t id);

    /// What a change did: refused, failed (a statement), or done (`id`: the new or changed row;
    /// `unchanged`: an unchanged name accepted without a write).
    using Outcome = bramblet::Outcome<BookField>;

    /// 添加分组 / 添加下级分组: a group named by the trimmed text under `parent`.
    Outcome addGroup(GroupParent parent, std::string_view typedName);
    /// The end of an in-place rename; an unchanged name is accepted without a write.
    Outcome renameGroup(std::int64_t groupId, std::string_view typedName);
    /// 更改图标 with the chosen icon (none chosen: refused).
    Outcome setGroupIcon(std::int64_t groupId, std::optional<int> icon);
    bool deleteGroup(std::int64_t groupId) { return m_tree.deleteGroup(groupId); }

    /// 添加记录 into `groupId`: the name trimmed and unique in the group.
    Outcome addContact(std::int64_t groupId, const Contact& input);
    /// 修改记录 of contact `input.id` (its group stays): the name trimmed, unique in its group.
    Outcome modifyContact(const Contact& input);
    bool deleteContact(std::int64_t id) { return m_tree.deleteRows({id}); }
    /// Deletes the listed contacts of a search result, in one transaction.
    bool deleteContacts(const std::vector<std::int64_t>& ids) { return m_tree.deleteRows(ids); }
    bool clearGroup(std::int64_t groupId) { return m_tree.deleteRecords(groupId); }

    /// 本组记录转移: every contact of `sourceGroup` into the target chosen in the dialog.
    Outcome moveGroupContacts(std::int64_t sourceGroup, std::optional<std::int64_t> target);
    /// 选定记录转移: one contact into the target chosen in the dialog.
    Outcome moveContact(std::int64_t contactId, std::optional<std::int64_t> target);

    /// Stores (or, with empty bytes, clears) a contact's photo.
    bool setPhoto(std::int64_t contactId, const Bytes& photo);

private:
    std::optional<BookRefusal> checkTarget(std::optional<std::int64_t> target, std::int64_t ownGroup,
                                           const char* sameGroupText);
    std::vector<ContactListRow> listRows(std::string_view where, const std::vector<SqlParam>& params);

    Database& m_db;
    GroupTree m_tree;
};

} // namespace bramblet::contacts
