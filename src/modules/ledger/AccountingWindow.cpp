/*
 * Runs the ledger window: a date tree on the left (root, years, months, days) whose selected node
 * fills a detail list, a summary list with charts and a status bar, plus a query tab with its own
 * condition pane and status bar. The tree loads lazily. Year and month items carry a placeholder
 * child, which loadChildren swaps for real children on first expansion. After edits, findNode,
 * insertNode and removeEmptyNodes keep the tree in step with the ledger without a full rebuild.
 * Changing the current tree item calls loadNode, which replaces m_view. Entry commands, entrySaved
 * and imports all work through m_view and the tree.
 */
#include "modules/ledger/AccountingWindow.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "data/Clock.h"
#include "host/AppContext.h"
#include "modules/ledger/LedgerCharts.h"
#include "modules/ledger/LedgerEntryDialog.h"
#include "modules/ledger/LedgerExchange.h"
#include "modules/ledger/LedgerModule.h"
#include "modules/ledger/LedgerSettingsDialog.h"
#include "modules/ledger/LedgerTexts.h"
#include "ui/DateEdit.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace bramblet::ledger {
namespace {

// Tree items keep their level and date parts in these roles. Detail and query rows keep the entry
// id, and item choices keep their tag, under Qt::UserRole as well. The shared value does not clash
// because each role is read only from its own kind of widget.
constexpr int kLevelRole = Qt::UserRole;
constexpr int kYearRole = Qt::UserRole + 1;
constexpr int kMonthRole = Qt::UserRole + 2;
constexpr int kDayRole = Qt::UserRole + 3;
constexpr int kIdRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole;

// Text of the single dummy child that marks a year or month item whose children are not yet read;
// hasPlaceholder and childNode recognise it by this text.
const QString kPlaceholder = QStringLiteral(".");
// Each filter pairs a caption with its patterns, separated and ended by '|'. The open filter also
// accepts .xls, while the save filters offer only the extension that is written.
const QString kTextFilter = QStringLiteral("文本文件（*.txt）|*.txt|");
const QString kWorkbookSaveFilter = QStringLiteral("excel文件（*.xlsx）|*.xlsx|");
const QString kWorkbookOpenFilter = QStringLiteral("excel文件（*.xls;*.xlsx）|*.xls;*.xlsx|");

/// The wait cursor for as long as it lives.
struct WaitCursor {
    // Qt stacks override cursors, so nested WaitCursors each restore only their own. Copying is
    // deleted so that one cursor is never restored twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Day, and any value outside the listed levels, falls through to the day icon.
QString nodeIcon(LedgerNode::Level level) {
    switch (level) {
    case LedgerNode::Level::Root:
        return artwork::treeIconPath(QStringLiteral("all"));
    case LedgerNode::Level::Year:
        return artwork::treeIconPath(QStringLiteral("year"));
    case LedgerNode::Level::Month:
        return artwork::treeIconPath(QStringLiteral("month"));
    case LedgerNode::Level::Day:
        break;
    }
    return artwork::treeIconPath(QStringLiteral("day"));
}

// True while an item's children are still unread, that is, while its first child is the
// placeholder. The item must not be null.
bool hasPlaceholder(const QTreeWidgetItem* item) {
    return item->childCount() > 0 && item->child(0)->text(0) == kPlaceholder;
}

// The number a node is matched and ordered by among its siblings: its year, month or day, by
// level. The root gives 0, and scans start at top-level index 1, so they never reach it.
int valueOfNode(const QTreeWidgetItem* item) {
    switch (static_cast<LedgerNode::Level>(item->data(0, kLevelRole).toInt())) {
    case LedgerNode::Level::Year:
        return item->data(0, kYearRole).toInt();
    case LedgerNode::Level::Month:
        return item->data(0, kMonthRole).toInt();
    case LedgerNode::Level::Day:
        return item->data(0, kDayRole).toInt();
    case LedgerNode::Level::Root:
        break;
    }
    return 0;
}

// Flat, single-selection lists with custom context menus; columns is 7 for the detail and query
// lists and 4 for the summary.
QTreeWidget* makeList(const QString& name, QWidget* parent, int columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setStretchLastSection(true);
    return list;
}

// Seven captions, one for each text that detailRow gives an entry.
const QStringList kDetailTitles{
    QStringLiteral("    日  期"), QStringLiteral("项  目"), QStringLiteral("收 入"),  QStringLiteral("支 出"),
    QStringLiteral("收支方式"),   QStringLiteral("经手人"), QStringLiteral("摘   要")};

/// A year before a date (29 February goes to the 28th).
LedgerDate yearBefore(const LedgerDate& date) {
    // Example: 2024-02-29 gives 2023-02-29, which isLedgerDate rejects, so the day becomes 28.
    // Every other date keeps its day.
    LedgerDate earlier{date.year - 1, date.month, date.day};
    if (!isLedgerDate(earlier))
        earlier.day = 28;
    return earlier;
}

LedgerDate dateOf(const DateEdit* box) {
    return {box->year(), box->month(), box->day()};
}

} // namespace

// buildWindow must run first, as it creates the tree and the query pane that buildActions and
// connectQueryPane wire up. buildActions must come before rebuildTree, because selecting the last
// node runs loadNode, which enables or disables m_modify and m_delete.
AccountingWindow::AccountingWindow(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_ledger(ctx.db) {
    setObjectName(QStringLiteral("记 账"));
    setWindowTitle(QStringLiteral("记 账"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    buildActions();
    connectQueryPane();

    // A failed prepare is reported, but the window still opens and reads the tree.
    if (!m_ledger.prepare())
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
    rebuildTree();
    // After a restore the window shows the restored file.
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, [this] {
        // m_listsChanged makes the next switch to the query tab refill its choices from the
        // restored lists.
        m_ledger.prepare();
        m_listsChanged = true;
        rebuildTree();
    });
    resize(980, 640);
}

// ---- Building ------------------------------------------------------------------------------

void AccountingWindow::buildWindow() {
    // The left side is a stack whose page 0 is the date tree and page 1 the query pane; tabChanged
    // shows page 1 only for the query tab.
    auto* splitter = new QSplitter(Qt::Horizontal, this);

    m_leftPanes = new QStackedWidget(splitter);
    auto* datePane = new QGroupBox(QStringLiteral("日期"), m_leftPanes);
    datePane->setObjectName(QStringLiteral("日期"));
    auto* dateLayout = new QVBoxLayout(datePane);
    m_tree = new QTreeWidget(datePane);
    m_tree->setObjectName(QStringLiteral("记账树型框"));
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    dateLayout->addWidget(m_tree);
    m_leftPanes->addWidget(datePane);
    m_leftPanes->addWidget(buildQueryPane());

    // Tabs are added as details, summary, query. currentTab and showTab cast these indices to and
    // from AccountingTab, so the order has to match it.
    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("选择夹1"));
    m_detail = makeList(QStringLiteral("收入超级列表框"), m_tabs, 7);
    m_detail->setHeaderLabels(kDetailTitles);
    m_tabs->addTab(m_detail, QStringLiteral("收支明细"));

    auto* summaryPage = new QWidget(m_tabs);
    auto* summaryLayout = new QVBoxLayout(summaryPage);
    auto* kinds = new QHBoxLayout;
    // showSummary casts button ids 0 to 2 to SummaryKind, and showForTest clicks ids 1 and 2.
    m_summaryKinds = new QButtonGroup(summaryPage);
    const QString kindNames[] = {QStringLiteral("日    期"), QStringLiteral("收入项目"),
                                 QStringLiteral("支出项目")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(kindNames[i], summaryPage);
        radio->setObjectName(kindNames[i]);
        m_summaryKinds->addButton(radio, i);
        kinds->addWidget(radio);
    }
    // Starting with id 0 checked keeps checkedId from being -1 when the first summary is drawn.
    m_summaryKinds->button(0)->setChecked(true);
    kinds->addStretch();
    summaryLayout->addLayout(kinds);
    auto* summarySplit = new QSplitter(Qt::Horizontal, summaryPage);
    m_summaryList = makeList(QStringLiteral("汇总超级列表框"), summarySplit, 4);
    m_charts = new LedgerCharts(summarySplit);
    summarySplit->addWidget(m_summaryList);
    summarySplit->addWidget(m_charts);
    summarySplit->setStretchFactor(0, 0);
    summarySplit->setStretchFactor(1, 1);
    summarySplit->setSizes({300, 420});
    summaryLayout->addWidget(summarySplit, 1);
    m_tabs->addTab(summaryPage, QStringLiteral("分类汇总"));

    m_queryList = makeList(QStringLiteral("统计超级列表框"), m_tabs, 7);
    m_queryList->setHeaderLabels(kDetailTitles);
    m_tabs->addTab(m_queryList, QStringLiteral("统计查询"));
    for (QTreeWidget* list : {m_detail, m_queryList}) {
        list->setColumnWidth(0, 120);
        list->setColumnWidth(1, 90);
        list->setColumnWidth(2, 80);
        list->setColumnWidth(3, 80);
        list->setColumnWidth(4, 80);
        list->setColumnWidth(5, 70);
    }
    m_summaryList->setColumnWidth(0, 100);
    m_summaryList->setColumnWidth(1, 80);
    m_summaryList->setColumnWidth(2, 80);

    splitter->addWidget(m_leftPanes);
    splitter->addWidget(m_tabs);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 780});

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(splitter, 1);
    const char* const names[] = {"状态条1", "状态条2"};
    // Bar 0 reports the selected node and bar 1 the query. Each has five labels, the first
    // stretched twice as wide as the others. Only bar 1, the lower one, has a size grip, and it
    // starts hidden because the details tab shows first.
    for (int bar = 0; bar < 2; ++bar) {
        m_statusBars[bar] = new QStatusBar(central);
        m_statusBars[bar]->setObjectName(qs(names[bar]));
        m_statusBars[bar]->setSizeGripEnabled(bar == 1);
        for (int part = 0; part < 5; ++part) {
            m_statusParts[bar][part] = new QLabel(m_statusBars[bar]);
            m_statusBars[bar]->addWidget(m_statusParts[bar][part], part == 0 ? 2 : 1);
        }
        layout->addWidget(m_statusBars[bar]);
    }
    // Until a node loads, bar 0 shows the all-dates caption with empty totals, and bar 1 shows the
    // query line for no result.
    const std::array<std::string, 5> empty = statusLine(" 当前：" + std::string(text::kAllDates), {});
    const std::array<std::string, 5> query = queryStatusLine({});
    for (int part = 0; part < 5; ++part) {
        m_statusParts[0][part]->setText(qs(empty[part]));
        m_statusParts[1][part]->setText(qs(query[part]));
    }
    m_statusBars[1]->hide();
    setCentralWidget(central);

