#pragma once
// What every exchange file of the address book shares: contacts with the names of their
// group and sub-group (so that an import can recreate the groups), the contacts a group
// exports, the groups an import finds or creates once, and the report of an import.

#include "modules/contacts/AddressBook.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bramblet::contacts {

/// A contact as the exchange files carry it.
struct ExchangeContact {
    Contact contact;
    std::string group;    ///< the top-level group's name (分类目录)
    std::string subGroup; ///< the sub-group's name (子目录), empty for a top-level group's contact
    friend bool operator==(const ExchangeContact&, const ExchangeContact&) = default;
};

/// The contacts an export of `groupId` writes, in the order of the tree and then of their
/// IDs: the group's own, then (`withSubGroups`) each sub-group's; the root gives every
/// group's. Group names are read from the tree.
std::vector<ExchangeContact> exchangeContacts(AddressBook& book, std::int64_t groupId, bool withSubGroups);

/// Where imported contacts that name no group go: a top-level group of this name.
inline constexpr const char* kUngroupedName = "未分组";

/// One contact with the names of its group and sub-group.
ExchangeContact exchangeContactOf(AddressBook& book, const Contact& contact);

/// Finds the groups an import names, creating each missing one once (top-level groups by
/// name under 路径 "-1", sub-groups by name under their group).
class GroupResolver {
public:
    /// `icon`: the icon of created groups (none: NULL, shown as icon 0).
    GroupResolver(GroupTree& tree, std::optional<std::string> icon) : m_tree(tree), m_icon(std::move(icon)) {}
    /// The group for (group, subGroup); none when a statement failed.
    std::optional<std::int64_t> groupFor(const std::string& group, const std::string& subGroup);
    int created() const { return m_created; }

private:
    std::optional<std::int64_t> find(const std::string& name, GroupParent parent);

    GroupTree& m_tree;
    std::optional<std::string> m_icon;
    std::map<std::pair<std::int64_t, std::string>, std::int64_t> m_known;
    int m_created = 0;
};

/// Something of an imported file that could not be taken as it was, by its line (or row).
struct ImportProblem {
    int line = 0;
    std::string message;
    friend bool operator==(const ImportProblem&, const ImportProblem&) = default;
};

/// What an import did. Nothing is written unless the whole import could be written.
struct ImportReport {
    int imported = 0;
    int groupsCreated = 0;
    std::vector<ImportProblem> problems; ///< by line
    bool unreadable = false;             ///< the file could not be read at all
    std::string reason;                  ///< why the file could not be read, for the message box
    bool failed = false;                 ///< a statement failed: nothing was imported
    bool ok() const { return !unreadable && !failed; }
};
/// "第12行：…" for each problem, one per line (at most `limit`, then how many more).
std::string problemLines(const ImportReport& report, std::size_t limit = 20);

/// The bytes of a file; none when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

} // namespace bramblet::contacts
