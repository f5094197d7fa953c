#pragma once
// The group tree shared by 通讯簿, 收藏夹, 密码箱 and 备忘录: one table holds a root row, the
// groups and the records. 路径 is "-2" for the root "全部记录", "-1" for a top-level group and
// otherwise the decimal ID of the parent group (for a record: of its group); 类别 is "1" for a
// record and "0" for a group, except that a top-level group of 密码箱 carries its kind there
// ("2", "3", "4"), so a group is any row whose 类别 is not "1".
//
// Statements are built only from the fixed table descriptions below; every value is bound.
// Rows come back in ascending ID, so a parent group always precedes its sub-groups.

#include "data/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// The four tables that hold a group tree.
enum class GroupTable { Contacts, Favourites, Vault, Memos };

/// How one table spells the parts of the tree. Only these names ever reach a statement.
struct GroupTableInfo {
    const char* table;       ///< "通讯簿", "收藏夹", "密码箱", "备忘录"
    const char* iconColumn;  ///< "图片号" (通讯簿, 收藏夹) or "图片" (密码箱, 备忘录)
    const char* titleColumn; ///< a record's caption: 姓名, 名称, 标题, 标题
};
const GroupTableInfo& groupTableInfo(GroupTable table);

inline constexpr const char* kTreeRootPath = "-2";
inline constexpr const char* kTopLevelPath = "-1";
inline constexpr const char* kGroupKind = "0";
inline constexpr const char* kRecordKind = "1";
inline constexpr const char* kTreeRootName = "全部记录";

/// One row of a tree table as the tree needs it.
struct TreeRow {
    std::int64_t id = 0;
    std::string path; ///< 路径
    std::string kind; ///< 类别
    std::string name; ///< 目录名称 for the root and groups, the title column for records
    std::string icon; ///< the icon column as stored (may be empty)

    bool isRecord() const { return kind == kRecordKind; }
    bool isGroup() const { return !isRecord(); }
    bool isRoot() const { return path == kTreeRootPath; }
    bool isTopLevel() const { return path == kTopLevelPath; }
    /// The ID of the group above (a sub-group's parent, a record's group); 0 for the root
    /// and top-level groups.
    std::int64_t parentId() const;
    /// The icon as a number; an empty or unreadable text gives `fallback`.
    int iconNumber(int fallback = 0) const;
};

/// A group to create when a table is seeded.
struct SeedGroup {
    std::string name;
    std::string kind = kGroupKind;
    std::optional<std::string> icon; ///< none: the icon column stays NULL
};

/// Where a new group goes: under the root level or under a group.
struct GroupParent {
    std::int64_t id = 0; ///< 0: top level (路径 "-1")
    static GroupParent topLevel() { return {}; }
    static GroupParent of(std::int64_t groupId) { return {groupId}; }
    std::string path() const;
};

class GroupTree {
public:
    GroupTree(Database& db, GroupTable table) : m_db(db), m_info(groupTableInfo(table)) {}

    const GroupTableInfo& info() const { return m_info; }
    Database& database() const { return m_db; }

    /// Whether the table has its root row (the mark of a seeded table).
    bool isSeeded();
    /// Inserts the root (with `rootIcon`, none: NULL) and `groups` as top-level groups, in
    /// this order and in one transaction, when the table has no root yet. False when a
    /// statement failed (nothing is then written).
    bool seed(const std::vector<SeedGroup>& groups, std::optional<std::string> rootIcon);

    /// The root and every group, in ascending ID.
    std::vector<TreeRow> groups();
    /// The rows whose 路径 is `path` ("-1" for the top level, or a group's ID), groups and
    /// records, in ascending ID.
    std::vector<TreeRow> children(std::string_view path);
    std::vector<TreeRow> children(std::int64_t groupId) { return children(std::to_string(groupId)); }
    /// The groups directly under a group.
    std::vector<TreeRow> subGroups(std::int64_t groupId);
    /// One row, or none.
    std::optional<TreeRow> row(std::int64_t id);

    /// Records of one group (not of its sub-groups); all records for `nullopt`.
    std::int64_t recordCount(std::optional<std::int64_t> groupId = std::nullopt);
    /// Whether any row (group or record) has `groupId` as its 路径.
    bool hasChildren(std::int64_t groupId);

    /// Group rows named `name` (the root included) among the groups under `parent`, or, for
    /// `nullopt`, in the whole table (for the tables whose group names are unique overall).
    std::int64_t groupsNamed(std::string_view name, std::optional<GroupParent> parent);

    /// The first group (by ID) named `name` under `parent`, or, for `nullopt`, anywhere in the
    /// table (the root included); none when there is no such group.
    std::optional<std::int64_t> findGroup(std::string_view name, std::optional<GroupParent> parent);

    /// Adds a group and returns its ID; none when the insert failed. The icon column is left
    /// NULL when `icon` is none.
    std::optional<std::int64_t> addGroup(GroupParent parent, std::string_view name,
                                         std::string_view kind = kGroupKind,
                                         std::optional<std::string_view> icon = std::nullopt);
    bool rename(std::int64_t groupId, std::string_view name);
    /// Sets the icon column of a group or a record.
    bool setIcon(std::int64_t id, std::string_view icon);

    /// Deletes a group with everything below it (its records, its sub-groups and theirs) in
    /// one transaction; the root is never deleted. False (and nothing deleted) on failure.
    bool deleteGroup(std::int64_t groupId);
    /// Deletes the records of one group (not of its sub-groups).
    bool deleteRecords(std::int64_t groupId);
    /// Deletes single rows (records) in one transaction.
    bool deleteRows(const std::vector<std::int64_t>& ids);

    /// Moves every record of `fromGroup` into `toGroup`.
    bool moveRecords(std::int64_t fromGroup, std::int64_t toGroup);
    /// Moves the given records into `toGroup`, in one transaction.
    bool moveRecords(const std::vector<std::int64_t>& recordIds, std::int64_t toGroup);

    /// The ID of the newest row (the last of the IDs in ascending order); 0 when empty.
    std::int64_t newestId();

private:
    std::string sql(std::string_view pattern) const;
    std::vector<TreeRow> readRows(std::string_view where, const std::vector<SqlParam>& params);

    Database& m_db;
    const GroupTableInfo& m_info;
};

/// The groups of a table arranged as the tree shows them: the root first, then each
/// top-level group followed by its sub-groups (deeper levels likewise), all in ascending ID.
/// A group whose parent is not a group of the table is left out, as the tree cannot place it.
struct TreeNode {
    TreeRow row;
    int depth = 0;           ///< 0 for the root and top-level groups
    std::int64_t parent = 0; ///< the parent group's ID, 0 at depth 0
};
std::vector<TreeNode> arrangeGroups(const std::vector<TreeRow>& groups);

} // namespace bramblet