    connect(m_tree, &QTreeWidget::itemExpanded, this, &AccountingWindow::loadChildren);
    // A null current item, as reported when dropSelection clears the tree's current item, is
    // ignored here.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            loadNode(item);
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &AccountingWindow::contextMenuOnTree);
    connect(m_detail, &QWidget::customContextMenuRequested, this, &AccountingWindow::contextMenuOnList);
    // A double click opens the current row for change only in a listed view; on an overview or
    // with no current row it starts a new entry instead.
    connect(m_detail, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_detail->currentItem() && m_view && m_view->listed)
            modifyEntry();
        else
            addEntry();
    });
    connect(m_summaryKinds, &QButtonGroup::idClicked, this, [this] { showSummary(); });
    connect(m_tabs, &QTabWidget::currentChanged, this, &AccountingWindow::tabChanged);
}

QWidget* AccountingWindow::buildQueryPane() {
    auto* pane = new QGroupBox(QStringLiteral("统计范围"), m_leftPanes);
    pane->setObjectName(QStringLiteral("统计范围"));
    auto* grid = new QGridLayout(pane);
    auto check = [pane](const char* caption) {
        auto* box = new QCheckBox(qs(caption), pane);
        box->setObjectName(qs(caption));
        return box;
    };
    auto combo = [pane](const char* name) {
        auto* box = new QComboBox(pane);
        box->setObjectName(qs(name));
        box->setMinimumWidth(120);
        return box;
    };
    m_byDate = check("指定时间");
    m_from = new DateEdit(pane);
    m_from->setObjectName(QStringLiteral("日期框1"));
    m_to = new DateEdit(pane);
    m_to->setObjectName(QStringLiteral("日期框2"));
    // Both dates start at today; the first switch to the query tab moves the start back a year
    // (see tabChanged).
    const LocalDateTime now = clock().now();
    m_from->setDate(now.year, now.month, now.day);
    m_to->setDate(now.year, now.month, now.day);
    m_byItem = check("指定项目");
    m_itemChoice = combo("指定项目组合框");
    m_byMethod = check("指定方式");
    m_methodChoice = combo("指定方式组合框");
    m_byHandler = check("指定经手人");
    m_handlerChoice = combo("指定经手人组合框");
    m_byKeyword = check("指定摘要关键字");
    m_keyword = new QLineEdit(pane);
    m_keyword->setObjectName(QStringLiteral("指定摘要编辑框"));
    auto* run = new QPushButton(QStringLiteral("统计"), pane);
    run->setObjectName(QStringLiteral("统计"));

    // Each condition box takes a full row above its field, both spanning the two columns. The
    // stretch after the last row keeps the controls at the top.
    int row = 0;
    grid->addWidget(m_byDate, row++, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("从"), pane), row, 0);
    grid->addWidget(m_from, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), pane), row, 0);
    grid->addWidget(m_to, row++, 1);
    for (auto [box, field] : {std::pair<QCheckBox*, QWidget*>{m_byItem, m_itemChoice},
                              {m_byMethod, m_methodChoice},
                              {m_byHandler, m_handlerChoice},
                              {m_byKeyword, m_keyword}}) {
        grid->addWidget(box, row++, 0, 1, 2);
        grid->addWidget(field, row++, 0, 1, 2);
    }
    grid->addWidget(run, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    connect(run, &QPushButton::clicked, this, &AccountingWindow::runQuery);
    return pane;
}

