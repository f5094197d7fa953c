/*
 * Gathers contacts with the names of their groups for export and resolves group names to IDs on
 * import. exchangeContacts indexes the book's group nodes by ID, then walks them again and queries
 * each selected group's contacts; exchangeContactOf names a single contact's groups through
 * book.tree(). GroupResolver caches (parent, name) to ID so that each group of an import is looked
 * up or created only once. problemLines formats an ImportReport's problems and readWholeFile loads
 * a file's bytes.
 */
#include "modules/contacts/ContactExchange.h"

#include <fstream>
#include <iterator>

namespace bramblet::contacts {

std::vector<ExchangeContact> exchangeContacts(AddressBook& book, std::int64_t groupId, bool withSubGroups) {
    const std::vector<TreeNode> nodes = book.groupNodes();
    std::map<std::int64_t, const TreeNode*> byId;
    for (const TreeNode& node : nodes)
        byId[node.row.id] = &node;
    const auto chosen = byId.find(groupId);
    if (chosen == byId.end())
        return {};
    // Choosing the root exports every group, whatever withSubGroups says.
    const bool all = chosen->second->row.isRoot();

    std::vector<ExchangeContact> out;
    Database& db = book.database();
    for (const TreeNode& node : nodes) {
        if (node.row.isRoot())
            continue;
        const bool own = node.row.id == groupId;
        // Only nodes whose parent is groupId itself count as below it.
        const bool below = withSubGroups && node.parent == groupId;
        if (!all && !own && !below)
            continue;
        ExchangeContact names;
        // A depth-0 node is a top-level group and carries its own name as the group; any deeper
        // node is named as a sub-group of its parent.
        if (node.depth == 0) {
            names.group = node.row.name;
        } else {
            const auto parent = byId.find(node.parent);
            // A parent missing from the index leaves the group name empty.
            names.group = parent == byId.end() ? std::string() : parent->second->row.name;
            names.subGroup = node.row.name;
        }
        RecordSet rs = db.query("select * from 通讯簿 where 路径=? and 类别='1' order by ID",
                                {std::to_string(node.row.id)});
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            ExchangeContact item = names;
            item.contact = contactFromRow(rs);
            out.push_back(std::move(item));
        }
    }
    return out;
}

ExchangeContact exchangeContactOf(AddressBook& book, const Contact& contact) {
    ExchangeContact item;
    item.contact = contact;
    const auto group = book.tree().row(contact.groupId);
    // A contact whose group is not in the tree keeps empty group names.
    if (!group)
        return item;
    if (group->isTopLevel()) {
        item.group = group->name;
    } else if (const auto parent = book.tree().row(group->parentId())) {
        item.group = parent->name;
        item.subGroup = group->name;
    }
    return item;
}

std::optional<std::int64_t> GroupResolver::find(const std::string& name, GroupParent parent) {
    const auto key = std::make_pair(parent.id, name);
    if (const auto known = m_known.find(key); known != m_known.end())
        return known->second;
    auto id = m_tree.findGroup(name, parent);
    if (!id) {
        // A failed creation returns none without caching, so a later call for the same name tries
        // again.
        id = m_icon ? m_tree.addGroup(parent, name, kGroupKind, *m_icon) : m_tree.addGroup(parent, name);
        if (!id)
            return std::nullopt;
        ++m_created;
    }
    m_known[key] = *id;
    return id;
}

std::optional<std::int64_t> GroupResolver::groupFor(const std::string& group, const std::string& subGroup) {
    const auto top = find(group, GroupParent::topLevel());
    // An empty sub-group means the top-level group itself; a failed top-level lookup is passed on.
    if (!top || subGroup.empty())
        return top;
    return find(subGroup, GroupParent::of(*top));
}

std::string problemLines(const ImportReport& report, std::size_t limit) {
    std::string text;
    for (std::size_t i = 0; i < report.problems.size() && i < limit; ++i) {
        if (!text.empty())
            text += "\n";
        text += "第" + std::to_string(report.problems[i].line) + "行：" + report.problems[i].message;
    }
    // Example: 25 problems with limit 20 give twenty lines, then "……另有5处。".
    if (report.problems.size() > limit)
        text += "\n……另有" + std::to_string(report.problems.size() - limit) + "处。";
    return text;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end sets only eofbit here, so bad() alone tells a read error from a whole file.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace bramblet::contacts
