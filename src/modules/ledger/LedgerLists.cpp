/*
 * Keeps the ledger's name lists as rows of the 记账 table, with one 类别 value per list and the name
 * in 辅助名称. Lists are read in ID order. The checks (checkNewName, checkRename, checkMove) only
 * return a NameRefusal for the dialogs to show; a caller then writes with add, rename, remove or
 * exchange. Every statement filters on the list's 类别 text, because the same table also holds the
 * entries, which carry 类别 '0'.
 */
#include "modules/ledger/LedgerLists.h"

#include "modules/ledger/LedgerTexts.h"

namespace bramblet::ledger {

namespace {

// Gives the enum's value as text, from "1" for IncomeItems to "5" for Counterparties, matching the
// text column 类别.
std::string kindText(ListKind list) {
    return std::to_string(static_cast<int>(list));
}

/// The messages of one list: an empty new name, an empty renamed one, a name taken.
struct ListTexts {
    const char* emptyNew;
    const char* emptyRename;
    const char* taken;
};

// Income and expense items share one set of messages.
ListTexts textsOf(ListKind list) {
    switch (list) {
    case ListKind::IncomeItems:
    case ListKind::ExpenseItems:
        return {"收支项目不能为空！", "项目名称不能为空！", "该收支项目已经存在！"};
    case ListKind::Methods:
        return {"收支方式不能为空！", "收支方式不能为空！", "该收支方式已经存在！"};
    case ListKind::Handlers:
        return {"经手人不能为空！", "经手人不能为空！", "该经手人已经存在！"};
    case ListKind::Counterparties:
        return {"经手方不能为空！", "经手方不能为空！", "该经手方已经存在！"};
    }
    // Reached only for a value outside the enum.
    return {"", "", ""};
}

} // namespace

std::optional<ListKind> itemListOfKind(std::string_view kind) {
    if (kind == text::kIncome)
        return ListKind::IncomeItems;
    if (kind == text::kExpense)
        return ListKind::ExpenseItems;
    return std::nullopt;
}

std::vector<ListName> LedgerLists::names(ListKind list) {
    std::vector<ListName> out;
    // Field numbers are 1-based in select order: field 1 is 辅助名称 and field 2 is ID.
    RecordSet rs = m_db.query("select 辅助名称,ID from 记账 where 类别 = ? order by ID", {kindText(list)});
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out.push_back({rs.readField(2).toInt(), rs.readField(1).text()});
    return out;
}

std::vector<std::string> LedgerLists::nameTexts(ListKind list) {
    std::vector<std::string> out;
    for (ListName& name : names(list))
        out.push_back(std::move(name.name));
    return out;
}

bool LedgerLists::contains(ListKind list, std::string_view name) {
    // Counts exact matches only, so callers trim the name before asking.
    RecordSet rs = m_db.query("select count(辅助名称) from 记账 where 类别 = ? and 辅助名称=?",
                              {kindText(list), std::string(name)});
    rs.moveFirst();
    return rs.readField(1).toInt() > 0;
}

std::optional<NameRefusal> LedgerLists::checkNewName(ListKind list, std::string_view text,
                                                     std::string& trimmedName) {
    // The trimmed name is handed back even when it is refused, so the caller can store it without
    // trimming again.
    trimmedName = std::string(trimBlanks(text));
    if (trimmedName.empty())
        return NameRefusal{textsOf(list).emptyNew, MsgIcon::Warning, "", NameField::Name};
    if (contains(list, trimmedName))
        return NameRefusal{textsOf(list).taken, MsgIcon::Warning, "", NameField::Name};
    return std::nullopt;
}

std::optional<ListName> LedgerLists::add(ListKind list, const std::string& name) {
    if (!m_db.execute("insert into 记账(类别,辅助名称) values (?,?)", {kindText(list), name}))
        return std::nullopt;
    return ListName{m_db.lastInsertId(), name};
}

std::optional<NameRefusal> LedgerLists::checkRename(ListKind list, const ListName& current,
                                                    std::string_view text, std::string& trimmedName,
                                                    bool& unchanged) {
    trimmedName = std::string(trimBlanks(text));
    unchanged = false;
    if (trimmedName.empty())
        return NameRefusal{textsOf(list).emptyRename, MsgIcon::Warning, "", NameField::Name};
    // This is checked before contains, because the current name is in the list and would otherwise
    // count as taken.
    if (trimmedName == current.name) {
        unchanged = true;
        return std::nullopt;
    }
    if (contains(list, trimmedName))
        return NameRefusal{textsOf(list).taken, MsgIcon::Warning, "", NameField::Name};
    return std::nullopt;
}

bool LedgerLists::rename(ListKind list, std::int64_t id, const std::string& name) {
    // Also rewrites 类别, so each row stays in its list when exchange swaps names.
    return m_db.execute("update 记账 set 类别=?,辅助名称=? where ID=?", {kindText(list), name, id});
}

const char* LedgerLists::deleteQuestion(ListKind list) {
    switch (list) {
    case ListKind::IncomeItems:
    case ListKind::ExpenseItems:
        return "你确定要删除当前项目？";
    case ListKind::Methods:
        return "你确定要删除当前收支方式？";
    case ListKind::Handlers:
        return "你确定要删除当前经手人？";
    case ListKind::Counterparties:
        return "你确定要删除当前经手方？";
    }
    return "";
}

bool LedgerLists::remove(std::int64_t id) {
    // 类别 > '0' compares text, so entry rows, whose 类别 is '0', are never deleted here; only list
    // rows are.
    return m_db.execute("delete from 记账 where ID=? and 类别 > '0'", {id});
}

std::optional<NameRefusal> LedgerLists::checkMove(int index, int count, MoveDirection direction) {
    // Index -1, meaning nothing is selected, is refused here. With count 4, moving index 3 down
    // gives kAlreadyBottom, and moving index 0 up gives kAlreadyTop.
    if (index < 0 || index >= count)
        return NameRefusal{text::kNothingToMove, MsgIcon::Information, "", NameField::Name};
    if (direction == MoveDirection::Up && index == 0)
        return NameRefusal{text::kAlreadyTop, MsgIcon::Information, "", NameField::Name};
    if (direction == MoveDirection::Down && index == count - 1)
        return NameRefusal{text::kAlreadyBottom, MsgIcon::Information, "", NameField::Name};
    return std::nullopt;
}

bool LedgerLists::exchange(ListKind list, const ListName& a, const ListName& b) {
    Transaction tx(m_db);
    // Each row takes the other's name while both IDs stay, so the ID order shows the swap. If
    // either update fails, the chain stops and the transaction is not committed.
    return rename(list, a.id, b.name) && rename(list, b.id, a.name) && tx.commit();
}

bool LedgerLists::ensure(ListKind list, const std::string& name) {
    // Stops at the first true step, so an empty name or one already listed adds nothing.
    return name.empty() || contains(list, name) || add(list, name).has_value();
}

} // namespace bramblet::ledger
