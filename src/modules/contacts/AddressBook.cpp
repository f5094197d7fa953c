/*
 * Implements the address book's rules as plain functions and AddressBook methods. The check
 * functions read only the BookState the window passes and return the first refusal in a fixed
 * order. menuStates turns the same state into enabled menu items. The methods trim and check typed
 * input, then read or write the 通讯簿 table through the Database and the GroupTree built on it. Each
 * method returns an Outcome: a refusal with its message and focus field, a failure flag when a
 * statement fails, or the ID of the affected row. Every select here keeps to contact rows with
 * 类别='1', and typed text reaches SQL only as bound parameters.
 */
#include "modules/contacts/AddressBook.h"

#include "data/ListOrder.h"

#include <algorithm>

namespace bramblet::contacts {
namespace {

using Refused = std::optional<BookRefusal>;

// Short aliases for the two icons, so that each refusal below fits on one line.
constexpr MsgIcon I = MsgIcon::Information;
constexpr MsgIcon W = MsgIcon::Warning;

// Refusals shared by several checks and methods; a refusal used only once is built in place.
constexpr BookRefusal kChooseGroup{"请选定一个分组！", I, "", BookField::Tree};
constexpr BookRefusal kTooManyGroups{"请不要增加太多分组！", I, "", BookField::Tree};
constexpr BookRefusal kOnlyOneGroup{"目前只有一个分组！", I, "", BookField::Tree};
constexpr BookRefusal kSearchShown{"目前状态是搜索结果，请选定一个分组！", I, "", BookField::Tree};
constexpr BookRefusal kGroupEmpty{"本组没有记录！", I, "", BookField::Tree};
constexpr BookRefusal kGroupNameEmpty{"分组名称不能为空！", W, "", BookField::GroupName};
constexpr BookRefusal kGroupNameTaken{"该分组名称已经存在！", W, "", BookField::GroupName};
constexpr BookRefusal kTargetIsRoot{"请不要将记录添加到这个分组！", I, "", BookField::TargetTree};

// NodeKind::None means no node is selected in the tree, and most commands then refuse with
// kChooseGroup.
bool groupChosen(const BookState& s) {
    return s.node != NodeKind::None;
}

// The text as a group name: trimmed, and never more than one line (a name is a tree caption).
std::string groupName(std::string_view typed) {
    std::string name = trimmed(typed);
    // Line breaks become spaces one for one, so a pasted "同\r\n事" becomes "同  事" with two spaces,
    // and the caption stays on one line.
    std::replace(name.begin(), name.end(), '\n', ' ');
    std::replace(name.begin(), name.end(), '\r', ' ');
    return name;
}

} // namespace

// The full tree is reported before a missing selection, so with 30 nodes and nothing selected the
// user sees kTooManyGroups. checkAddSubGroup tests these two in the opposite order.
Refused checkAddGroup(const BookState& s) {
    if (s.nodeCount >= kMaxTreeNodes)
        return kTooManyGroups;
    if (!groupChosen(s))
        return kChooseGroup;
    return std::nullopt;
}

Refused checkAddSubGroup(const BookState& s) {
    if (!groupChosen(s))
        return kChooseGroup;
    if (s.nodeCount >= kMaxTreeNodes)
        return kTooManyGroups;
    // Groups go only two levels below the root, so a sub-group cannot take children.
    if (s.node == NodeKind::SubGroup)
        return BookRefusal{"请不要增加太多层次！", I, "", BookField::Tree};
    // The menu offers no sub-group of the root: the root holds nothing of its own.
    if (s.node == NodeKind::Root)
        return kChooseGroup;
    return std::nullopt;
}

Refused checkChangeIcon(const BookState& s) {
    if (!groupChosen(s))
        return kChooseGroup;
    return std::nullopt;
}

// The steps run in order and the first one that fails decides the refusal, so a search view is
// reported only after all the group rules pass.
Refused checkDeleteGroup(const BookState& s) {
    if (!groupChosen(s))
        return kChooseGroup;
    if (s.node == NodeKind::Root)
        return BookRefusal{"请不要删除该项目！", I, "", BookField::Tree};
    if (s.nodeHasSubGroups)
        return BookRefusal{"该分组有下级分组，请先将其删除！", I, "", BookField::Tree};
    // Two nodes are the root and one group, so the last remaining group cannot be deleted.
    if (s.nodeCount == 2)
        return BookRefusal{"不能再删除了！", I, "", BookField::Tree};
    if (s.searchView)
        return kSearchShown;
    return std::nullopt;
}

Refused checkRenameGroup(const BookState& s) {
    if (!groupChosen(s))
        return kChooseGroup;
    if (s.node == NodeKind::Root)
        return BookRefusal{"请不要对全部记录这个目录进行命名", I, "", BookField::Tree};
    return std::nullopt;
}

// With only the root in the tree (1 node), this refusal comes before the selection check.
Refused checkMoveGroupContacts(const BookState& s) {
    if (s.nodeCount == 1)
        return kOnlyOneGroup;
    if (!groupChosen(s))
        return kChooseGroup;
    // Passes only in group view with at least one listed contact. Otherwise a search view gives
    // kSearchShown, and a group view listing 0 rows gives kGroupEmpty.
    if (!s.searchView && s.listedCount > 0)
        return std::nullopt;
    return s.searchView ? kSearchShown : kGroupEmpty;
}

// A new contact needs one real group to go into, so a search view and the root are both refused
// after the selection check.
Refused checkAddContact(const BookState& s) {
    if (!groupChosen(s))
        return kChooseGroup;
    if (s.searchView)
        return BookRefusal{"请不要在搜索里面添加！", I, "", BookField::Tree};
    if (s.node == NodeKind::Root)
        return BookRefusal{"请不要将记录添加到全部显示这个分组！", I, "", BookField::Tree};
    return std::nullopt;
}

Refused checkModifyContact(const BookState& s) {
    if (!s.contactSelected)
        return BookRefusal{"请选择你要修改的记录！", W, "错误", BookField::List};
    return std::nullopt;
}

// As with moving a group's contacts, a tree with only the root is refused before the selection is
// looked at.
Refused checkMoveContact(const BookState& s) {
    if (s.nodeCount == 1)
        return kOnlyOneGroup;
    if (!s.contactSelected)
        return BookRefusal{"请选定一条记录！", I, "", BookField::List};
    return std::nullopt;
}

// In search view no group has to be chosen, because the listed rows come from every group; an
// empty list is refused before a missing selection.
Refused checkDeleteContact(const BookState& s) {
    if (!s.searchView && !groupChosen(s))
        return kChooseGroup;
    if (s.listedCount == 0)
        return BookRefusal{"没有记录！", W, "错误", BookField::List};
    if (!s.contactSelected)
        return BookRefusal{"请选择要删除的记录", W, "错误", BookField::List};
    return std::nullopt;
}

// In search view the only requirement is a non-empty result. In group view a group other than the
// root must be chosen, and it must list at least one contact.
Refused checkClearContacts(const BookState& s) {
    if (s.searchView) {
        if (s.listedCount == 0)
            return BookRefusal{"搜索结果中没有记录！", W, "错误", BookField::List};
        return std::nullopt;
    }
    if (!groupChosen(s))
        return kChooseGroup;
    if (s.node == NodeKind::Root)
        return BookRefusal{"请不要清除全部这个组的记录！", I, "", BookField::Tree};
    if (s.listedCount == 0)
        return BookRefusal{"本组没有记录！", W, "错误", BookField::List};
    return std::nullopt;
}

// Uses the same trim as search, so a keyword of spaces only is refused here and never queried.
Refused checkSearch(std::string_view keyword) {
    if (trimmed(keyword).empty())
        return BookRefusal{"请输入要搜索的内容", W, "错误", BookField::Keyword};
    return std::nullopt;
}

MenuStates menuStates(const BookState& s, bool groupHasContacts, bool contactHasPhoto) {
    MenuStates m;
    // room is true for 29 nodes or fewer, which matches checkAddGroup's refusal at 30 or more:
    // with 29 nodes 添加分组 is enabled, and with 30 it is disabled.
    const bool room = s.nodeCount <= kMaxTreeNodes - 1;
    switch (s.node) {
    case NodeKind::None:
        break;
    // The root enables only add group, change icon and rename; delete, add sub-group and move stay
    // false.
    case NodeKind::Root:
        m.addGroup = room;
        m.changeIcon = m.rename = true;
        break;
    case NodeKind::TopLevel:
    case NodeKind::SubGroup:
        m.addGroup = room;
        // Only a top-level group offers a sub-group, which keeps the two-level limit.
        m.addSubGroup = s.node == NodeKind::TopLevel;
        m.changeIcon = m.rename = m.deleteGroup = true;
        m.moveGroupContacts = groupHasContacts;
        break;
    }
    // The photo and move items depend only on a selected contact, whatever node is chosen.
    if (s.contactSelected) {
        m.addPhoto = m.moveContact = true;
        m.deletePhoto = m.exportPhoto = contactHasPhoto;
    }
    return m;
}

// Builds one SeedGroup per kDefaultGroups name, in their order, and returns what GroupTree::seed
// returns.
bool AddressBook::seed() {
    std::vector<SeedGroup> groups;
    for (const char* name : kDefaultGroups)
        groups.push_back({name, kGroupKind, "1"});
    return m_tree.seed(groups, "1");
}

std::vector<ContactListRow> AddressBook::listRows(std::string_view where,
                                                  const std::vector<SqlParam>& params) {
    // The where text is spliced into the statement, so callers pass fixed column text with ? marks
    // and bind the values. The rows come back in ID order.
    RecordSet rs = m_db.query(std::string("select ") + kListColumns + " from 通讯簿 where " +
                                  std::string(where) + " order by ID",
                              params);
    std::vector<ContactListRow> rows;
    rows.reserve(rs.rowCount());
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        rows.push_back(listRowFromRow(rs));
    return rows;
}

std::vector<ContactListRow> AddressBook::groupContacts(std::int64_t groupId) {
    // An ID of 0, an ID that m_tree.row does not find, or the root's ID lists every contact. Any
    // other group lists only rows whose 路径 is that ID, so its sub-groups' contacts are left out.
    const auto group = groupId == 0 ? std::nullopt : m_tree.row(groupId);
    std::vector<ContactListRow> rows = !group || group->isRoot()
                                           ? listRows("类别='1'", {})
                                           : listRows("路径=? and 类别='1'", {std::to_string(groupId)});
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const ContactListRow& row : rows)
        names.push_back(row.name());
    std::vector<ContactListRow> sorted;
    sorted.reserve(rows.size());
    // sortListOrder yields indexes into names. Each row is moved to its sorted place, so with
    // names ["乙","甲"] the result is rows[1] then rows[0] if 甲 sorts first.
    for (std::size_t i : sortListOrder(names, SortKind::Text))
        sorted.push_back(std::move(rows[i]));
    return sorted;
}