void AccountingWindow::connectQueryPane() {
    // Using a condition ticks its box; unticking a box clears its choice.
    connect(m_from, &DateEdit::dateEdited, m_byDate, [this] { m_byDate->setChecked(true); });
    connect(m_to, &DateEdit::dateEdited, m_byDate, [this] { m_byDate->setChecked(true); });
    for (auto [box, choice] : {std::pair<QCheckBox*, QComboBox*>{m_byItem, m_itemChoice},
                               {m_byMethod, m_methodChoice},
                               {m_byHandler, m_handlerChoice}}) {
        // The bindings are copied into named captures for the lambdas. Each connection's context
        // is the widget the lambda changes, so the connection ends with that widget. Index -1 is
        // what queryConditions reads as no choice.
        connect(choice, &QComboBox::activated, box, [box = box] { box->setChecked(true); });
        connect(box, &QCheckBox::toggled, choice, [choice = choice](bool on) {
            if (!on)
                choice->setCurrentIndex(-1);
        });
    }
    // textEdited fires only on typing, not on setText, so queryByKeyword has to tick the box
    // itself.
    connect(m_keyword, &QLineEdit::textEdited, m_byKeyword, [this] { m_byKeyword->setChecked(true); });
    connect(m_byKeyword, &QCheckBox::toggled, m_keyword, [this](bool on) {
        if (!on)
            m_keyword->clear();
    });
}

