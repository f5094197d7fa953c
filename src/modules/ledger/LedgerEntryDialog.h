#pragma once
// "记账数据管理": books a new entry, changes the selected one, or (opened from 记账设置) adds
// one name to a list. After a successful booking or change it stays open.

#include "modules/ledger/Ledger.h"
#include "modules/ledger/LedgerLists.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace bramblet {

struct AppContext;
class DateEdit;

namespace ledger {

class AccountingWindow;

enum class EntryDialogMode { Add, Modify, AddIncomeItem, AddExpenseItem, AddMethod, AddHandler };

class LedgerEntryDialog : public QDialog {
    Q_OBJECT
public:
    LedgerEntryDialog(AppContext& ctx, AccountingWindow* window, EntryDialogMode mode,
                      QWidget* parent = nullptr);

    EntryDialogMode mode() const { return m_mode; }
    void setDate(const LedgerDate& date);
    /// Fills the page from an entry for mode 修改.
    void setEntry(const LedgerEntry& entry);
    /// Mode 添加 or 修改: checks and books or changes the entry. List-name modes: adds the name.
    bool save();

    /// Called with the new name after a list-name mode added it.
    std::function<void(const ListName&)> nameAdded;

private:
    void buildEntryPage();
    void buildNamePage();
    /// The row of the dialog's button (`caption`: 添加 or 修改) and 退出.
    QHBoxLayout* buttonRow(const QString& caption);
    void kindChosen();
    EntryInput input() const;
    bool saveEntry();
    bool saveName();
    static void choose(QComboBox* combo, const std::string& text);
    std::optional<ListKind> nameList() const;

    AppContext& m_ctx;
    AccountingWindow* m_window;
    EntryDialogMode m_mode;
    std::optional<LedgerEntry> m_entry; ///< the entry being changed (mode 修改)

    DateEdit* m_date = nullptr;
    QComboBox* m_kind = nullptr;
    QComboBox* m_item = nullptr;
    QComboBox* m_method = nullptr;
    QComboBox* m_handler = nullptr;
    QComboBox* m_counterparty = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_remark = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace ledger
} // namespace bramblet