std::vector<ContactListRow> AddressBook::search(int fieldIndex, std::string_view keyword) {
    const std::string key = trimmed(keyword);
    // An index outside 0 to 15 falls back to field 0, 姓名.
    if (fieldIndex < 0 || fieldIndex >= kSearchFieldCount)
        fieldIndex = 0;
    const std::string field = kSearchFields[fieldIndex];
    if (field == "性别") {
        // 性别 is stored as an index, so 男 binds "0" and 女 binds "1" in an exact match, not a like.
        const char* index = key == "男" ? "0" : key == "女" ? "1" : "";
        return listRows("类别='1' and 性别=?", {std::string(index)});
    }
    // Every like carries the kLikeEscape suffix after its mark, and likeContains wraps the key for
    // a contains match.
    const std::string like = std::string(" like ?") + kLikeEscape;
    // These three fields have two columns each. For 邮箱 the clause is "(邮箱1 like ? … or 邮箱2 like ?
    // …)", and the key is bound once for each column.
    if (field == "邮箱" || field == "主页" || field == "QQ号") {
        return listRows("类别='1' and (" + field + "1" + like + " or " + field + "2" + like + ")",
                        {likeContains(key), likeContains(key)});
    }
    return listRows("类别='1' and " + field + like, {likeContains(key)});
}