void AccountingWindow::buildActions() {
    auto* bar = new QToolBar(QStringLiteral("记账工具条"), this);
    bar->setObjectName(QStringLiteral("记账工具条"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    addToolBar(bar);
    // The caption doubles as object name and tooltip; icons come from the toolbar artwork set.
    auto action = [this](const char* caption, const char* icon) {
        auto* a = new QAction(artwork::icon(artwork::toolbarIconPath(qs(icon))), qs(caption), this);
        a->setObjectName(qs(caption));
        a->setToolTip(qs(caption));
        return a;
    };
    QAction* calculator = action("计算器", "calculator");
    QAction* settings = action("设置", "settings");
    m_add = action("添加", "add");
    m_modify = action("修改", "modify");
    m_delete = action("删除", "delete");
    bar->addSeparator();
    bar->addAction(calculator);
    bar->addAction(settings);
    bar->addSeparator();
    bar->addAction(m_add);
    bar->addAction(m_modify);
    bar->addAction(m_delete);
    connect(calculator, &QAction::triggered, this, &AccountingWindow::startCalculator);
    connect(settings, &QAction::triggered, this, &AccountingWindow::openSettings);
    connect(m_add, &QAction::triggered, this, &AccountingWindow::addEntry);
    connect(m_modify, &QAction::triggered, this, &AccountingWindow::modifyEntry);
    connect(m_delete, &QAction::triggered, this, &AccountingWindow::deleteEntry);

    QMenu* exchange = menuBar()->addMenu(QStringLiteral("导入导出(&T)"));
    exchange->setObjectName(QStringLiteral("导入导出"));
    QMenu* imports = exchange->addMenu(QStringLiteral("导入(&T)"));
    QMenu* exports = exchange->addMenu(QStringLiteral("导出(&O)"));
    // Each menu item is named after its caption and calls the given member function when
    // triggered.
    auto item = [this](QMenu* menu, const char* caption, void (AccountingWindow::*run)()) {
        QAction* a = menu->addAction(qs(caption));
        a->setObjectName(qs(caption));
        connect(a, &QAction::triggered, this, run);
    };
    item(imports, "从文本文件导入", &AccountingWindow::importText);
    item(imports, "从电子表格文件导入", &AccountingWindow::importWorkbook);
    item(exports, "选定日期导出到文本文件", &AccountingWindow::exportNodeText);
    item(exports, "选定日期导出到电子表格", &AccountingWindow::exportNodeWorkbook);
    item(exports, "统计结果导出到电子表格", &AccountingWindow::exportQueryWorkbook);

    m_treeMenu = new QMenu(this);
    m_treeMenu->setObjectName(QStringLiteral("树型右键"));
    QAction* deleteDate = m_treeMenu->addAction(QStringLiteral("删除"));
    connect(deleteDate, &QAction::triggered, this, &AccountingWindow::deleteDate);
    // The list menu's actions are, in order, add, modify and delete; contextMenuOnList reaches the
    // last two by index 1 and 2.
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("列表右键"));
    connect(m_listMenu->addAction(QStringLiteral("添加")), &QAction::triggered, this,
            &AccountingWindow::addEntry);
    connect(m_listMenu->addAction(QStringLiteral("修改")), &QAction::triggered, this,
            &AccountingWindow::modifyEntry);
    connect(m_listMenu->addAction(QStringLiteral("删除")), &QAction::triggered, this,
            &AccountingWindow::deleteEntry);
}

// ---- The tree ------------------------------------------------------------------------------

QTreeWidgetItem* AccountingWindow::makeNode(const LedgerNode& node, bool withPlaceholder) {
    // All three date parts are stored whatever the level, so nodeOf can rebuild the node from any
    // item. With the placeholder, year and month items show an expander before their children are
    // read.
    auto* item = new QTreeWidgetItem(QStringList{qs(node.caption())});
    item->setIcon(0, artwork::icon(nodeIcon(node.level)));
    item->setData(0, kLevelRole, static_cast<int>(node.level));
    item->setData(0, kYearRole, node.year);
    item->setData(0, kMonthRole, node.month);
    item->setData(0, kDayRole, node.day);
    if (withPlaceholder)
        item->addChild(new QTreeWidgetItem(QStringList{kPlaceholder}));
    return item;
}

// The inverse of makeNode, read back from the item's roles.
LedgerNode AccountingWindow::nodeOf(const QTreeWidgetItem* item) {
    return {static_cast<LedgerNode::Level>(item->data(0, kLevelRole).toInt()),
            item->data(0, kYearRole).toInt(), item->data(0, kMonthRole).toInt(),
            item->data(0, kDayRole).toInt()};
}

void AccountingWindow::rebuildTree() {
    m_tree->clear();
    m_view.reset();
    // The root is always top-level item 0, and years follow from index 1; findNode and insertNode
    // rely on that layout.
    m_tree->addTopLevelItem(makeNode(LedgerNode::root(), false));
    for (const int year : m_ledger.years())
        m_tree->addTopLevelItem(makeNode(LedgerNode::ofYear(year), true));
    // The last node is selected; with years present that is the newest, opened.
    QTreeWidgetItem* last = m_tree->topLevelItem(m_tree->topLevelItemCount() - 1);
    // The tree holds at least the root, so last is never null. Making it current emits
    // currentItemChanged, which runs loadNode, and expanding it runs loadChildren.
    m_tree->scrollToItem(last);
    m_tree->setCurrentItem(last);
    if (last->childCount() > 0)
        last->setExpanded(true);
}

// Runs once per item: after the placeholder is taken out, later calls return at once. Only year
// and month items get children, and a year or month with nothing booked ends with none.
void AccountingWindow::loadChildren(QTreeWidgetItem* item) {
    if (!hasPlaceholder(item))
        return;
    delete item->takeChild(0);
    const LedgerNode node = nodeOf(item);
    if (node.level == LedgerNode::Level::Year) {
        for (const int month : m_ledger.months(node.year))
            item->addChild(makeNode(LedgerNode::ofMonth(node.year, month), true));
    } else if (node.level == LedgerNode::Level::Month) {
        for (const int day : m_ledger.days(node.year, node.month))
            item->addChild(makeNode(LedgerNode::ofDay({node.year, node.month, day}), false));
    }
}

// Scans the children in order and returns the first whose value matches, skipping the placeholder.
// With load false, an unread parent holds only the placeholder, so nothing is found.
QTreeWidgetItem* AccountingWindow::childNode(QTreeWidgetItem* parent, int value, bool load) {
    if (load)
        loadChildren(parent);
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) != kPlaceholder && valueOfNode(parent->child(i)) == value)
            return parent->child(i);
    }
    return nullptr;
}

// With load true, every level on the way is read from the ledger. With load false, the search
// returns nullptr at the first level not yet read, so callers can test for a node without loading
// the tree: day 2024-03-05 under an unopened 2024 gives nullptr without reading any months.
QTreeWidgetItem* AccountingWindow::findNode(const LedgerNode& node, bool load) {
    if (node.level == LedgerNode::Level::Root)
        return m_tree->topLevelItem(0);
    QTreeWidgetItem* year = nullptr;
    // Index 0 is the root and is skipped.
    for (int i = 1; i < m_tree->topLevelItemCount(); ++i) {
        if (valueOfNode(m_tree->topLevelItem(i)) == node.year)
            year = m_tree->topLevelItem(i);
    }
    if (!year || node.level == LedgerNode::Level::Year)
        return year;
    if (!load && hasPlaceholder(year))
        return nullptr;
    QTreeWidgetItem* month = childNode(year, node.month, load);
    if (!month || node.level == LedgerNode::Level::Month)
        return month;
    if (!load && hasPlaceholder(month))
        return nullptr;
    return childNode(month, node.day, load);
}

QTreeWidgetItem* AccountingWindow::insertNode(QTreeWidgetItem* parent, const LedgerNode& node) {
    // In order among its siblings, so that the tree reads as it does after a rebuild.
    const int value = node.level == LedgerNode::Level::Year    ? node.year
                      : node.level == LedgerNode::Level::Month ? node.month
                                                               : node.day;
    const bool topLevel = parent == nullptr;
    const int count = topLevel ? m_tree->topLevelItemCount() : parent->childCount();
    // Among top-level items the search starts after the root.
    int at = topLevel ? 1 : 0;
    // Example: top-level items root, 2021, 2023 and a new 2022. at starts at 1, passes 2021 and
    // stops before 2023, at index 2.
    while (at < count && valueOfNode(topLevel ? m_tree->topLevelItem(at) : parent->child(at)) < value)
        ++at;
    // New year and month items get the placeholder, so their children are read from the ledger
    // when first opened, including entries saved before then.
    QTreeWidgetItem* item = makeNode(node, node.level != LedgerNode::Level::Day);
    if (topLevel)
        m_tree->insertTopLevelItem(at, item);
    else
        parent->insertChild(at, item);
    return item;
}

