#pragma once
// The accounting window "记 账": the date tree (years, months and days loaded as they are
// opened), the detail list of the selected date (its date summary instead above 2000 entries),
// the three summaries with their pictures, the query by conditions, the two status lines, and
// the commands of the tool bar, the context menus and 导入导出. The rules live in Ledger,
// LedgerQuery and LedgerExchange; this window keeps its tree and lists in step with them.

#include "modules/ledger/Ledger.h"
#include "modules/ledger/LedgerExchange.h"
#include "modules/ledger/LedgerQuery.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace bramblet {

struct AppContext;
class DateEdit;

namespace ledger {

class LedgerCharts;
class LedgerEntryDialog;

/// The tabs of the window, in order.
enum class AccountingTab { Details = 0, Summary = 1, Query = 2 };

class AccountingWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit AccountingWindow(AppContext& ctx, QWidget* parent = nullptr);

    Ledger& ledger() { return m_ledger; }

    /// The tree node of a date, or nullptr; `load` opens the year and month on the way.
    QTreeWidgetItem* findNode(const LedgerNode& node, bool load);
    /// Selects a node (opening the levels above it), which loads it.
    void selectNode(const LedgerNode& node);
    std::optional<LedgerNode> currentNode() const;
    /// Empties the tree and builds it again from the table (after an import).
    void rebuildTree();

    // The commands.
    LedgerEntryDialog* addEntry();
    LedgerEntryDialog* modifyEntry();
    void deleteEntry();
    void deleteDate();
    void openSettings();
    void startCalculator();
    void runQuery();
    void importText();
    void importWorkbook();
    void exportNodeText();
    void exportNodeWorkbook();
    void exportQueryWorkbook();

    /// The entry dialog booked (`previous` empty) or changed an entry.
    void entrySaved(const LedgerEntry& entry, const std::optional<LedgerDate>& previous);
    /// The settings window changed a list: the query's choices are filled again when shown.
    void listsChanged() { m_listsChanged = true; }

    AccountingTab currentTab() const;
    void showTab(AccountingTab tab);
    /// The query tab with only 指定摘要关键字 ticked and `keyword` typed, run (test driver).
    void queryByKeyword(const QString& keyword);
    /// For screenshots: a tab ("summary", "income", "query") or a dialog ("settings", "entry").
    void showForTest(const QString& page);
    /// The status line shown under the lists (状态条1, or 状态条2 on the query tab).
    std::array<QString, 5> statusTexts(int bar) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildActions();
    QWidget* buildQueryPane();
    void connectQueryPane();

    // The tree.
    QTreeWidgetItem* makeNode(const LedgerNode& node, bool withPlaceholder);
    void loadChildren(QTreeWidgetItem* item);
    static LedgerNode nodeOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* childNode(QTreeWidgetItem* parent, int value, bool load);
    QTreeWidgetItem* insertNode(QTreeWidgetItem* parent, const LedgerNode& node);
    /// Removes the day, month and year nodes of a date that hold no entry any more; whether
    /// any went.
    bool removeEmptyNodes(const LedgerDate& date);
    void dropSelection();

    // The selected node.
    void loadNode(QTreeWidgetItem* item);
    void refreshStatistics();
    void showSummary();
    void showStatus(const Totals& totals);
    void fillEntries(QTreeWidget* list, const std::vector<LedgerEntry>& entries);
    void setDetailTitles(bool listed);
    static QTreeWidgetItem* entryRow(const LedgerEntry& entry);
    QTreeWidgetItem* rowOfEntry(std::int64_t id) const;

    // The query tab.
    void tabChanged(int index);
    void fillQueryChoices();
    QueryConditions queryConditions() const;

    void exportNode(bool workbook);
    void exportEntries(const QString& filter, const QString& suffix,
                       const std::function<std::vector<LedgerEntry>()>& entries,
                       bool (*write)(const std::vector<LedgerEntry>&, const std::string&));
    void importFile(const QString& filter, ImportResult (*read)(Ledger&, const std::string&));
    bool refuseOutsideDetails(const char* message);
    QString chooseSaveFile(const QString& filter, const QString& suffix);
    void contextMenuOnTree(const QPoint& at);
    void contextMenuOnList(const QPoint& at);

    AppContext& m_ctx;
    Ledger m_ledger;
    std::optional<NodeView> m_view;
    bool m_listsChanged = true;
    std::vector<std::int64_t> m_queryIds;

    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_leftPanes = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_detail = nullptr;
    QTreeWidget* m_summaryList = nullptr;
    QTreeWidget* m_queryList = nullptr;
    QButtonGroup* m_summaryKinds = nullptr;
    LedgerCharts* m_charts = nullptr;
    std::array<QStatusBar*, 2> m_statusBars{};
    std::array<std::array<QLabel*, 5>, 2> m_statusParts{};

    QCheckBox* m_byDate = nullptr;
    QCheckBox* m_byItem = nullptr;
    QCheckBox* m_byMethod = nullptr;
    QCheckBox* m_byHandler = nullptr;
    QCheckBox* m_byKeyword = nullptr;
    DateEdit* m_from = nullptr;
    DateEdit* m_to = nullptr;
    QComboBox* m_itemChoice = nullptr;
    QComboBox* m_methodChoice = nullptr;
    QComboBox* m_handlerChoice = nullptr;
    QLineEdit* m_keyword = nullptr;

    QAction* m_add = nullptr;
    QAction* m_modify = nullptr;
    QAction* m_delete = nullptr;
    QMenu* m_treeMenu = nullptr;
    QMenu* m_listMenu = nullptr;
};

} // namespace ledger
} // namespace bramblet