// Returns nothing when no row has that ID, and also for a group row's ID, because of 类别='1'.
std::optional<Contact> AddressBook::contact(std::int64_t id) {
    RecordSet rs = m_db.query("select * from 通讯簿 where ID = ? and 类别='1'", {id});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return contactFromRow(rs);
}

// Checks run in this order: the name is empty after the trim, then the name is taken by a sibling
// under the same parent, then the insert. An insert that yields no ID counts as a failure.
AddressBook::Outcome AddressBook::addGroup(GroupParent parent, std::string_view typedName) {
    const std::string name = groupName(typedName);
    if (name.empty())
        return {kGroupNameEmpty};
    if (m_tree.groupsNamed(name, parent) > 0)
        return {kGroupNameTaken};
    const auto id = m_tree.addGroup(parent, name, kGroupKind, "1");
    if (!id)
        return {std::nullopt, true};
    return {std::nullopt, false, *id};
}

AddressBook::Outcome AddressBook::renameGroup(std::int64_t groupId, std::string_view typedName) {
    const auto group = m_tree.row(groupId);
    // A missing row, a row that is not a group, or the root is reported as a failure, not as a
    // refusal.
    if (!group || !group->isGroup() || group->isRoot())
        return {std::nullopt, true};
    const std::string name = groupName(typedName);
    if (name.empty())
        return {kGroupNameEmpty};
    // The comparison is made after the trim, so typing " 同事 " for 同事 is accepted as unchanged,
    // with no write and no duplicate check.
    if (name == group->name)
        return {std::nullopt, false, groupId, true};
    // Uniqueness is checked among the group's siblings: the top level for a top-level group,
    // otherwise the children of its parent.
    const GroupParent parent =
        group->isTopLevel() ? GroupParent::topLevel() : GroupParent::of(group->parentId());
    if (m_tree.groupsNamed(name, parent) > 0)
        return {kGroupNameTaken};
    if (!m_tree.rename(groupId, name))
        return {std::nullopt, true};
    return {std::nullopt, false, groupId};
}