bool AccountingWindow::removeEmptyNodes(const LedgerDate& date) {
    // The day, then its month and year, each once nothing is booked under it any more.
    bool removed = false;
    // Only items already in the tree are deleted; findNode with load false never reads a level
    // just to remove it. Deleting an item also deletes its children.
    auto drop = [&](const LedgerNode& node) {
        if (QTreeWidgetItem* item = findNode(node, false)) {
            delete item;
            removed = true;
        }
    };
    // Each step asks the ledger first, so a level that still holds entries stops the climb. The
    // result tells whether any tree item was deleted.
    if (m_ledger.hasEntriesOn(date))
        return removed;
    drop(LedgerNode::ofDay(date));
    if (!m_ledger.days(date.year, date.month).empty())
        return removed;
    drop(LedgerNode::ofMonth(date.year, date.month));
    if (m_ledger.months(date.year).empty())
        drop(LedgerNode::ofYear(date.year));
    return removed;
}

void AccountingWindow::dropSelection() {
    // Signals are blocked so that clearing the current item reports no change. Afterwards
    // currentNode gives nothing.
    const QSignalBlocker blocker(m_tree);
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

void AccountingWindow::selectNode(const LedgerNode& node) {
    // Reads every level down to the node as needed and expands its ancestors.
    QTreeWidgetItem* item = findNode(node, true);
    if (!item)
        return;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    m_tree->scrollToItem(item);
    // When the item is already current, setCurrentItem would emit nothing, so the node is loaded
    // directly to show fresh data.
    if (m_tree->currentItem() == item)
        loadNode(item);
    else
        m_tree->setCurrentItem(item);
}

std::optional<LedgerNode> AccountingWindow::currentNode() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    // A current item that is not selected counts as none, as it does after clearSelection.
    if (!item || !item->isSelected())
        return std::nullopt;
    return nodeOf(item);
}

// ---- The selected node ---------------------------------------------------------------------

void AccountingWindow::setDetailTitles(bool listed) {
    // A listed view shows the seven entry columns, with the item caption in its one-space form. An
    // overview shows date, income, expense and total, and blanks the other three.
    QStringList titles = kDetailTitles;
    if (listed) {
        titles[1] = QStringLiteral("项 目");
    } else {
        titles = {kDetailTitles[0],
                  QStringLiteral("收 入"),
                  QStringLiteral("支 出"),
                  QStringLiteral("合 计"),
                  QString(),
                  QString(),
                  QString()};
    }
    m_detail->setHeaderLabels(titles);
}

QTreeWidgetItem* AccountingWindow::entryRow(const LedgerEntry& entry) {
    const std::array<std::string, 7> texts = detailRow(entry);
    QStringList columns;
    for (const std::string& text : texts)
        columns << qs(text);
    auto* row = new QTreeWidgetItem(columns);
    // The entry id goes under column 0 for rowOfEntry, modifyEntry and deleteEntry; the income and
    // expense columns are right-aligned.
    row->setData(0, kIdRole, QVariant::fromValue<qlonglong>(entry.id));
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

void AccountingWindow::fillEntries(QTreeWidget* list, const std::vector<LedgerEntry>& entries) {
    // One batch with drawing suspended.
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(entries.size()));
    for (const LedgerEntry& entry : entries)
        rows << entryRow(entry);
    list->addTopLevelItems(rows);
    list->setUpdatesEnabled(true);
}

void AccountingWindow::loadNode(QTreeWidgetItem* item) {
    const WaitCursor wait;
    const LedgerNode node = nodeOf(item);
    // The view is replaced first, because showSummary, the action states, the titles and the rows
    // all read m_view. Modify and delete are enabled only while entries are listed.
    m_view = m_ledger.load(node);
    showSummary();
    m_modify->setEnabled(m_view->listed);
    m_delete->setEnabled(m_view->listed);
    setDetailTitles(m_view->listed);
    if (m_view->listed) {
        fillEntries(m_detail, m_view->entries);
    } else {
        m_detail->clear();
        // An overview lists its statistics by date, four columns per row; otherwise the detail
        // list stays empty.
        if (m_view->showsOverview()) {
            QList<QTreeWidgetItem*> rows;
            for (const auto& texts : m_view->statistics.summary(SummaryKind::Date).rows())
                rows << new QTreeWidgetItem(
                    QStringList{qs(texts[0]), qs(texts[1]), qs(texts[2]), qs(texts[3])});
            m_detail->addTopLevelItems(rows);
        }
    }
    showStatus(m_view->statistics.totals);
}

void AccountingWindow::refreshStatistics() {
    if (!m_view)
        return;
    // Statistics are read again for the node already shown. m_view->entries and the detail rows
    // are left as they are, so callers keep those in step themselves.
    m_view->statistics = m_ledger.statistics(m_view->statistics.node);
    showSummary();
    showStatus(m_view->statistics.totals);
}

void AccountingWindow::showSummary() {
    m_summaryList->clear();
    if (!m_view) {
        m_charts->clear();
        return;
    }
    // checkedId is -1 when no button is checked; that is taken as the first kind, the date
    // summary.
    const auto kind = static_cast<SummaryKind>(std::max(0, m_summaryKinds->checkedId()));
    const Summary summary = m_view->statistics.summary(kind);
    QStringList titles;
    for (const std::string& title : summary.titles)
        titles << qs(title);
    m_summaryList->setHeaderLabels(titles);
    QList<QTreeWidgetItem*> rows;
    for (const auto& texts : summary.rows()) {
        auto* row = new QTreeWidgetItem(QStringList{qs(texts[0]), qs(texts[1]), qs(texts[2]), qs(texts[3])});
        for (int column = 1; column < 4; ++column)
            row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        rows << row;
    }
    m_summaryList->addTopLevelItems(rows);
    // The charts get true only for the income-item summary.
    m_charts->draw(m_view->statistics, kind == SummaryKind::IncomeItems);
}

void AccountingWindow::showStatus(const Totals& totals) {
    // Writes bar 0 from the view's node and the given totals; without a view, the bar keeps its
    // text.
    if (!m_view)
        return;
    const auto parts = nodeStatusLine(m_view->statistics.node, totals);
    for (int part = 0; part < 5; ++part)
        m_statusParts[0][part]->setText(qs(parts[part]));
}

// Reads back the five labels of bar 0 or 1; bar must be one of those.
std::array<QString, 5> AccountingWindow::statusTexts(int bar) const {
    std::array<QString, 5> out;
    for (int part = 0; part < 5; ++part)
        out[part] = m_statusParts[bar][part]->text();
    return out;
}

AccountingTab AccountingWindow::currentTab() const {
    return static_cast<AccountingTab>(m_tabs->currentIndex());
}

