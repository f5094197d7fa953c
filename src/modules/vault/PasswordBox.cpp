/*
 * Implements the rules declared for the password box and the memo book over two GroupTree objects,
 * one per table, and uses raw statements on the shared Database for records. prepare runs when the
 * window opens: it seeds both trees once and gives older password groups a kind by their name.
 * Before a command the window asks checkVaultCommand about the selection. It then calls addGroup,
 * renameGroup, addRecord or changeRecord, each returning an Outcome that holds a refusal (message,
 * icon and field to focus), an unchanged flag, a failure flag or an ID. Passwords pass through
 * writePasswordField and readPasswordField with whatever key setKey last gave.
 */
#include "modules/vault/PasswordBox.h"

#include "data/Text.h"
#include "modules/vault/VaultPassword.h"

namespace bramblet {
namespace {


// Indexed by whether the group is typed: addGroup takes entry 0 for the password box and entry 1
// for memos.
constexpr const char* kGroupIcon[] = {"1", "2"}; // password-box groups, memo groups
constexpr const char* kRecordIcon = "3";

// clang-format off
constexpr VaultLayout kWebLayout   {"标    题：", "用户名称：", "密    码：", "网络链接：", "邮箱地址：", "备注信息："};
// Each layout lists title, user, password, link, mail and text labels in the order of VaultLayout;
// a nullptr hides that row of the detail area.
constexpr VaultLayout kBankLayout  {"开户银行：", "用户名称：", "密    码：", "账    号：", "卡    号：", "备注信息："};
constexpr VaultLayout kOtherLayout {"标    题：", "用户名称：", "密    码：", nullptr,      nullptr,      "备注信息："};
constexpr VaultLayout kMemoLayout  {"标    题：", nullptr,      nullptr,      nullptr,      nullptr,      "备注信息："};
// clang-format on

VaultRefusal refuse(const char* text, MsgIcon icon, VaultField focus, const char* title = "") {
    // The title defaults to empty, so only the duplicate-record refusals, which pass "错误", get a
    // titled message box.
    return {text, icon, title, focus};
}

// Any book other than Passwords maps to the memo table, so every statement built from this name
// targets one of the two tables.
const char* tableOf(VaultBook book) {
    return book == VaultBook::Passwords ? "密码箱" : "备忘录";
}

} // namespace

// Compared against the kind constants, so "0" gives the memo layout, "3" bank, "4" other, and "2"
// or any unknown text the web layout.
const VaultLayout& vaultLayout(std::string_view kind) {
    if (kind == kMemoKind)
        return kMemoLayout;
    if (kind == kBankAccountKind)
        return kBankLayout;
    if (kind == kOtherAccountKind)
        return kOtherLayout;
    return kWebLayout;
}

std::optional<VaultRefusal> checkVaultCommand(VaultCommand command, const VaultSelection& s,
                                              bool* nothingToDo) {
    using C = VaultCommand;
    using K = VaultSelection::Kind;
    constexpr auto I = MsgIcon::Information;
    constexpr auto W = MsgIcon::Warning;
    // Reset first so a caller reusing one flag never sees a stale true from an earlier command.
    if (nothingToDo)
        *nothingToDo = false;
    // Marks the command as a silent no-op rather than a refusal: the caller gets nullopt but can
    // tell it apart from "go ahead".
    const auto quietly = [&] {
        if (nothingToDo)
            *nothingToDo = true;
        return std::nullopt;
    };
    switch (command) {
    // Adding a group needs the root or an existing group selected; a group selection passes too.
    case C::AddGroup:
        if (s.kind == K::None)
            return refuse("请选定一个分组！", I, VaultField::Tree);
        if (s.kind == K::Record)
            return refuse("请不要在这里添加分组！", I, VaultField::Tree);
        return std::nullopt;
    // The root is checked before None, so renaming with nothing selected is quiet, while renaming
    // the root or a record gives a message.
    case C::RenameGroup:
        if (s.kind == K::Root)
            return refuse("请不要修改这个目录！", I, VaultField::Tree);
        if (s.kind == K::Record)
            return refuse("如果您要重新命名该记录，请选择修改！", I, VaultField::Tree);
        if (s.kind == K::None)
            return quietly();
        return std::nullopt;
    case C::DeleteGroup:
        if (s.kind == K::Root)
            return refuse("请不要删除这个目录！", I, VaultField::Tree);
        if (s.kind == K::Record)
            return refuse("这个不是分组目录！", I, VaultField::Tree);
        if (s.kind == K::None)
            return quietly();
        return std::nullopt;
    // A record selection passes, so adding while a record is selected is allowed.
    case C::AddRecord:
        if (s.kind == K::Root || s.kind == K::None)
            return refuse("请选择一个类别！", W, VaultField::Tree);
        return std::nullopt;
    case C::ChangeRecord:
        if (s.kind != K::Record)
            return refuse("请选择要修改的记录！", W, VaultField::Tree);
        return std::nullopt;
    case C::DeleteRecord:
        if (s.kind != K::Record)
            return refuse("请选择要删除的记录！", W, VaultField::Tree);
        return std::nullopt;
    }
    // Reached only for a command value outside the enum; it is treated as allowed.
    return std::nullopt;
}

bool PasswordBox::prepare() {
    // Seeding happens only while the password tree reports itself unseeded; both books are seeded
    // in that case, and a failure in either stops prepare with false.
    if (!m_passwords.isSeeded()) {
        const std::vector<SeedGroup> passwordGroups = {{"网络账户", kWebAccountKind, "1"},
                                                       {"银行账户", kBankAccountKind, "1"},
                                                       {"其他", kOtherAccountKind, "1"}};
        const std::vector<SeedGroup> memoGroups = {{"纪事", kMemoKind, "2"}, {"其他", kMemoKind, "2"}};
        if (!m_passwords.seed(passwordGroups, std::string("1")) ||
            !m_memos.seed(memoGroups, std::string("2")))
            return false;
    }
    // Groups of older data carry "0": their kind follows from the three names the program seeds.
    static const std::pair<const char*, const char*> kindsByName[] = {
        {"网络账户", kWebAccountKind}, {"银行账户", kBankAccountKind}, {"其他", kOtherAccountKind}};
    // Runs on every prepare, not only after seeding. Only top-level rows of 密码箱 (路径 '-1') still
    // carrying kind '0' are touched, so a group already typed keeps its kind, and the memo table's
    // "其他" is never affected.
    for (const auto& [name, kind] : kindsByName) {
        if (!m_db.execute("update 密码箱 set 类别=? where 类别='0' and 路径='-1' and 目录名称=?",
                          {std::string(kind), std::string(name)}))
            return false;
    }
    return true;
}

std::vector<TreeRow> PasswordBox::groups(VaultBook book) {
    std::vector<TreeRow> out;
    // children returns both groups and records under the top level; only the group rows are kept.
    for (TreeRow& row : tree(book).children(kTopLevelPath))
        if (row.isGroup())
            out.push_back(std::move(row));
    return out;
}

std::vector<TreeRow> PasswordBox::records(VaultBook book, std::int64_t groupId) {
    std::vector<TreeRow> out;
    for (TreeRow& row : tree(book).children(groupId))
        if (row.isRecord())
            out.push_back(std::move(row));
    return out;
}

bool PasswordBox::hasRecords(VaultBook book, std::int64_t groupId) {
    // Reports any child row of the group, not only rows that records would return.
    return tree(book).hasChildren(groupId);
}

std::string PasswordBox::kindOf(VaultBook book, std::int64_t groupId) {
    if (book == VaultBook::Memos)
        return kMemoKind;
    // A group of older data whose kind is none of the three shows every field.
    const auto row = m_passwords.row(groupId);
    // A missing row or any kind other than "3" or "4" falls through to "2", whose layout shows
    // every field.
    if (row && (row->kind == kBankAccountKind || row->kind == kOtherAccountKind))
        return row->kind;
    return kWebAccountKind;
}

std::optional<PasswordBox::ReadRecord> PasswordBox::record(VaultBook book, std::int64_t id) {
    RecordSet rs =
        m_db.query(std::string("select * from ") + tableOf(book) + " where ID=? and 类别='1'", {id});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    ReadRecord out;
    out.group = rs.readField("路径").toInt();
    out.record.title = rs.readField("标题").text();
    if (book == VaultBook::Memos) {
        out.record.text = rs.readField("内容").text();
        return out;
    }
    out.record.user = rs.readField("用户名称").text();
    out.record.link = rs.readField("网络地址").text();
    out.record.mail = rs.readField("邮箱").text();
    out.record.text = rs.readField("备注").text();
    // An empty field reads as an empty password; a sealed field with no key, or one that fails to
    // open, leaves passwordReadable false and shows an empty password.
    const auto password = readPasswordField(rs.readField("密码").text(), m_key);
    out.passwordReadable = password.has_value();
    out.record.password = password.value_or("");
    return out;
}

PasswordBox::Result PasswordBox::addGroup(VaultBook book, std::optional<int> typeIndex,
                                          std::string_view name) {
    Result r;
    const bool typed = book == VaultBook::Passwords;
    // For the password box the type index must be 0, 1 or 2; nullopt or any other value is refused
    // before the name is looked at.
    if (typed && (!typeIndex || *typeIndex < 0 || *typeIndex >= 3)) {
        r.refusal = refuse("请为密码箱选择一个类型！", MsgIcon::Warning, VaultField::Type);
        return r;
    }
    const std::string groupName(rules::trimmed(name));
    if (groupName.empty()) {
        r.refusal = refuse("分组名称不能为空！", MsgIcon::Warning, VaultField::GroupName);
        return r;
    }
    // Checked after trimming, so "  纪事 " collides with an existing "纪事".
    if (tree(book).groupsNamed(groupName, std::nullopt) > 0) {
        r.refusal = refuse("该分组名称已经存在！", MsgIcon::Warning, VaultField::GroupName);
        return r;
    }
    // The type index maps onto the stored kinds by adding 2: index 1 (银行账户) gives "3", which is
    // kBankAccountKind.
    const std::string kind = typed ? std::to_string(*typeIndex + 2) : std::string(kMemoKind);
    const auto id = tree(book).addGroup(GroupParent::topLevel(), groupName, kind, kGroupIcon[typed ? 0 : 1]);
    // On failure the id is 0, so callers must check failed rather than the id.
    r.failed = !id;
    r.id = id.value_or(0);
    return r;
}

PasswordBox::Result PasswordBox::renameGroup(VaultBook book, std::int64_t groupId, std::string_view name) {
    Result r;
    r.id = groupId;
    const std::string groupName(rules::trimmed(name));
    if (groupName.empty()) {
        // Refusals here focus the tree, since renaming is an in-place edit there, unlike addGroup,
        // which focuses the name box.
        r.refusal = refuse("分组名称不能为空！", MsgIcon::Warning, VaultField::Tree);
        return r;
    }
    // The unchanged test runs before the duplicate test, so keeping a group's own name is not
    // reported as a clash with itself.
    if (const auto row = tree(book).row(groupId); row && row->name == groupName) {
        r.unchanged = true;
        return r;
    }
    if (tree(book).groupsNamed(groupName, std::nullopt) > 0) {
        r.refusal = refuse("该分组名称已经存在！", MsgIcon::Warning, VaultField::Tree);
        return r;
    }
    r.failed = !tree(book).rename(groupId, groupName);
    return r;
}

// Only a blank title is refused, and the bank layout asks for an account name instead of a title.
std::optional<VaultRefusal> PasswordBox::checkTitle(std::string_view kind, std::string_view title) const {
    if (!rules::isBlank(title))
        return std::nullopt;
    return refuse(kind == kBankAccountKind ? "请输入账户名称！" : "请输入标题名称！", MsgIcon::Warning,
                  VaultField::Title);
}

PasswordBox::Result PasswordBox::addRecord(VaultBook book, std::int64_t groupId, std::string_view kind,
                                           const VaultRecord& input) {
    Result r;
    if ((r.refusal = checkTitle(kind, input.title)))
        return r;
    const std::string table = tableOf(book);
    RecordSet same = m_db.query("select 标题 from " + table + " where 标题=? and 路径=? order by ID",
                                {input.title, std::to_string(groupId)});
    same.moveFirst();
    // Only the first matching row is read, and its stored text must equal the title exactly for
    // the record to count as a duplicate within the group.
    if (!same.atEnd() && same.readField("标题").text() == input.title) {
        r.refusal = refuse("你要添加的记录已经存在！", MsgIcon::Warning, VaultField::Title, "错误");
        return r;
    }
    bool ok = false;
    if (book == VaultBook::Memos) {
        ok = m_db.execute("insert into 备忘录(路径,类别,标题,内容,图片) values (?,'1',?,?,?)",
                          {std::to_string(groupId), input.title, input.text, std::string(kRecordIcon)});
    } else if (m_key || !hasVaultPassword(m_db)) { // never the older form once a vault password is set
        ok = m_db.execute("insert into 密码箱(路径,类别,标题,用户名称,密码,网络地址,邮箱,备注,图片) "
                          "values (?,'1',?,?,?,?,?,?,?)",
                          {std::to_string(groupId), input.title, input.user,
                           writePasswordField(input.password, m_key), input.link, input.mail, input.text,
                           std::string(kRecordIcon)});
    }
    r.failed = !ok;
    // lastInsertId is read straight after the insert, before any other statement can change it.
    r.id = ok ? m_db.lastInsertId() : 0;
    return r;
}

PasswordBox::Result PasswordBox::changeRecord(VaultBook book, std::int64_t id, std::string_view kind,
                                              const VaultRecord& input) {
    Result r;
    r.id = id;
    if ((r.refusal = checkTitle(kind, input.title)))
        return r;
    // Reading the current record first gives the group to check for duplicates and rejects an ID
    // that is not a record row.
    const auto current = record(book, id);
    if (!current) {
        r.failed = true;
        return r;
    }
    const std::string table = tableOf(book);
    RecordSet same = m_db.query("select 标题,ID from " + table + " where 标题=? and 路径=? order by ID",
                                {input.title, std::to_string(current->group)});
    same.moveFirst();
    // The clash is ignored when the first match is the record being changed, so saving without
    // renaming is allowed.
    if (!same.atEnd() && same.readField("标题").text() == input.title && same.readField("ID").toInt() != id) {
        r.refusal = refuse("你要修改的记录已在本组！", MsgIcon::Warning, VaultField::Title, "错误");
        return r;
    }
    bool ok = false;
    if (book == VaultBook::Memos) {
        ok = m_db.execute("update 备忘录 set 标题=?,内容=? where ID = " + std::to_string(id),
                          {input.title, input.text});
    } else if (m_key || !hasVaultPassword(m_db)) {
        ok = m_db.execute("update 密码箱 set 标题=?,用户名称=?,密码=?,网络地址=?,邮箱=?,备注=? where ID = " +
                              std::to_string(id),
                          {input.title, input.user, writePasswordField(input.password, m_key), input.link,
                           input.mail, input.text});
    }
    r.failed = !ok;
    return r;
}

bool PasswordBox::deleteGroup(VaultBook book, std::int64_t groupId) {
    // The group and its records go together in the tree's single transaction.
    return tree(book).deleteGroup(groupId);
}

bool PasswordBox::deleteRecord(VaultBook book, std::int64_t id) {
    // The 类别='1' condition keeps this from deleting a group row that shares the ID.
    return m_db.execute(std::string("delete from ") + tableOf(book) + " where ID=" + std::to_string(id) +
                        " and 类别='1'");
}

} // namespace bramblet