AddressBook::Outcome AddressBook::setGroupIcon(std::int64_t groupId, std::optional<int> icon) {
    // An icon must be in the range 0 to 22; it is stored as decimal text, so 5 becomes "5".
    if (!icon || *icon < 0 || *icon >= kGroupIconCount)
        return {BookRefusal{"请选定一个图标！", I, "", BookField::IconList}};
    if (!m_tree.setIcon(groupId, std::to_string(*icon)))
        return {std::nullopt, true};
    return {std::nullopt, false, groupId};
}

namespace {

// The values of the contact statements in their order: 姓名, 性别, 生日类别, 生日, the
// sixteen texts, 像片.
std::vector<SqlParam> contactValues(const std::string& name, const Contact& c) {
    // This order must match the marks of both insertContact and updateStatement: name, sex,
    // birthday kind, birthday, then the kContactTexts columns, then the photo.
    std::vector<SqlParam> values{name, std::to_string(c.sex), std::to_string(c.birthdayKind), c.birthday};
    // Each ContactColumn pairs a SQL column with a Contact member pointer, so the values and the
    // column lists come from the same table in the same order.
    for (const ContactColumn& column : kContactTexts)
        values.emplace_back(c.*column.member);
    values.emplace_back(c.photo);
    return values;
}

// The result ends with "where ID= ?", so the caller appends the contact's ID as the last value.
std::string updateStatement() {
    std::string sets = "姓名=?,性别=?,生日类别=?,生日=?";
    for (const ContactColumn& column : kContactTexts)
        sets += std::string(",") + column.column + "=?";
    return "update 通讯簿 set " + sets + ",像片=? where ID= ?";
}

} // namespace

bool insertContact(Database& db, std::int64_t groupId, const Contact& contact) {
    std::string columns = "路径,类别,姓名,性别,生日类别,生日";
    // 类别 is the literal '1', so there are 5 marks, one per text, and one for 像片. That is 1+4+N+1
    // values once groupId is put first.
    std::string marks = "?,'1',?,?,?,?";
    for (const ContactColumn& column : kContactTexts) {
        columns += std::string(",") + column.column;
        marks += ",?";
    }
    std::vector<SqlParam> values = contactValues(contact.name, contact);
    // groupId fills 路径, the first mark.
    values.insert(values.begin(), std::to_string(groupId));
    return db.execute("insert into 通讯簿(" + columns + ",像片) values (" + marks + ",?)", values);
}