void AccountingWindow::showTab(AccountingTab tab) {
    m_tabs->setCurrentIndex(static_cast<int>(tab));
}

void AccountingWindow::queryByKeyword(const QString& keyword) {
    // Showing the tab runs tabChanged, which may refill the choices and move the start date.
    showTab(AccountingTab::Query);
    // Unticking these boxes also clears their choices through the toggled connections. The date
    // box has no such connection and keeps its dates.
    for (QCheckBox* box : {m_byDate, m_byItem, m_byMethod, m_byHandler})
        box->setChecked(false);
    // The box is ticked before the text is set, because setText does not emit textEdited.
    m_byKeyword->setChecked(true);
    m_keyword->setText(keyword);
    runQuery();
}

void AccountingWindow::showForTest(const QString& page) {
    // summary and income both open the summary tab and click button 2 or 1. entry opens the first
    // row for change in a listed view, and otherwise the add dialog.
    if (page == QStringLiteral("summary") || page == QStringLiteral("income")) {
        showTab(AccountingTab::Summary);
        m_summaryKinds->button(page == QStringLiteral("income") ? 1 : 2)->click();
    } else if (page == QStringLiteral("query")) {
        showTab(AccountingTab::Query);
    } else if (page == QStringLiteral("settings")) {
        openSettings();
    } else if (page == QStringLiteral("entry")) {
        if (m_detail->topLevelItemCount() > 0 && m_view && m_view->listed) {
            m_detail->setCurrentItem(m_detail->topLevelItem(0));
            modifyEntry();
        } else {
            addEntry();
        }
    }
}

// ---- Commands on entries -------------------------------------------------------------------

bool AccountingWindow::refuseOutsideDetails(const char* message) {
    // Returns true, after telling the user, when the current tab is not the details tab; callers
    // then stop.
    if (currentTab() == AccountingTab::Details)
        return false;
    m_ctx.ui.info(qs(message), QString(), this);
    return true;
}

LedgerEntryDialog* AccountingWindow::addEntry() {
    if (refuseOutsideDetails(text::kNoAddOnStatistics))
        return nullptr;
    // A selected day is the likely date of the next entry; otherwise today.
    const LocalDateTime now = clock().now();
    LedgerDate date{now.year, now.month, now.day};
    if (const auto node = currentNode(); node && node->level == LedgerNode::Level::Day)
        date = {node->year, node->month, node->day};
    auto* dialog = new LedgerEntryDialog(m_ctx, this, EntryDialogMode::Add);
    dialog->setDate(date);
    // open shows the dialog window-modal and returns at once. addEntry returns nullptr when
    // refused.
    dialog->open();
    return dialog;
}

LedgerEntryDialog* AccountingWindow::modifyEntry() {
    // The checks run in order: details tab, a listed view, a non-empty list, a selected row, then
    // an entry the ledger still holds. The view and entry checks fail without a message.
    if (refuseOutsideDetails(text::kNoModifyOnStatistics))
        return nullptr;
    if (!m_view || !m_view->listed)
        return nullptr;
    if (m_detail->topLevelItemCount() == 0) {
        m_ctx.ui.warn(qs(text::kNoRecords), qs(text::kErrorTitle), this);
        return nullptr;
    }
    QTreeWidgetItem* row = m_detail->currentItem();
    if (!row || !row->isSelected()) {
        m_ctx.ui.info(qs(text::kChooseRowToModify), QString(), this);
        return nullptr;
    }
    const auto entry = m_ledger.entry(row->data(0, kIdRole).toLongLong());
    if (!entry)
        return nullptr;
    auto* dialog = new LedgerEntryDialog(m_ctx, this, EntryDialogMode::Modify);
    dialog->setEntry(*entry);
    dialog->open();
    return dialog;
}

void AccountingWindow::deleteEntry() {
    if (refuseOutsideDetails(text::kNoDeleteOnStatistics))
        return;
    if (!m_view || !m_view->listed)
        return;
    if (m_detail->topLevelItemCount() == 0) {
        m_ctx.ui.warn(qs(text::kNoRecords), qs(text::kErrorTitle), this);
        return;
    }
    QTreeWidgetItem* row = m_detail->currentItem();
    if (!row || !row->isSelected()) {
        m_ctx.ui.info(qs(text::kChooseRowToDelete), QString(), this);
        return;
    }
    if (!m_ctx.ui.ask(qs(text::kConfirmDeleteRow), qs(text::kDeleteTitle), MsgIcon::Question, this))
        return;
    const std::int64_t id = row->data(0, kIdRole).toLongLong();
    // The entry is read before removal, as its date is needed afterwards to prune the tree.
    const auto entry = m_ledger.entry(id);
    if (!entry || !m_ledger.remove(id)) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
        return;
    }
    // The row and the view's copy of the entry go together, so the list and m_view->entries still
    // match when the statistics are read again.
    delete row;
    std::erase_if(m_view->entries, [id](const LedgerEntry& e) { return e.id == id; });
    refreshStatistics();
    // A year, month or day whose last listed entry went is removed with whatever is left empty
    // above it; under the root, the entry's day (month, year) when nothing else is booked there.
    // After a removal no node stays selected.
    if (m_view->statistics.node.level == LedgerNode::Level::Root) {
        if (removeEmptyNodes(entry->date))
            dropSelection();
    } else if (m_detail->topLevelItemCount() == 0) {
        // The selection is dropped before pruning, so that deleting the current node's item does
        // not leave a node current.
        dropSelection();
        removeEmptyNodes(entry->date);
    }
}

void AccountingWindow::deleteDate() {
    const auto node = currentNode();
    // Only a selected year, month or day can go; with the root, or nothing selected, nothing
    // happens.
    if (!node || node->level == LedgerNode::Level::Root)
        return;
    if (!m_ctx.ui.ask(qs(text::kConfirmDeleteDate), qs(text::kDeleteTitle), MsgIcon::Question, this))
        return;
    if (!m_ledger.removeNode(*node)) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
        return;
    }
    m_detail->clear();
    dropSelection();
    // The current node was shown, so its item is in the tree and findNode needs no loading.
    delete findNode(*node, false);
    // The parent and grandparent go when nothing is left under them.
    if (node->level != LedgerNode::Level::Year)
        removeEmptyNodes({node->year, node->month, node->level == LedgerNode::Level::Day ? node->day : 1});
    // No node stays selected, so the view and the summary are cleared.
    m_view.reset();
    showSummary();
    m_ctx.ui.info(qs(text::kDeleted), QString(), this);
}

