/*
 * Runs the group-tree operations for one of four tables over the Database. sql() fills the table's
 * fixed names into each statement pattern, readRows() turns a query's result into TreeRow values
 * in ascending ID, and the public methods build their conditions on 路径 and 类别 with every value
 * bound. Changes to several rows (seed, deleteGroup, deleteRows and the list form of moveRecords)
 * run inside one Transaction and return before commit at the first failed statement. arrangeGroups
 * works only on rows already read and orders the groups for display.
 */
#include "data/GroupTree.h"

#include "data/TextCodec.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>

namespace bramblet {
namespace {

// Indexed by the GroupTable enumerators in their declared order (Contacts, Favourites, Vault,
// Memos), so these entries must keep that order.
constexpr std::array<GroupTableInfo, 4> kTables{{
    {"通讯簿", "图片号", "姓名"},
    {"收藏夹", "图片号", "名称"},
    {"密码箱", "图片", "标题"},
    {"备忘录", "图片", "标题"},
}};

// A group row is any row that is not a record: 密码箱 keeps its top-level groups' kinds in 类别.
constexpr const char* kIsGroup = "类别<>'1'";

} // namespace

const GroupTableInfo& groupTableInfo(GroupTable table) {
    // The enumerator is cast straight to the index, so it must be one of the four values.
    return kTables[static_cast<size_t>(table)];
}

std::int64_t TreeRow::parentId() const {
    // The root ("-2") and top-level ("-1") paths are not group IDs, so both map to 0 instead of
    // going through leadingInteger.
    if (isRoot() || isTopLevel())
        return 0;
    return leadingInteger(path);
}

int TreeRow::iconNumber(int fallback) const {
    // A text with no digit anywhere, the empty text included, gives fallback; any text with a
    // digit is passed to leadingInteger.
    if (icon.find_first_of("0123456789") == std::string::npos)
        return fallback;
    return static_cast<int>(leadingInteger(icon));
}

std::string GroupParent::path() const {
    // ID 0 means the top level, so topLevel() gives "-1" and of(7) gives "7".
    return id == 0 ? std::string(kTopLevelPath) : std::to_string(id);
}

// Fills the fixed names into a statement: {T} the table, {I} the icon column, {N} the
// record title column.
std::string GroupTree::sql(std::string_view pattern) const {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder is exactly a brace, one letter and a brace; the test i + 2 < size keeps
        // the closing-brace check in range. For example, "select {I} from {T}" for the memo table
        // becomes "select 图片 from 备忘录", while an unknown letter such as "{X}" is copied one
        // character at a time.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            switch (pattern[i + 1]) {
            case 'T':
                out += m_info.table;
                i += 2;
                continue;
            case 'I':
                out += m_info.iconColumn;
                i += 2;
                continue;
            case 'N':
                out += m_info.titleColumn;
                i += 2;
                continue;
            default:
                break;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::vector<TreeRow> GroupTree::readRows(std::string_view where, const std::vector<SqlParam>& params) {
    // The fields are read 1-based: 1 ID, 2 路径, 3 类别, 4 目录名称, 5 the title column, 6 the icon
    // column.
    RecordSet rs = m_db.query(sql("select ID,路径,类别,目录名称,{N},{I} from {T} where ") +
                                  std::string(where) + " order by ID",
                              params);
    std::vector<TreeRow> rows;
    rows.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        TreeRow row;
        row.id = rs.readField(1).toInt();
        row.path = rs.readField(2).text();
        row.kind = rs.readField(3).text();
        // A record's caption sits in the title column and a group's in 目录名称, so kind must be set
        // before name is read.
        row.name = rs.readField(row.isRecord() ? 5 : 4).text();
        row.icon = rs.readField(6).text();
        rows.push_back(std::move(row));
    }
    return rows;
}

bool GroupTree::isSeeded() {
    return m_db.query(sql("select 路径 from {T} where 路径 = ?"), {std::string(kTreeRootPath)}).rowCount() >
           0;
}

bool GroupTree::seed(const std::vector<SeedGroup>& groups, std::optional<std::string> rootIcon) {
    // A table that is already seeded counts as success, so a repeated call adds no second root and
    // no duplicate groups.
    if (isSeeded())
        return true;
    Transaction tx(m_db);
    if (!tx.active())
        return false;
    auto insert = [&](const char* path, const std::string& kind, const std::string& name,
                      const std::optional<std::string>& icon) {
        // A missing icon binds SQL NULL, not an empty string.
        const SqlParam iconValue = icon ? SqlParam(*icon) : SqlParam(nullptr);
        return m_db.execute(sql("insert into {T}(路径,类别,目录名称,{I}) values (?,?,?,?)"),
                            {std::string(path), kind, name, iconValue});
    };
    // The root goes in before the groups. Any failed insert returns before commit, so a partial
    // seed is never committed.
    if (!insert(kTreeRootPath, kGroupKind, kTreeRootName, rootIcon))
        return false;
    for (const SeedGroup& group : groups) {
        if (!insert(kTopLevelPath, group.kind, group.name, group.icon))
            return false;
    }
    return tx.commit();
}

std::vector<TreeRow> GroupTree::groups() {
    return readRows(kIsGroup, {});
}

std::vector<TreeRow> GroupTree::children(std::string_view path) {
    return readRows("路径=?", {std::string(path)});
}

std::vector<TreeRow> GroupTree::subGroups(std::int64_t groupId) {
    return readRows(std::string("路径=? and ") + kIsGroup, {std::to_string(groupId)});
}

std::optional<TreeRow> GroupTree::row(std::int64_t id) {
    // The ID is bound as an integer, while 路径 is always compared against the decimal text of an
    // ID.
    auto rows = readRows("ID=?", {id});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::int64_t GroupTree::recordCount(std::optional<std::int64_t> groupId) {
    // Only 类别 '1' is counted, so sub-groups and their records are not included.
    RecordSet rs = groupId ? m_db.query(sql("select count(类别) from {T} where 路径=? and 类别='1'"),
                                        {std::to_string(*groupId)})
                           : m_db.query(sql("select count(类别) from {T} where 类别='1'"));
    rs.moveFirst();
    return rs.readField(1).toInt();
}

bool GroupTree::hasChildren(std::int64_t groupId) {
    // limit 1 is enough because only whether a row exists matters.
    return m_db.query(sql("select ID from {T} where 路径=? limit 1"), {std::to_string(groupId)}).rowCount() >
           0;
}

std::int64_t GroupTree::groupsNamed(std::string_view name, std::optional<GroupParent> parent) {
    // With a parent, only that parent's direct groups are searched. Without one, the whole table
    // is searched, and this includes the root, since its 类别 "0" passes kIsGroup.
    RecordSet rs =
        parent
            ? m_db.query(sql("select count(目录名称) from {T} where 目录名称=? and 路径=? and ") + kIsGroup,
                         {std::string(name), parent->path()})
            : m_db.query(sql("select count(目录名称) from {T} where 目录名称=? and ") + kIsGroup,
                         {std::string(name)});
    rs.moveFirst();
    return rs.readField(1).toInt();
}

std::optional<std::int64_t> GroupTree::findGroup(std::string_view name, std::optional<GroupParent> parent) {
    RecordSet rs =
        parent
            ? m_db.query(sql("select ID from {T} where 目录名称=? and 路径=? and ") + kIsGroup +
                             " order by ID limit 1",
                         {std::string(name), parent->path()})
            : m_db.query(sql("select ID from {T} where 目录名称=? and ") + kIsGroup + " order by ID limit 1",
                         {std::string(name)});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return rs.readField(1).toInt();
}

std::optional<std::int64_t> GroupTree::addGroup(GroupParent parent, std::string_view name,
                                                std::string_view kind, std::optional<std::string_view> icon) {
    // Without an icon, the icon column is left out of the insert altogether.
    const bool ok =
        icon ? m_db.execute(sql("insert into {T}(路径,类别,目录名称,{I}) values (?,?,?,?)"),
                            {parent.path(), std::string(kind), std::string(name), std::string(*icon)})
             : m_db.execute(sql("insert into {T}(路径,类别,目录名称) values (?,?,?)"),
                            {parent.path(), std::string(kind), std::string(name)});
    if (!ok)
        return std::nullopt;
    // Read right after the successful insert, before any other statement runs on m_db.
    return m_db.lastInsertId();
}

bool GroupTree::rename(std::int64_t groupId, std::string_view name) {
    return m_db.execute(sql("update {T} set 目录名称=? where ID=?"), {std::string(name), groupId});
}

bool GroupTree::setIcon(std::int64_t id, std::string_view icon) {
    return m_db.execute(sql("update {T} set {I}=? where ID=?"), {std::string(icon), id});
}

bool GroupTree::deleteGroup(std::int64_t groupId) {
    const auto target = row(groupId);
    // Missing IDs, records and the root are refused before anything is collected.
    if (!target || !target->isGroup() || target->isRoot())
        return false;
    // Every group below, deepest last, so that no record is left under a deleted parent.
    std::vector<std::int64_t> doomed{groupId};
    // The list grows while it is walked, so each sub-group found is searched in turn, and the find
    // check lists a group only once. For example, deleting 2, which has sub-group 5, which has
    // sub-group 9, gives doomed = {2, 5, 9}.
    for (size_t i = 0; i < doomed.size(); ++i) {
        for (const TreeRow& sub : subGroups(doomed[i])) {
            if (std::find(doomed.begin(), doomed.end(), sub.id) == doomed.end())
                doomed.push_back(sub.id);
        }
    }
    Transaction tx(m_db);
    if (!tx.active())
        return false;
    // Walked in reverse (9, then 5, then 2): each group's direct children are deleted by their 路径,
    // then the group row itself.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        if (!m_db.execute(sql("delete from {T} where 路径=?"), {std::to_string(*it)}) ||
            !m_db.execute(sql("delete from {T} where ID=?"), {*it}))
            return false;
    }
    return tx.commit();
}

