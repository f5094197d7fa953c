#pragma once
// "记账设置": the ledger's name lists — income and expense items in one tree under the
// headers 收入 and 支出, payment methods and handlers in lists — with add, rename in place,
// delete and reorder. Every change tells the accounting window to refill its query choices.

#include "modules/ledger/LedgerLists.h"

#include <QDialog>

class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bramblet {

struct AppContext;

namespace ledger {

class AccountingWindow;
class LedgerEntryDialog;

class LedgerSettingsDialog : public QDialog {
    Q_OBJECT
public:
    LedgerSettingsDialog(AppContext& ctx, AccountingWindow* window);

    enum class Page { Items = 0, Methods = 1, Handlers = 2 };
    void showPage(Page page);

    LedgerEntryDialog* addName();
    void renameSelected();
    void deleteSelected();
    void moveSelected(MoveDirection direction);

    /// The view of the current page (the tree, or one of the two lists).
    QTreeWidget* currentView() const;

private:
    void fill();
    QTreeWidgetItem* makeRow(const ListName& name);
    /// The list of the current page's selection: items by their header; empty for a header or
    /// for nothing selected.
    std::optional<ListKind> listOfSelection() const;
    QTreeWidgetItem* selectedRow() const;
    bool isHeader(const QTreeWidgetItem* item) const;
    void captionEdited(QTreeWidgetItem* item);
    void contextMenu(const QPoint& at);

    AppContext& m_ctx;
    AccountingWindow* m_window;
    LedgerLists m_lists;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_items = nullptr;
    QTreeWidget* m_methods = nullptr;
    QTreeWidget* m_handlers = nullptr;
    QTreeWidgetItem* m_incomeHeader = nullptr;
    QTreeWidgetItem* m_expenseHeader = nullptr;
    QMenu* m_menu = nullptr;
    bool m_filling = false;
};

} // namespace ledger
} // namespace bramblet
