/*
 * Keeps the favourites, web addresses grouped one level deep, in the table 收藏夹. Rows with 类别 '1'
 * are addresses whose 路径 holds their group's ID; the group rows are handled through m_tree.
 * checkFavouriteCommand decides from the selection alone whether a command may start. The check
 * methods turn bad input into a FavouriteRefusal for a message box, and each changing method
 * returns a Result that carries a refusal, a database failure, or the ID to select afterwards.
 * Reordering swaps row contents rather than IDs, inside a transaction, so the order by ID stays
 * the order shown.
 */
#include "modules/favourites/Favourites.h"

#include "data/Text.h"
#include "data/TextCodec.h"

namespace bramblet {
namespace {

using Kind = FavouriteSelection::Kind;

// Builds a refusal from the text and icon, with its third field empty; focus, when given, names
// the field the refusal concerns.
FavouriteRefusal refuse(const char* text, MsgIcon icon, std::optional<FavouriteField> focus = std::nullopt) {
    return {text, icon, "", focus};
}

// Reads one address row by column name; 其他3 holds the remark and 图片号 the icon as text.
Favourite favouriteOf(const RecordSet& rs) {
    Favourite f;
    f.id = rs.readField("ID").toInt();
    f.group = rs.readField("路径").toInt();
    f.name = rs.readField("名称").text();
    f.address = rs.readField("地址").text();
    f.remark = rs.readField("其他3").text();
    f.icon = rs.readField("图片号").text();
    return f;
}

} // namespace

// The icon is stored as text: with no digit in it the number is 0, otherwise leadingInteger
// decides, so "12" gives 12.
int Favourite::iconNumber() const {
    return icon.find_first_of("0123456789") == std::string::npos ? 0 : static_cast<int>(leadingInteger(icon));
}

// The checks for each command run in a fixed order, so the first unmet condition picks the
// message; nullopt lets the command go on. nothingToDo, when given, is reset to false and set true
// only by RenameGroup when no group is selected, which is a quiet no-op rather than a refusal.
std::optional<FavouriteRefusal> checkFavouriteCommand(FavouriteCommand command, const FavouriteSelection& s,
                                                      bool* nothingToDo) {
    using C = FavouriteCommand;
    constexpr auto I = MsgIcon::Information;
    constexpr auto W = MsgIcon::Warning;
    if (nothingToDo)
        *nothingToDo = false;
    const auto noGroup = [] { return refuse("请选定一个分组！", I, FavouriteField::Tree); };
    const auto noRecord = [] { return refuse("请选定一条记录！", I, FavouriteField::Tree); };
    const auto onlyOneGroup = [] { return refuse("目前只有一个分组！", I, FavouriteField::Tree); };
    const auto emptyGroup = [] { return refuse("本组没有记录！", W, FavouriteField::Tree); };
    switch (command) {
    case C::AddGroup:
        // With an empty tree a group may be added without any selection, since there is nothing to
        // select.
        if (s.treeNodes == 0)
            return std::nullopt;
        if (s.none())
            return noGroup();
        if (s.isAddress())
            return refuse("请不要在这里添加分组！", W, FavouriteField::Tree);
        return std::nullopt;
    case C::RenameGroup:
        if (s.isAddress())
            return refuse("如果您要重新命名该记录，请选择修改！", I, FavouriteField::Tree);
        if (nothingToDo)
            *nothingToDo = !s.isGroup();
        return std::nullopt;
    case C::AddAddress:
    case C::ChangeIcon:
    case C::ImportShortcuts:
        if (s.none())
            return noGroup();
        return std::nullopt;
    case C::ChangeAddress:
        if (s.none())
            return refuse("请选定一个记录！", I, FavouriteField::Tree);
        if (s.isGroup())
            return noRecord();
        return std::nullopt;
    case C::Delete:
        if (s.none())
            return noGroup();
        // The last node of the tree is never deleted.
        if (s.treeNodes <= 1)
            return refuse("不能再删除了！", W, FavouriteField::Tree);
        return std::nullopt;
    case C::MoveSelected:
        // Only a tree of exactly one node is refused here; an empty tree goes on to the selection
        // check.
        if (s.treeNodes == 1)
            return onlyOneGroup();
        if (!s.isAddress())
            return noRecord();
        return std::nullopt;
    case C::MoveGroupRecords:
        if (s.treeNodes == 1)
            return onlyOneGroup();
        if (s.isAddress())
            return noGroup();
        if (!s.groupHasAddresses)
            return emptyGroup();
        return std::nullopt;
    case C::Reorder:
        if (s.treeNodes == 1)
            return onlyOneGroup();
        if (s.none())
            return refuse("请选定一个分组或一条记录！", I, FavouriteField::Tree);
        return std::nullopt;
    case C::ExportAddressShortcut:
    case C::ExportAddressText:
        if (!s.isAddress())
            return noRecord();
        return std::nullopt;
    case C::ExportGroupShortcuts:
    case C::ExportGroupWorkbook:
        if (!s.isGroup())
            return noGroup();
        if (!s.groupHasAddresses)
            return emptyGroup();
        return std::nullopt;
    case C::ExportGroupText:
        // This one takes the group of a selected address as well.
        if (s.none())
            return noGroup();
        if (!s.groupHasAddresses)
            return emptyGroup();
        return std::nullopt;
    }
    return std::nullopt;
}

bool Favourites::seed() {
    std::vector<SeedGroup> groups;
    for (const char* name : kFavouriteSeedGroups)
        groups.push_back({name});
    return m_tree.seed(groups, std::nullopt);
}

// Only group rows among the top-level children are returned, in the tree's order.
std::vector<FavouriteGroup> Favourites::groups() {
    std::vector<FavouriteGroup> out;
    for (const TreeRow& row : m_tree.children(kTopLevelPath))
        if (row.isGroup())
            out.push_back({row.id, row.name, row.iconNumber()});
    return out;
}

std::vector<Favourite> Favourites::addresses(std::int64_t groupId) {
    // Ordered by ID, the order that the move methods rearrange.
    RecordSet rs =
        m_db.query("select * from 收藏夹 where 路径=? and 类别='1' order by ID", {std::to_string(groupId)});
    std::vector<Favourite> out;
    out.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out.push_back(favouriteOf(rs));
    return out;
}

std::vector<Favourite> Favourites::allAddresses() {
    RecordSet rs = m_db.query("select * from 收藏夹 where 类别='1' order by ID");
    std::vector<Favourite> out;
    out.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out.push_back(favouriteOf(rs));
    return out;
}

// The 类别 condition keeps a group's ID from being read as an address.
std::optional<Favourite> Favourites::address(std::int64_t id) {
    RecordSet rs = m_db.query("select * from 收藏夹 where ID=? and 类别='1'", {id});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return favouriteOf(rs);
}

std::optional<FavouriteGroup> Favourites::group(std::int64_t id) {
    const auto row = m_tree.row(id);
    if (!row || !row->isGroup() || !row->isTopLevel())
        return std::nullopt;
    return FavouriteGroup{row->id, row->name, row->iconNumber()};
}

// Finds the top-level group (路径 -1, not an address) with exactly this name, the lowest ID first,
// or returns 0 when there is none.
std::int64_t Favourites::groupNamed(std::string_view name) {
    RecordSet rs =
        m_db.query("select ID from 收藏夹 where 目录名称=? and 路径='-1' and 类别<>'1' order by ID",
                   {std::string(name)});
    rs.moveFirst();
    return rs.atEnd() ? 0 : rs.readField(1).toInt();
}

// Uniqueness is checked against every group, so renaming a group to its own name would be refused
// here; renameGroup catches that case first.
std::optional<FavouriteRefusal> Favourites::checkGroupName(std::string_view name) {
    if (name.empty())
        return refuse("分组名称不能为空！", MsgIcon::Warning, FavouriteField::GroupName);
    if (m_tree.groupsNamed(name, std::nullopt) > 0)
        return refuse("该分组名称已经存在！", MsgIcon::Warning, FavouriteField::GroupName);
    return std::nullopt;
}

std::optional<FavouriteRefusal> Favourites::checkInput(const FavouriteInput& input) {
    if (rules::isBlank(input.name))
        return refuse("请输入网站名称！", MsgIcon::Warning, FavouriteField::Name);
    if (rules::isBlank(input.address))
        return refuse("请输入网址！", MsgIcon::Warning, FavouriteField::Address);
    return std::nullopt;
}

Favourites::Result Favourites::addGroup(std::string_view name) {
    Result r;
    // Blanks around the name are trimmed before the checks, so "  技术 " is stored as "技术" and an
    // all-blank name counts as empty.
    const std::string groupName(rules::trimmed(name));
    if ((r.refusal = checkGroupName(groupName)))
        return r;
    const auto id = m_tree.addGroup(GroupParent::topLevel(), groupName);
    // When the tree returns no ID the add counts as failed and the Result's id is 0.
    r.failed = !id;
    r.id = id.value_or(0);
    return r;
}

Favourites::Result Favourites::renameGroup(std::int64_t groupId, std::string_view caption) {
    Result r;
    r.id = groupId;
    const std::string name(rules::trimmed(caption));
    const auto old = group(groupId);
    // A rename to the same name is reported as unchanged instead of being refused as a duplicate.
    if (!name.empty() && old && old->name == name) {
        r.unchanged = true;
        return r;
    }
    if ((r.refusal = checkGroupName(name)))
        return r;
    r.failed = !m_tree.rename(groupId, name);
    return r;
}

Favourites::Result Favourites::addAddress(std::int64_t groupId, const FavouriteInput& input) {
    Result r;
    if ((r.refusal = checkInput(input)))
        return r;
    // A new address gets kNewAddressIcon; the group ID is passed as text, like the other 路径
    // values.
    if (!m_db.execute("insert into 收藏夹(路径,类别,名称,地址,其他3,图片号) values (?,'1',?,?,?,?)",
                      {std::to_string(groupId), input.name, input.address, input.remark,
                       std::string(kNewAddressIcon)})) {
        r.failed = true;
        return r;
    }
    // The new row's ID goes back for the caller to select.
    r.id = m_db.lastInsertId();
    return r;
}

Favourites::Result Favourites::changeAddress(std::int64_t id, const FavouriteInput& input) {
    Result r;
    r.id = id;
    if ((r.refusal = checkInput(input)))
        return r;
    // The group and the icon are left as they are.
    r.failed = !m_db.execute("update 收藏夹 set 名称=?,地址=?,其他3=? where ID=" + std::to_string(id),
                             {input.name, input.address, input.remark});
    return r;
}

Favourites::Result Favourites::setIcon(std::int64_t id, std::optional<int> icon) {
    Result r;
    r.id = id;
    // Only numbers from 0 to kFavouriteIconCount - 1 are accepted; no choice and an out-of-range
    // number get the same message.
    if (!icon || *icon < 0 || *icon >= kFavouriteIconCount) {
        r.refusal = refuse("请选定一个图标！", MsgIcon::Information, FavouriteField::Icon);
        return r;
    }
    r.failed = !m_tree.setIcon(id, std::to_string(*icon));
    return r;
}

Favourites::Result Favourites::moveAddress(std::int64_t addressId, std::optional<std::int64_t> target) {
    Result r;
    r.id = addressId;
    // Looked up before the checks; when the address is not found the same-group check is skipped
    // and moveRecords decides.
    const auto moved = address(addressId);
    if (!target) {
        r.refusal = refuse("请选定一个分组！", MsgIcon::Information, FavouriteField::Target);
        return r;
    }
    if (moved && moved->group == *target) {
        r.refusal = refuse("你要移动的记录本来属于本分组！", MsgIcon::Warning, FavouriteField::Target);
        return r;
    }
    r.failed = !m_tree.moveRecords(std::vector<std::int64_t>{addressId}, *target);
    return r;
}

Favourites::Result Favourites::moveGroupAddresses(std::int64_t groupId, std::optional<std::int64_t> target) {
    Result r;
    r.id = groupId;
    if (!target) {
        r.refusal = refuse("请选定一个分组！", MsgIcon::Information, FavouriteField::Target);
        return r;
    }
    if (*target == groupId) {
        r.refusal = refuse("你要移动的分组本来属于本分组！", MsgIcon::Warning, FavouriteField::Target);
        return r;
    }
    r.failed = !m_tree.moveRecords(groupId, *target);
    return r;
}

// The 类别 condition keeps this from deleting a group row.
bool Favourites::deleteAddress(std::int64_t id) {
    return m_db.execute("delete from 收藏夹 where ID=" + std::to_string(id) + " and 类别='1'");
}

bool Favourites::deleteGroup(std::int64_t id) {
    return m_tree.deleteGroup(id);
}

Favourites::Result Favourites::moveAddress(std::int64_t id, Direction direction) {
    Result r;
    r.id = id;
    const auto moved = address(id);
    if (!moved) {
        r.failed = true;
        return r;
    }
    // The neighbours are the addresses of the same group in ID order, and the address is found
    // among them by a linear scan.
    const std::vector<Favourite> siblings = addresses(moved->group);
    std::size_t at = 0;
    while (at < siblings.size() && siblings[at].id != id)
        ++at;
    const bool up = direction == Direction::Up;
    if (up ? at == 0 : at + 1 >= siblings.size()) {
        r.refusal = refuse(up ? "不能再上移了。" : "不能再下移了。", MsgIcon::Warning, FavouriteField::Tree);
        return r;
    }
    // Swaps contents, not IDs: the neighbour's row takes this address's name, address, remark and
    // icon and the other way round, so the shown order changes while both rows keep their group.
    const Favourite& neighbour = siblings[up ? at - 1 : at + 1];
    const auto write = [&](std::int64_t row, const Favourite& content) {
        return m_db.execute("update 收藏夹 set 名称=?,地址=?,其他3=?,图片号=? where ID = " +
                                std::to_string(row),
                            {content.name, content.address, content.remark, content.icon});
    };
    // Any failing step skips the commit, and the move is reported as failed.
    Transaction tx(m_db);
    if (!tx.active() || !write(neighbour.id, *moved) || !write(moved->id, neighbour) || !tx.commit()) {
        r.failed = true;
        return r;
    }
    // The selection follows the moved content to the neighbour's row.
    r.id = neighbour.id;
    return r;
}

Favourites::Result Favourites::moveGroup(std::int64_t id, Direction direction) {
    Result r;
    r.id = id;
    // Groups come in the tree's order, and a group's position among them picks its neighbour.
    const std::vector<FavouriteGroup> all = groups();
    std::size_t at = 0;
    while (at < all.size() && all[at].id != id)
        ++at;
    if (at == all.size()) {
        r.failed = true;
        return r;
    }
    const bool up = direction == Direction::Up;
    if (up ? at == 0 : at + 1 >= all.size()) {
        r.refusal = refuse(up ? "不能再上移了。" : "不能再下移了。", MsgIcon::Warning, FavouriteField::Tree);
        return r;
    }
    const auto moved = m_tree.row(id);
    const auto other = m_tree.row(all[up ? at - 1 : at + 1].id);
    if (!moved || !other) {
        r.failed = true;
        return r;
    }
    // Groups swap only their name and icon; an empty icon is written as NULL.
    const auto writeGroup = [&](std::int64_t row, const TreeRow& content) {
        const SqlParam icon = content.icon.empty() ? SqlParam(nullptr) : SqlParam(content.icon);
        return m_db.execute("update 收藏夹 set 目录名称=?,图片号=? where ID = " + std::to_string(row),
                            {content.name, icon});
    };
    // The addresses change groups through two marks. They are negative, so no group ID can
    // ever be mistaken for one, and they never outlive the transaction.
    const auto repath = [&](const std::string& from, const std::string& to) {
        return m_db.execute("update 收藏夹 set 路径=? where 路径 = ?", {to, from});
    };
    const std::string movedId = std::to_string(moved->id), otherId = std::to_string(other->id);
    Transaction tx(m_db);
    // With groups 5 and 7: the addresses of 7 go to -999999 and those of 5 to -888888, then
    // -999999 becomes 5 and -888888 becomes 7. Each group's addresses thus follow its name and
    // icon to the other row, and neither set mixes with the other midway.
    if (!tx.active() || !writeGroup(moved->id, *other) || !writeGroup(other->id, *moved) ||
        !repath(otherId, "-999999") || !repath(movedId, "-888888") || !repath("-999999", movedId) ||
        !repath("-888888", otherId) || !tx.commit()) {
        r.failed = true;
        return r;
    }
    // The selection moves to the row that now holds the moved group.
    r.id = other->id;
    return r;
}

} // namespace bramblet