QTreeWidgetItem* AccountingWindow::rowOfEntry(std::int64_t id) const {
    // A linear search of the detail list by the id stored in column 0; nullptr when the entry is
    // not listed.
    for (int i = 0; i < m_detail->topLevelItemCount(); ++i) {
        if (m_detail->topLevelItem(i)->data(0, kIdRole).toLongLong() == id)
            return m_detail->topLevelItem(i);
    }
    return nullptr;
}

void AccountingWindow::entrySaved(const LedgerEntry& entry, const std::optional<LedgerDate>& previous) {
    // The entry's year, month and day get their nodes where they are missing (levels not yet
    // opened read them from the table, the new entry included).
    QTreeWidgetItem* year = findNode(LedgerNode::ofYear(entry.date.year), false);
    if (!year)
        year = insertNode(nullptr, LedgerNode::ofYear(entry.date.year));
    // loadChildren does nothing on levels already read. On a new or unread level it reads the
    // children, including the new entry's month and day.
    loadChildren(year);
    QTreeWidgetItem* month = childNode(year, entry.date.month, false);
    if (!month)
        month = insertNode(year, LedgerNode::ofMonth(entry.date.year, entry.date.month));
    loadChildren(month);
    if (!childNode(month, entry.date.day, false))
        insertNode(month, LedgerNode::ofDay(entry.date));

    // When the current node covers the date, its view is updated in place; otherwise the entry's
    // day is selected, which loads it.
    const auto node = currentNode();
    if (node && node->covers(entry.date)) {
        if (m_view && m_view->listed) {
            // The new row is appended; a changed one is written again where it stands.
            QTreeWidgetItem* row = rowOfEntry(entry.id);
            if (row) {
                // The rewritten row keeps its position and, when it was current, stays current.
                const int at = m_detail->indexOfTopLevelItem(row);
                const bool wasCurrent = m_detail->currentItem() == row;
                delete row;
                m_detail->insertTopLevelItem(at, entryRow(entry));
                if (wasCurrent)
                    m_detail->setCurrentItem(m_detail->topLevelItem(at));
            } else {
                m_detail->addTopLevelItem(entryRow(entry));
            }
            refreshStatistics();
        } else {
            loadNode(m_tree->currentItem());
        }
    } else {
        selectNode(LedgerNode::ofDay(entry.date));
    }
    // A change that moved the entry leaves its old day (month, year) behind when empty.
    if (previous && !(*previous == entry.date))
        removeEmptyNodes(*previous);
}

// ---- Other commands -----------------------------------------------------------------------

void AccountingWindow::openSettings() {
    auto* dialog = new LedgerSettingsDialog(m_ctx, this);
    dialog->open();
}

void AccountingWindow::startCalculator() {
    // A false result means no calculator was started, which the message reports.
    if (!launchCalculator())
        m_ctx.ui.warn(
            QStringLiteral(
                "没有找到计算器程序（gnome-calculator、kcalc、galculator、qalculate-gtk 或 xcalc）！"),
            qs(text::kErrorTitle), this);
}

void AccountingWindow::contextMenuOnTree(const QPoint& at) {
    const auto node = currentNode();
    // The menu acts on the current node, so it opens only when that node is not the root and the
    // pointer is on an item.
    if (!node || node->level == LedgerNode::Level::Root || !m_tree->itemAt(at))
        return;
    // The request's position is in viewport coordinates, so it is mapped from the viewport.
    m_treeMenu->popup(m_tree->viewport()->mapToGlobal(at));
}

void AccountingWindow::contextMenuOnList(const QPoint& at) {
    // 添加 always; 修改 and 删除 with a row under the pointer.
    QTreeWidgetItem* row = m_detail->itemAt(at);
    // The row under the pointer becomes current, so modify and delete act on it.
    if (row)
        m_detail->setCurrentItem(row);
    const QList<QAction*> actions = m_listMenu->actions();
    actions[1]->setVisible(row && m_view && m_view->listed);
    actions[2]->setVisible(row && m_view && m_view->listed);
    m_listMenu->popup(m_detail->viewport()->mapToGlobal(at));
}

// ---- The query tab ------------------------------------------------------------------------

void AccountingWindow::tabChanged(int index) {
    // The left pane and the status bars follow the query tab; the rest runs only when the query
    // tab is entered.
    const bool query = index == static_cast<int>(AccountingTab::Query);
    m_leftPanes->setCurrentIndex(query ? 1 : 0);
    m_statusBars[0]->setVisible(!query);
    m_statusBars[1]->setVisible(query);
    if (!query)
        return;
    // Equal start and end dates, as when both start at today, widen into the year before the end
    // date.
    if (dateOf(m_from) == dateOf(m_to)) {
        const LedgerDate from = yearBefore(dateOf(m_to));
        m_from->setDate(from.year, from.month, from.day);
    }
    if (m_listsChanged)
        fillQueryChoices();
}

void AccountingWindow::fillQueryChoices() {
    m_itemChoice->clear();
    // addItem stores each item's tag under Qt::UserRole, which queryConditions reads back as
    // kTagRole.
    for (const ItemChoice& choice : itemChoices(m_ctx.db))
        m_itemChoice->addItem(qs(choice.caption), choice.tag);
    LedgerLists lists(m_ctx.db);
    for (auto [combo, list] : {std::pair<QComboBox*, ListKind>{m_methodChoice, ListKind::Methods},
                               {m_handlerChoice, ListKind::Handlers}}) {
        combo->clear();
        for (const std::string& name : lists.nameTexts(list))
            combo->addItem(qs(name));
    }
    // No choice is preselected; index -1 reads as none in queryConditions.
    for (QComboBox* combo : {m_itemChoice, m_methodChoice, m_handlerChoice})
        combo->setCurrentIndex(-1);
    m_listsChanged = false;
}

