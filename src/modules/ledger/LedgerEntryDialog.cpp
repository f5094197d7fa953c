/*
 * One window-modal dialog, deleted when it closes, serves two pages chosen by its mode: booking or
 * changing an entry, and adding a name to one of four lists. The entry page fills its combos from
 * LedgerLists and refills the item combo whenever a kind is chosen. Its save runs checkEntry,
 * writes through the AccountingWindow's Ledger, reads the entry back and hands it to entrySaved.
 * The name page checks and adds the name through LedgerLists, then calls nameAdded and
 * listsChanged. For a change, setEntry must run after construction so the dialog holds the entry's
 * ID and date.
 */
#include "modules/ledger/LedgerEntryDialog.h"
#include "ui/FixedSize.h"
#include "ui/QtText.h"

#include "host/AppContext.h"
#include "modules/ledger/AccountingWindow.h"
#include "modules/ledger/LedgerTexts.h"
#include "ui/DateEdit.h"
#include "ui/Ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace bramblet::ledger {
namespace {

// AddHandler leaves the switch and gets the final return.
const char* captionOf(EntryDialogMode mode) {
    switch (mode) {
    case EntryDialogMode::Add:
        return "添加记账数据";
    case EntryDialogMode::Modify:
        return "修改记账数据";
    case EntryDialogMode::AddIncomeItem:
        return "添加收入项目";
    case EntryDialogMode::AddExpenseItem:
        return "添加支出项目";
    case EntryDialogMode::AddMethod:
        return "添加收支方式";
    case EntryDialogMode::AddHandler:
        break;
    }
    return "添加经手人";
}

QComboBox* makeCombo(const char* name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(qs(name));
    combo->setMinimumWidth(180);
    return combo;
}

// fill leaves no name selected (index -1), so input reads an empty text for that combo until the
// user picks one.
void fill(QComboBox* combo, const std::vector<std::string>& names) {
    combo->clear();
    for (const std::string& name : names)
        combo->addItem(qs(name));
    combo->setCurrentIndex(-1);
}

} // namespace

// Without a parent of its own the dialog hangs under the accounting window, which its window
// modality then blocks. The Add and Modify modes build the entry page; every other mode builds the
// name page. keepFixedSize is applied once that page's widgets exist.
LedgerEntryDialog::LedgerEntryDialog(AppContext& ctx, AccountingWindow* window, EntryDialogMode mode,
                                     QWidget* parent)
    : QDialog(parent ? parent : window), m_ctx(ctx), m_window(window), m_mode(mode) {
    setObjectName(QStringLiteral("记账数据管理"));
    setWindowTitle(qs(captionOf(mode)));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    if (mode == EntryDialogMode::Add || mode == EntryDialogMode::Modify)
        buildEntryPage();
    else
        buildNamePage();
    keepFixedSize(*this);
}

void LedgerEntryDialog::buildEntryPage() {
    auto* form = new QFormLayout;
    m_date = new DateEdit(this);
    m_date->setObjectName(QStringLiteral("日期框"));
    m_kind = makeCombo("类别组合框", this);
    m_kind->addItems({qs(text::kIncome), qs(text::kExpense)});
    // No kind is selected at first, so checkEntry refuses a booking until one is chosen; index 0
    // is income and 1 expense, matching EntryInput::kindIndex.
    m_kind->setCurrentIndex(-1);
    m_item = makeCombo("项目组合框", this);
    // Until a kind is chosen the item combo holds only a hint, which input turns into an empty
    // item.
    m_item->addItem(qs(text::kItemPlaceholder));
    m_item->setCurrentIndex(0);
    m_method = makeCombo("方式组合框", this);
    m_handler = makeCombo("经手人组合框", this);
    m_counterparty = makeCombo("经手方组合框", this);
    LedgerLists lists(m_ctx.db);
    fill(m_method, lists.nameTexts(ListKind::Methods));
    fill(m_handler, lists.nameTexts(ListKind::Handlers));
    fill(m_counterparty, lists.nameTexts(ListKind::Counterparties));
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("金额编辑框"));
    m_amount->setPlaceholderText(QStringLiteral("例如 12.5"));
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("摘要编辑框"));
    form->addRow(QStringLiteral("日  期"), m_date);
    form->addRow(QStringLiteral("类  别 *"), m_kind);
    form->addRow(QStringLiteral("项  目"), m_item);
    form->addRow(QStringLiteral("方  式"), m_method);
    form->addRow(QStringLiteral("经手人"), m_handler);
    form->addRow(QStringLiteral("经手方"), m_counterparty);
    form->addRow(QStringLiteral("金  额 *"), m_amount);
    form->addRow(QStringLiteral("摘  要"), m_remark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(
        buttonRow(m_mode == EntryDialogMode::Modify ? QStringLiteral("修改") : QStringLiteral("添加")));
    // activated fires only on a choice made by the user, not on setCurrentIndex, which is why
    // setEntry calls kindChosen itself.
    connect(m_kind, &QComboBox::activated, this, &LedgerEntryDialog::kindChosen);
    m_remark->setFocus();
}