AddressBook::Outcome AddressBook::addContact(std::int64_t groupId, const Contact& input) {
    const std::string name = trimmed(input.name);
    if (name.empty())
        return {BookRefusal{"请输入你要加入的姓名！", W, "错误", BookField::ContactName}};
    if (m_db.query("select 姓名 from 通讯簿 where 姓名 = ? and 路径=? and 类别='1'",
                   {name, std::to_string(groupId)})
            .rowCount() > 0)
        return {BookRefusal{"你要添加的人已在本组！", W, "错误", BookField::ContactName}};
    // The trimmed name is stored, so later duplicate checks, which also trim, compare like with
    // like.
    Contact named = input;
    named.name = name;
    if (!insertContact(m_db, groupId, named))
        return {std::nullopt, true};
    return {std::nullopt, false, m_db.lastInsertId()};
}

AddressBook::Outcome AddressBook::modifyContact(const Contact& input) {
    const std::string name = trimmed(input.name);
    if (name.empty())
        return {BookRefusal{"姓名内容不能为空！", W, "错误", BookField::ContactName}};
    // The stored row gives the contact's 路径. A missing ID or a group row counts as a failure.
    const auto stored = m_tree.row(input.id);
    if (!stored || !stored->isRecord())
        return {std::nullopt, true};
    // ID<>? leaves the contact itself out, so saving with an unchanged name passes. The update
    // never touches 路径.
    RecordSet same = m_db.query("select 姓名,ID from 通讯簿 where 姓名 = ? and 路径=? and 类别='1' and ID<>?",
                                {name, stored->path, input.id});
    if (same.rowCount() > 0)
        return {BookRefusal{"你要修改的记录已在本组！", W, "错误", BookField::ContactName}};
    std::vector<SqlParam> values = contactValues(name, input);
    values.emplace_back(input.id);
    if (!m_db.execute(updateStatement(), values))
        return {std::nullopt, true};
    return {std::nullopt, false, input.id};
}

std::optional<BookRefusal> AddressBook::checkTarget(std::optional<std::int64_t> target, std::int64_t ownGroup,
                                                    const char* sameGroupText) {
    // No target, a target that is not a group, the root and the source group itself are refused in
    // that order, and each puts the focus on the target tree.
    const auto row = target ? m_tree.row(*target) : std::nullopt;
    if (!row || !row->isGroup())
        return BookRefusal{"请选定一个分组！", I, "", BookField::TargetTree};
    if (row->isRoot())
        return kTargetIsRoot;
    if (row->id == ownGroup)
        return BookRefusal{sameGroupText, W, "", BookField::TargetTree};
    return std::nullopt;
}

AddressBook::Outcome AddressBook::moveGroupContacts(std::int64_t sourceGroup,
                                                    std::optional<std::int64_t> target) {
    if (auto refusal = checkTarget(target, sourceGroup, "你要移动的分组本来属于本分组！"))
        return {refusal};
    // target holds a value here, because checkTarget refuses an empty one.
    if (!m_tree.moveRecords(sourceGroup, *target))
        return {std::nullopt, true};
    // The Outcome carries the target group's ID here, and the contact's ID in moveContact.
    return {std::nullopt, false, *target};
}

AddressBook::Outcome AddressBook::moveContact(std::int64_t contactId, std::optional<std::int64_t> target) {
    const auto stored = m_tree.row(contactId);
    if (!stored || !stored->isRecord())
        return {std::nullopt, true};
    // The group a contact must leave is its own parent, taken from the stored row.
    if (auto refusal = checkTarget(target, stored->parentId(), "你要移动的记录本来属于本分组！"))
        return {refusal};
    if (!m_tree.moveRecords(std::vector<std::int64_t>{contactId}, *target))
        return {std::nullopt, true};
    return {std::nullopt, false, contactId};
}

bool AddressBook::setPhoto(std::int64_t contactId, const Bytes& photo) {
    // The ID is put into the statement as a number, and the photo bytes are the one bound value.
    return m_db.executeWithBytes("update 通讯簿 set 像片=? where ID= " + std::to_string(contactId), photo);
}

} // namespace bramblet::contacts
