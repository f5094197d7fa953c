#pragma once
// The ledger's name lists (记账设置 and the list-name modes of 记账数据管理): income and
// expense items, payment methods, handlers and counterparties, each a run of rows of 记账
// with its 类别 and the name in 辅助名称, shown in ID order. Names are unique within a list;
// reordering exchanges names between rows, so IDs keep their order. Entries keep their
// names as text: renaming or deleting a name leaves them as they are.

#include "modules/ledger/Ledger.h"

#include <optional>
#include <string>
#include <vector>

namespace bramblet::ledger {

enum class ListKind { IncomeItems = 1, ExpenseItems = 2, Methods = 3, Handlers = 4, Counterparties = 5 };

/// The list an item of an entry of this kind comes from ("收入" -> IncomeItems, "支出" ->
/// ExpenseItems); empty for any other kind.
std::optional<ListKind> itemListOfKind(std::string_view kind);

struct ListName {
    std::int64_t id = 0;
    std::string name;
    friend bool operator==(const ListName&, const ListName&) = default;
};

/// Where a refused name goes: the edit box (or the tree caption being edited).
enum class NameField { Name };
using NameRefusal = Refusal<NameField>;

enum class MoveDirection { Up, Down };

class LedgerLists {
public:
    explicit LedgerLists(Database& db) : m_db(db) {}

    std::vector<ListName> names(ListKind list);
    std::vector<std::string> nameTexts(ListKind list);
    bool contains(ListKind list, std::string_view name);

    /// Checks of a new name (记账数据管理 in a list-name mode): not blank once trimmed, not
    /// in the list yet. `trimmedName` receives the name to store.
    std::optional<NameRefusal> checkNewName(ListKind list, std::string_view text, std::string& trimmedName);
    /// Adds a checked name; the new row, or empty when the statement failed.
    std::optional<ListName> add(ListKind list, const std::string& name);

    /// Checks of a caption edited in place: not blank once trimmed; an unchanged name is
    /// accepted (`unchanged` set, nothing to write); not in the list yet.
    std::optional<NameRefusal> checkRename(ListKind list, const ListName& current, std::string_view text,
                                           std::string& trimmedName, bool& unchanged);
    bool rename(ListKind list, std::int64_t id, const std::string& name);

    /// The question asked before a name is deleted.
    static const char* deleteQuestion(ListKind list);
    bool remove(std::int64_t id);

    /// Checks of a move of the row at `index` of a list of `count` rows (-1: nothing
    /// selected); the refusals are information messages.
    static std::optional<NameRefusal> checkMove(int index, int count, MoveDirection direction);
    /// Exchanges the names of two rows of a list, keeping their IDs, both or neither.
    bool exchange(ListKind list, const ListName& a, const ListName& b);

    /// Adds the name to the list unless it is empty or there already (imports).
    bool ensure(ListKind list, const std::string& name);

private:
    Database& m_db;
};

} // namespace bramblet::ledger