void LedgerEntryDialog::buildNamePage() {
    // The label follows the mode; the handler mode takes the last branch.
    const char* label = m_mode == EntryDialogMode::AddIncomeItem    ? "收入项目"
                        : m_mode == EntryDialogMode::AddExpenseItem ? "支出项目"
                        : m_mode == EntryDialogMode::AddMethod      ? "收支方式"
                                                                    : "经 手 人";
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("编辑框0"));
    m_name->setMinimumWidth(200);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(qs(label), this));
    row->addWidget(m_name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttonRow(QStringLiteral("添加")));
    // The reduced window stands in the middle of the screen.
    adjustSize();
    // adjustSize runs first so that rect() has the final size when the dialog is centred on the
    // primary screen's available area. Without a screen the dialog keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
    m_name->setFocus();
}

QHBoxLayout* LedgerEntryDialog::buttonRow(const QString& caption) {
    // The save button's object name is its caption, and as the default button it answers Enter.
    // Quit closes the dialog, which WA_DeleteOnClose then deletes.
    m_save = new QPushButton(caption, this);
    m_save->setObjectName(caption);
    m_save->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(quit);
    connect(m_save, &QPushButton::clicked, this, &LedgerEntryDialog::save);
    connect(quit, &QPushButton::clicked, this, &QDialog::close);
    return buttons;
}

void LedgerEntryDialog::setDate(const LedgerDate& date) {
    // The name page has no date edit, so m_date is null there.
    if (m_date)
        m_date->setDate(date.year, date.month, date.day);
}