bool GroupTree::deleteRecords(std::int64_t groupId) {
    // Sub-groups under this group and their contents stay.
    return m_db.execute(sql("delete from {T} where 路径=? and 类别='1'"), {std::to_string(groupId)});
}

bool GroupTree::deleteRows(const std::vector<std::int64_t>& ids) {
    Transaction tx(m_db);
    if (!tx.active())
        return false;
    for (std::int64_t id : ids) {
        // The 类别 check turns a group's or the root's ID into a statement that deletes nothing, and
        // that still counts as success.
        if (!m_db.execute(sql("delete from {T} where ID = ? and 类别='1'"), {id}))
            return false;
    }
    return tx.commit();
}

bool GroupTree::moveRecords(std::int64_t fromGroup, std::int64_t toGroup) {
    // Group rows whose 路径 is fromGroup are left where they are.
    return m_db.execute(sql("update {T} set 路径=? where 路径=? and 类别='1'"),
                        {std::to_string(toGroup), std::to_string(fromGroup)});
}

bool GroupTree::moveRecords(const std::vector<std::int64_t>& recordIds, std::int64_t toGroup) {
    Transaction tx(m_db);
    if (!tx.active())
        return false;
    for (std::int64_t id : recordIds) {
        // Group IDs in the list match no row, so only records move.
        if (!m_db.execute(sql("update {T} set 路径=? where ID=? and 类别='1'"),
                          {std::to_string(toGroup), id}))
            return false;
    }
    return tx.commit();
}

