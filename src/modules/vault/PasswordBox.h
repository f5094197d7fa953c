#pragma once
// The rules of the password box and the memo book (tables 密码箱 and 备忘录): the seeded
// trees, the group kinds with the field labels each shows, the checks of the window's
// commands and of the dialog 备忘录管理 in their order with their messages, and adding,
// changing, renaming and deleting. Passwords are written and read through the stored
// forms of VaultCipher.h: sealed when a vault key is in force, else the older form.

#include "data/Database.h"
#include "data/GroupTree.h"
#include "data/Refusal.h"
#include "modules/vault/VaultCipher.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramblet {

/// The two collections of the tree; the password box is the first root.
enum class VaultBook { Passwords, Memos };

/// Group kinds as stored in 类别 of a top-level group of 密码箱; memo groups carry "0".
inline constexpr const char* kWebAccountKind = "2";
inline constexpr const char* kBankAccountKind = "3";
inline constexpr const char* kOtherAccountKind = "4";
inline constexpr const char* kMemoKind = "0";

/// The labels of the detail area for one kind; a null label hides its row.
struct VaultLayout {
    const char* title;
    const char* user;
    const char* password;
    const char* link;
    const char* mail;
    const char* text;
};
/// The layout of a kind ("2", "3", "4", "0"; any other text gives the web-account layout).
const VaultLayout& vaultLayout(std::string_view kind);

/// The type box of 添加分组 ("网络账户", "银行账户", "其他账户") and the kinds they stand for.
inline constexpr const char* kVaultGroupTypes[] = {"网络账户", "银行账户", "其他账户"};

/// One record as the detail area and the dialog show it (a memo uses title and text).
struct VaultRecord {
    std::string title;
    std::string user;
    std::string password; ///< in clear
    std::string link;
    std::string mail;
    std::string text; ///< 备注, or 内容 of a memo
};

enum class VaultField { Tree, Book, Type, GroupName, Title };
using VaultRefusal = Refusal<VaultField>;

struct VaultSelection {
    enum class Kind { None, Root, Group, Record };
    Kind kind = Kind::None;
    VaultBook book = VaultBook::Passwords;
    std::int64_t id = 0;
};

enum class VaultCommand { AddGroup, DeleteGroup, RenameGroup, AddRecord, ChangeRecord, DeleteRecord };
/// The selection checks of a command in their order; `nothingToDo` is set when the
/// command quietly does nothing (renaming or deleting with nothing selected).
std::optional<VaultRefusal> checkVaultCommand(VaultCommand command, const VaultSelection& selection,
                                              bool* nothingToDo = nullptr);

inline constexpr const char* kVaultAddedText = "添加成功！";
inline constexpr const char* kVaultChangedText = "修改成功！";
inline constexpr const char* kVaultDeletedText = "删除成功！";
inline constexpr const char* kVaultDeleteTitle = "删除";
inline constexpr const char* kVaultAskDeleteGroup = "你真的要删除当前分组及其中的所有记录吗？";
inline constexpr const char* kVaultAskDeleteRecord = "你真的要删除当前记录吗？";

class PasswordBox {
public:
    /// `key`: the vault key in force (none: no vault password, or not unlocked).
    explicit PasswordBox(Database& db, const VaultKey* key = nullptr)
        : m_db(db), m_passwords(db, GroupTable::Vault), m_memos(db, GroupTable::Memos), m_key(key) {}

    void setKey(const VaultKey* key) { m_key = key; }

    /// Opening the window: seeds both tables when 密码箱 has no root row, then gives the
    /// groups of older data their kinds by name. False when a statement failed.
    bool prepare();

    /// The groups of a book in ascending ID (the root row is not among them).
    std::vector<TreeRow> groups(VaultBook book);
    /// The records of a group: 标题 and ID, in ascending ID.
    std::vector<TreeRow> records(VaultBook book, std::int64_t groupId);
    bool hasRecords(VaultBook book, std::int64_t groupId);
    /// The layout kind of a group: "0" for a memo group, else its 类别; a password-box group
    /// of older data whose kind is none of the three shows the web-account layout ("2"), so
    /// no stored field is hidden.
    std::string kindOf(VaultBook book, std::int64_t groupId);

    struct ReadRecord {
        VaultRecord record;
        std::int64_t group = 0;
        bool passwordReadable = true; ///< false: sealed and no (or the wrong) key
    };
    std::optional<ReadRecord> record(VaultBook book, std::int64_t id);

    using Result = Outcome<VaultField>;
    /// 添加分组: `typeIndex` is the chosen position of the type box (none: nothing chosen;
    /// ignored for memos).
    Result addGroup(VaultBook book, std::optional<int> typeIndex, std::string_view name);
    /// Renaming in place when the edit ends.
    Result renameGroup(VaultBook book, std::int64_t groupId, std::string_view name);
    /// 添加记录 into a group, checked with the layout `kind` (the title's message).
    Result addRecord(VaultBook book, std::int64_t groupId, std::string_view kind, const VaultRecord& record);
    /// 修改记录.
    Result changeRecord(VaultBook book, std::int64_t id, std::string_view kind, const VaultRecord& record);
    /// Deletes a group with its records in one transaction.
    bool deleteGroup(VaultBook book, std::int64_t groupId);
    bool deleteRecord(VaultBook book, std::int64_t id);

private:
    GroupTree& tree(VaultBook book) { return book == VaultBook::Passwords ? m_passwords : m_memos; }
    std::optional<VaultRefusal> checkTitle(std::string_view kind, std::string_view title) const;

    Database& m_db;
    GroupTree m_passwords;
    GroupTree m_memos;
    const VaultKey* m_key;
};

} // namespace bramblet