void LedgerEntryDialog::choose(QComboBox* combo, const std::string& text) {
    // A name no longer in its list (renamed or deleted since) is offered as it is, so that a
    // change keeps it.
    if (text.empty()) {
        // An empty text selects nothing instead of adding an empty name to the combo.
        combo->setCurrentIndex(-1);
        return;
    }
    int index = combo->findText(qs(text));
    if (index < 0) {
        combo->addItem(qs(text));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

void LedgerEntryDialog::setEntry(const LedgerEntry& entry) {
    m_entry = entry;
    setDate(entry.date);
    // The order matters: the kind is set, kindChosen refills the item combo for it, and only then
    // is the item chosen, since fill clears the combo and its selection. Only the entry page has
    // these widgets.
    m_kind->setCurrentIndex(entry.isIncome() ? 0 : 1);
    kindChosen();
    choose(m_item, entry.item);
    choose(m_method, entry.method);
    choose(m_handler, entry.handler);
    choose(m_counterparty, entry.counterparty);
    m_amount->setText(qs(amountText(entry.amount)));
    m_remark->setText(qs(entry.remark));
}

void LedgerEntryDialog::kindChosen() {
    // Index 0 takes the income items; any other index, including -1, takes the expense items.
    const auto list = m_kind->currentIndex() == 0 ? ListKind::IncomeItems : ListKind::ExpenseItems;
    fill(m_item, LedgerLists(m_ctx.db).nameTexts(list));
}

EntryInput LedgerEntryDialog::input() const {
    auto chosen = [](const QComboBox* combo) {
        // A combo with nothing selected gives an empty text.
        return combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
    };
    EntryInput in;
    // The date is taken as the edit shows it; checkEntry, not this method, decides whether it
    // exists.
    in.date = {m_date->year(), m_date->month(), m_date->day()};
    in.kindIndex = m_kind->currentIndex();
    // The hint shown before a kind is chosen is no item.
    in.item = m_item->currentText() == qs(text::kItemPlaceholder) ? std::string() : chosen(m_item);
    in.amountText = m_amount->text().toStdString();
    in.method = chosen(m_method);
    in.handler = chosen(m_handler);
    in.counterparty = chosen(m_counterparty);
    in.remark = m_remark->text().toStdString();
    return in;
}

bool LedgerEntryDialog::save() {
    return m_name ? saveName() : saveEntry();
}

bool LedgerEntryDialog::saveEntry() {
    const EntryInput in = input();
    Cents cents = 0;
    if (const auto refusal = checkEntry(in, cents)) {
        tell(m_ctx.ui, *refusal, this);
        // A refusal without a focus field puts the focus on the amount.
        switch (refusal->focus.value_or(EntryField::Amount)) {
        case EntryField::Date:
            m_date->setFocus();
            break;
        case EntryField::Kind:
            m_kind->setFocus();
            break;
        case EntryField::Amount:
            m_amount->setFocus();
            break;
        }
        return false;
    }
    Ledger& ledger = m_window->ledger();
    std::optional<LedgerDate> previous;
    std::int64_t id = 0;
    // An ID of 0 marks a failed write here: a failed update resets the ID, and a failed insert
    // gives none.
    if (m_mode == EntryDialogMode::Modify && m_entry) {
        previous = m_entry->date;
        id = m_entry->id;
        if (!ledger.update(id, in, cents))
            id = 0;
    } else {
        id = ledger.insert(in, cents).value_or(0);
    }
    // The entry is read back from the table so the window gets it as stored. A write that cannot
    // be read back is reported as a failed write too.
    const auto saved = id ? ledger.entry(id) : std::nullopt;
    if (!saved) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
        return false;
    }
    // After a change the dialog stays open and holds the saved entry, so a further change starts
    // from it.
    if (m_mode == EntryDialogMode::Modify)
        m_entry = saved;
    // entrySaved receives the saved entry and the date before the change, which is empty for a new
    // entry.
    m_window->entrySaved(*saved, previous);
    m_ctx.ui.info(qs(m_mode == EntryDialogMode::Modify ? text::kModified : text::kAdded), QString(), this);
    return true;
}

// Only the four list modes map to a list; the entry modes give none, and saveName then returns
// false without adding anything.
std::optional<ListKind> LedgerEntryDialog::nameList() const {
    switch (m_mode) {
    case EntryDialogMode::AddIncomeItem:
        return ListKind::IncomeItems;
    case EntryDialogMode::AddExpenseItem:
        return ListKind::ExpenseItems;
    case EntryDialogMode::AddMethod:
        return ListKind::Methods;
    case EntryDialogMode::AddHandler:
        return ListKind::Handlers;
    case EntryDialogMode::Add:
    case EntryDialogMode::Modify:
        break;
    }
    return std::nullopt;
}

bool LedgerEntryDialog::saveName() {
    const auto list = nameList();
    if (!list)
        return false;
    LedgerLists lists(m_ctx.db);
    std::string name;
    // checkNewName writes the name to store into `name`. On a refusal the focus returns to the
    // edit and nothing is added.
    if (const auto refusal = lists.checkNewName(*list, m_name->text().toStdString(), name)) {
        tell(m_ctx.ui, *refusal, this);
        m_name->setFocus();
        return false;
    }
    const auto added = lists.add(*list, name);
    if (!added) {
        m_ctx.ui.warn(qs(kDatabaseWriteFailed), qs(text::kErrorTitle), this);
        return false;
    }
    // nameAdded is optional and is called only when set, before the window is told its lists
    // changed.
    if (nameAdded)
        nameAdded(*added);
    m_window->listsChanged();
    m_ctx.ui.info(qs(text::kAdded), QString(), this);
    return true;
}

} // namespace bramblet::ledger