QueryConditions AccountingWindow::queryConditions() const {
    QueryConditions c;
    // Dates are read whether or not their box is ticked. A combo at index -1 leaves item unset and
    // method or handler empty.
    c.byDate = m_byDate->isChecked();
    c.from = dateOf(m_from);
    c.to = dateOf(m_to);
    c.byItem = m_byItem->isChecked();
    if (m_itemChoice->currentIndex() >= 0)
        c.item = ItemChoice{m_itemChoice->currentData(kTagRole).toInt(),
                            m_itemChoice->currentText().toStdString()};
    c.byMethod = m_byMethod->isChecked();
    c.method =
        m_methodChoice->currentIndex() >= 0 ? m_methodChoice->currentText().toStdString() : std::string();
    c.byHandler = m_byHandler->isChecked();
    c.handler =
        m_handlerChoice->currentIndex() >= 0 ? m_handlerChoice->currentText().toStdString() : std::string();
    c.byKeyword = m_byKeyword->isChecked();
    c.keyword = m_keyword->text().toStdString();
    return c;
}

void AccountingWindow::runQuery() {
    const QueryConditions conditions = queryConditions();
    // A refusal is shown and the query is not run. Focus goes to the field it names, or to the
    // start date when it names none.
    if (const auto refusal = checkQuery(conditions)) {
        tell(m_ctx.ui, *refusal, this);
        QWidget* focus = m_from;
        switch (refusal->focus.value_or(QueryField::From)) {
        case QueryField::From:
            break;
        case QueryField::Item:
            focus = m_itemChoice;
            break;
        case QueryField::Method:
            focus = m_methodChoice;
            break;
        case QueryField::Handler:
            focus = m_handlerChoice;
            break;
        case QueryField::Keyword:
            focus = m_keyword;
            break;
        }
        focus->setFocus();
        return;
    }
    const WaitCursor wait;
    const QueryResult result = ledger::runQuery(m_ledger, conditions);
    fillEntries(m_queryList, result.entries);
    // Column 1 takes the one-space item caption, as listed details do.
    m_queryList->headerItem()->setText(1, QStringLiteral("项 目"));
    // The ids are kept in result order for exportQueryWorkbook.
    m_queryIds.clear();
    for (const LedgerEntry& entry : result.entries)
        m_queryIds.push_back(entry.id);
    const auto parts = queryStatusLine(result.totals);
    for (int part = 0; part < 5; ++part)
        m_statusParts[1][part]->setText(qs(parts[part]));
}

// ---- Import and export --------------------------------------------------------------------

QString AccountingWindow::chooseSaveFile(const QString& filter, const QString& suffix) {
    FileDialogRequest request;
    request.filter = filter;
    const auto chosen = m_ctx.ui.saveFile(request, this);
    // Cancelling, or an empty name, gives an empty path, which callers read as no file. Example
    // with suffix .xlsx: 账目 becomes 账目.xlsx, and 账目.XLSX is kept as it is.
    if (!chosen || chosen->isEmpty())
        return {};
    // A name without the file kind's extension gets it ("账目.xls" becomes "账目.xlsx", as an
    // .xlsx workbook is what is written).
    QString path = *chosen;
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? QStringLiteral("x") : suffix;
    return path;
}

void AccountingWindow::exportEntries(const QString& filter, const QString& suffix,
                                     const std::function<std::vector<LedgerEntry>()>& entries,
                                     bool (*write)(const std::vector<LedgerEntry>&, const std::string&)) {
    const QString path = chooseSaveFile(filter, suffix);
    if (path.isEmpty())
        return;
    bool written = false;
    {
        // The entries are read and written under the wait cursor. Its scope ends before the
        // message, so the box opens with the normal cursor.
        const WaitCursor wait;
        written = write(entries(), path.toStdString());
    }
    if (written)
        m_ctx.ui.info(qs(text::kExported), QString(), this);
    else
        m_ctx.ui.warn(qs(text::kExportFailed), QString(), this);
}

void AccountingWindow::exportNode(bool workbook) {
    const auto node = currentNode();
    if (!node) {
        m_ctx.ui.info(qs(text::kChooseDate), QString(), this);
        return;
    }
    // The node is captured by value, so the entries are read for the node chosen when the command
    // ran.
    exportEntries(
        workbook ? kWorkbookSaveFilter : kTextFilter,
        workbook ? QStringLiteral(".xlsx") : QStringLiteral(".txt"),
        [this, node] { return m_ledger.entries(*node); }, workbook ? &exportWorkbook : &exportText);
}

void AccountingWindow::exportNodeText() {
    exportNode(false);
}

void AccountingWindow::exportNodeWorkbook() {
    exportNode(true);
}

void AccountingWindow::exportQueryWorkbook() {
    // The entries of the last query, read again by the ids it kept.
    exportEntries(
        kWorkbookSaveFilter, QStringLiteral(".xlsx"), [this] { return m_ledger.entriesByIds(m_queryIds); },
        &exportWorkbook);
}

void AccountingWindow::importFile(const QString& filter, ImportResult (*read)(Ledger&, const std::string&)) {
    FileDialogRequest request;
    request.filter = filter;
    const auto chosen = m_ctx.ui.openFile(request, this);
    if (!chosen || chosen->isEmpty())
        return;
    ImportResult result;
    {
        // As with exports, the cursor is restored before any message box opens.
        const WaitCursor wait;
        result = read(m_ledger, chosen->toStdString());
    }
    if (!result.ok) {
        m_ctx.ui.warn(qs(result.message), qs(text::kImportFailedTitle), this);
        return;
    }
    // Imports add list names and dates: the query's choices and the tree are read again.
    m_listsChanged = true;
    // rebuildTree also replaces the view and selects the last node.
    rebuildTree();
    m_ctx.ui.info(qs(text::kImported), QString(), this);
}

void AccountingWindow::importText() {
    importFile(kTextFilter, &ledger::importText);
}

void AccountingWindow::importWorkbook() {
    importFile(kWorkbookOpenFilter, &ledger::importWorkbook);
}

void AccountingWindow::closeEvent(QCloseEvent* event) {
    // With WA_DeleteOnClose set, the window is deleted once the close is accepted.
    QMainWindow::closeEvent(event);
    // Hidden first, so that the count of open module windows no longer includes this one.
    hide();
    m_ctx.services.relockIfIdle(this);
}

} // namespace bramblet::ledger