std::int64_t GroupTree::newestId() {
    RecordSet rs = m_db.query(sql("select ID from {T} order by ID desc limit 1"));
    rs.moveFirst();
    return rs.readField(1).toInt();
}

std::vector<TreeNode> arrangeGroups(const std::vector<TreeRow>& groups) {
    // below maps a parent ID to its groups in input order, so siblings keep ascending ID when the
    // input is ascending.
    std::map<std::int64_t, std::vector<const TreeRow*>> below;
    std::vector<const TreeRow*> top;
    for (const TreeRow& row : groups) {
        if (row.isRoot() || row.isTopLevel())
            top.push_back(&row);
        else
            below[row.parentId()].push_back(&row);
    }
    std::vector<TreeNode> nodes;
    nodes.reserve(groups.size());
    std::function<void(const TreeRow&, int, std::int64_t)> place = [&](const TreeRow& row, int depth,
                                                                       std::int64_t parent) {
        nodes.push_back({row, depth, parent});
        // A row's own ID among its descendants would loop; the tree cannot hold it anyway.
        if (depth > static_cast<int>(groups.size()))
            return;
        const auto found = below.find(row.id);
        if (found == below.end())
            return;
        for (const TreeRow* child : found->second)
            place(*child, depth + 1, row.id);
    };
    // Only rows reached from the root or a top-level row are emitted, so a group whose parent is
    // absent stays in below and is dropped. For example, root 1 ("-2"), A 2 ("-1") and B 3 ("2")
    // give root at depth 0, A at depth 0, and B at depth 1 with parent 2.
    for (const TreeRow* row : top)
        place(*row, 0, 0);
    return nodes;
}

} // namespace bramblet
