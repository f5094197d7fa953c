/*
 * Serves two query modes from one form. openAs shows the controls for the mode, sets default dates
 * and places the window beside the calendar window. start sends the click to the mode's query,
 * which either refuses with a message and a field to focus or fills the list with items that carry
 * their dates. Choosing a row shrinks the window to its list and shows that day in the calendar
 * window. The last note query is kept so that host events can run it again, and minimise and
 * maximise are turned into the compact and full layouts.
 */
#include "modules/perpetual/DayQueryWindow.h"

#include "data/Clock.h"
#include "host/AppContext.h"
#include "modules/perpetual/CalendarWindow.h"
#include "ui/DateEdit.h"
#include "ui/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace bramblet {
namespace {

// Each list item stores its date under this role as a list of year, month and day, which chooseRow
// and rerunNoteQuery read back.
constexpr int kDateRole = Qt::UserRole;
// Where the window opens: this far right of the calendar window's left edge (just beyond the
// window, so that it covers neither the grid nor the day's detail), and 189 pixels below its
// top; moved left when the screen ends first.
constexpr int kOffsetRight = 800;
constexpr int kOffsetDown = 189;

QLabel* label(QWidget* parent, const char* text) {
    return new QLabel(QString::fromUtf8(text), parent);
}

// Today a year later or earlier, on the last day of the month when the day is missing there
// (29 February).
calendar::CalendarDate yearsFrom(const LocalDateTime& today, int years) {
    // From 2024-02-29, one year on lands in 2025, where February has 28 days, so the result is
    // 2025-02-28.
    const int year = today.year + years;
    return {year, today.month, std::min(today.day, calendar::monthLength(year, today.month))};
}

void setField(DateEdit* field, const calendar::CalendarDate& date) {
    field->setDate(calendar::shownYear(date.year), date.month, date.day);
}

} // namespace

DayQueryWindow::DayQueryWindow(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("记事吉日查询"));
    setWindowTitle(QStringLiteral("记事吉日查询"));
    // Closing the window deletes the widget and the child widgets built below.
    setAttribute(Qt::WA_DeleteOnClose);

    // Every control above the list sits in m_form, so setCompact can hide them all with one call.
    m_form = new QWidget(this);
    auto* grid = new QGridLayout(m_form);
    grid->setContentsMargins(0, 0, 0, 0);
    m_ranged = new QRadioButton(QStringLiteral("指定时间"), m_form);
    m_ranged->setObjectName(QStringLiteral("单选框1"));
    m_allNotes = new QRadioButton(QStringLiteral("全部记事"), m_form);
    m_allNotes->setObjectName(QStringLiteral("单选框2"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_ranged);
    radios->addWidget(m_allNotes);
    radios->addStretch(1);
    grid->addLayout(radios, 0, 0, 1, 2);

    m_start = new DateEdit(m_form);
    m_start->setObjectName(QStringLiteral("起始日期编辑框"));
    m_end = new DateEdit(m_form);
    m_end->setObjectName(QStringLiteral("终止日期编辑框"));
    grid->addWidget(label(m_form, "起始日期："), 1, 0);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(label(m_form, "截止日期："), 2, 0);
    grid->addWidget(m_end, 2, 1);

    m_keywordLabel = label(m_form, "关键词：");
    m_keyword = new QLineEdit(m_form);
    m_keyword->setObjectName(QStringLiteral("编辑框4"));
    grid->addWidget(m_keywordLabel, 3, 0);
    grid->addWidget(m_keyword, 3, 1);

    m_itemLabel = label(m_form, "查询项目：");
    m_item = new QComboBox(m_form);
    m_item->setObjectName(QStringLiteral("组合框1"));
    m_item->addItems({QStringLiteral(" 宜"), QStringLiteral(" 忌")});
    // No item is chosen at first, so checkAuspiciousQuery sees index -1 as unchosen until the user
    // picks 宜 or 忌.
    m_item->setCurrentIndex(-1);
    m_activityLabel = label(m_form, "查询内容：");
    m_activity = new QComboBox(m_form);
    m_activity->setObjectName(QStringLiteral("组合框2"));
    m_activity->setEditable(true);
    m_activity->addItems(
        {QStringLiteral("订盟"), QStringLiteral("纳采"), QStringLiteral("嫁娶"), QStringLiteral("裁衣")});
    // The activity combo is editable and starts empty, so the user can pick one of the four
    // entries or type any other text.
    m_activity->setCurrentIndex(-1);
    m_activity->setEditText({});
    grid->addWidget(m_itemLabel, 4, 0);
    grid->addWidget(m_item, 4, 1);
    grid->addWidget(m_activityLabel, 5, 0);
    grid->addWidget(m_activity, 5, 1);

    m_startButton = new QPushButton(QStringLiteral("开始"), m_form);
    m_startButton->setObjectName(QStringLiteral("开始按钮"));
    m_startButton->setAutoDefault(true);
    grid->addWidget(m_startButton, 6, 1, Qt::AlignRight);
    m_listLabel = label(m_form, "查询到的日期：");
    grid->addWidget(m_listLabel, 7, 0, 1, 2);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("列表框1"));
    m_list->setFont(dateCellFont(m_list->font()));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("计数标签"));
    m_count->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_form);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_count);

    connect(m_startButton, &QPushButton::clicked, this, &DayQueryWindow::start);
    // Enter in the keyword or the activity starts the query as 开始 does (a typed activity
    // is searched, not added to the list).
    m_activity->setInsertPolicy(QComboBox::NoInsert);
    connect(m_keyword, &QLineEdit::returnPressed, this, &DayQueryWindow::start);
    connect(m_activity->lineEdit(), &QLineEdit::returnPressed, this, &DayQueryWindow::start);
    // The two radio buttons share a parent, so Qt keeps them exclusive. Only the ranged one's
    // toggle is handled: the date fields are enabled exactly when it is checked.
    connect(m_ranged, &QRadioButton::toggled, this, [this](bool on) {
        m_start->setEnabled(on);
        m_end->setEnabled(on);
    });
    // A mouse click and keyboard activation both show the row's day.
    connect(m_list, &QListWidget::itemClicked, this, &DayQueryWindow::chooseRow);
    connect(m_list, &QListWidget::itemActivated, this, &DayQueryWindow::chooseRow);
    // A found list of notes follows the table: a note deleted, moved or changed elsewhere, or a
    // restore, runs the user's last note query again.
    connect(&m_ctx.events, &HostEvents::marksChanged, this, [this](MarkKind kind) {
        // Only changes to note marks affect this list.
        if (kind == MarkKind::Notes)
            rerunNoteQuery();
    });
    // A settings reload also refills the list from the stored query.
    connect(&m_ctx.events, &HostEvents::settingsReloaded, this, &DayQueryWindow::rerunNoteQuery);
}

void DayQueryWindow::openAs(DayQueryMode mode) {
    m_mode = mode;
    m_fullGeometry = {}; // laid out afresh for this query
    setCompact(false);
    const bool notes = mode == DayQueryMode::Notes;
    // Each mode shows its own four controls and hides the other mode's four.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ranged, m_allNotes, m_keywordLabel, m_keyword})
        w->setVisible(notes);
    for (QWidget* w : std::initializer_list<QWidget*>{m_itemLabel, m_item, m_activityLabel, m_activity})
        w->setVisible(!notes);
    setWindowTitle(notes ? QStringLiteral("记事查询") : QStringLiteral("吉日查询"));
    // Notes default to the year up to today; auspicious days default to today through a year
    // ahead.
    const LocalDateTime today = clock().now();
    const calendar::CalendarDate now{today.year, today.month, today.day};
    if (notes) {
        m_ranged->setChecked(true);
        setField(m_start, yearsFrom(today, -1));
        setField(m_end, now);
    } else {
        setField(m_start, now);
        setField(m_end, yearsFrom(today, 1));
    }
    // The old note query is forgotten so host events cannot refill the cleared list before a new
    // query runs.
    m_lastNoteQuery.reset();
    m_list->clear();
    m_list->unsetCursor();
    m_count->clear();
    // The size is settled before placing, so the clamp below uses the new frame width.
    adjustSize();
    if (const QWidget* beside = calendarWindow(m_ctx)) {
        const QRect frame = beside->frameGeometry();
        int left = frame.left() + kOffsetRight;
        if (const QScreen* screen = beside->screen()) {
            const QRect area = screen->availableGeometry();
            // This keeps the frame on the screen. With the calendar's left edge at 1200, a screen
            // ending at x 1919 and a 400-pixel frame, 2000 becomes min(2000, 1520), which is 1520.
            // Only the horizontal position is clamped.
            left = std::max(area.left(), std::min(left, area.right() + 1 - frameGeometry().width()));
        }
        move(left, frame.top() + kOffsetDown);
    }
    // Focus goes to 开始, so Enter runs the query with the default dates.
    m_startButton->setFocus();
}

ShownDate DayQueryWindow::shownDate(const DateEdit* field) const {
    return {field->year(), field->month(), field->day()};
}

// The message is shown first. A refusal with no field, such as the range-order warning, leaves
// focus where it is.
void DayQueryWindow::refuse(const QueryRefusal& refusal) {
    tell(m_ctx.ui, refusal, this);
    if (!refusal.focus)
        return;
    switch (*refusal.focus) {
    case QueryField::Start:
        m_start->setFocus();
        break;
    case QueryField::End:
        m_end->setFocus();
        break;
    case QueryField::Keyword:
        m_keyword->setFocus();
        break;
    case QueryField::Item:
        m_item->setFocus();
        break;
    case QueryField::Content:
        m_activity->setFocus();
        break;
    }
}

void DayQueryWindow::start() {
    if (m_mode == DayQueryMode::AuspiciousDays)
        runAuspiciousQuery();
    else
        runNoteQuery();
}

void DayQueryWindow::runAuspiciousQuery() {
    QueryRange range;
    // The trimmed text is both checked and searched, so surrounding spaces never block a match.
    const std::string activity = m_activity->currentText().trimmed().toStdString();
    if (const auto refusal = checkAuspiciousQuery(shownDate(m_start), shownDate(m_end),
                                                  m_item->currentIndex() >= 0, activity, range))
        return refuse(*refusal);
    m_count->clear();
    m_list->clear();
    // The search runs on the GUI thread and computes every day of the span, so the wait cursor
    // covers it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Index 0 is " 宜", so it searches suited activities; index 1 searches unsuited ones.
    const auto days = auspiciousDays(range, m_item->currentIndex() == 0, activity);
    QApplication::restoreOverrideCursor();
    // The item text keeps its leading space, giving for example "共搜索到 宜嫁娶 的日子 12 天".
    showResults(days, QStringLiteral("共搜索到%1%2 的日子 %3 天")
                          .arg(m_item->currentText(), m_activity->currentText().trimmed())
                          .arg(days.size()));
}

void DayQueryWindow::runNoteQuery() {
    QueryRange range;
    const QString keyword = m_keyword->text().trimmed();
    const bool ranged = m_ranged->isChecked();
    if (const auto refusal =
            checkNoteQuery(keyword.toStdString(), ranged, shownDate(m_start), shownDate(m_end), range))
        return refuse(*refusal);
    m_list->clear();
    m_count->clear();
    // The query is stored only after it passes, with a range only when ranged. Later reruns use
    // this, not whatever the fields then hold.
    m_lastNoteQuery = NoteQuery{keyword, ranged ? std::optional(range) : std::nullopt};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showNoteResults();
    QApplication::restoreOverrideCursor();
}

void DayQueryWindow::showNoteResults() {
    // This dereferences m_lastNoteQuery unconditionally. runNoteQuery sets it first and
    // rerunNoteQuery checks it first.
    const auto days =
        noteDaysContaining(m_ctx.db, m_lastNoteQuery->keyword.toStdString(), m_lastNoteQuery->range);
    showResults(days,
                QStringLiteral("共搜索到含 %1 的记事 %2 天").arg(m_lastNoteQuery->keyword).arg(days.size()));
}

void DayQueryWindow::rerunNoteQuery() {
    if (m_mode != DayQueryMode::Notes || !m_lastNoteQuery)
        return;
    // The same query, not what the fields hold now; the chosen day stays chosen while it is found.
    const QListWidgetItem* current = m_list->currentItem();
    const QVariant chosen = current ? current->data(kDateRole) : QVariant();
    // The scroll position is restored after the refill. QScrollBar clamps it if the list has
    // shrunk.
    const int scrolled = m_list->verticalScrollBar()->value();
    m_list->clear();
    showNoteResults();
    m_list->verticalScrollBar()->setValue(scrolled);
    // A row is matched by comparing the stored date lists. If the chosen day is no longer found,
    // no row is made current.
    for (int i = 0; chosen.isValid() && i < m_list->count(); ++i) {
        if (m_list->item(i)->data(kDateRole) == chosen) {
            m_list->setCurrentRow(i);
            break;
        }
    }
}

// This appends to the list, so callers clear it first. The pointing-hand cursor appears only when
// there are rows to choose.
void DayQueryWindow::showResults(const std::vector<calendar::CalendarDate>& days, const QString& count) {
    for (const calendar::CalendarDate& day : days) {
        auto* item = new QListWidgetItem(QString::fromStdString(queryRowText(day)), m_list);
        item->setData(kDateRole, QList<QVariant>{day.year, day.month, day.day});
    }
    m_count->setText(count);
    if (m_list->count() > 0)
        m_list->setCursor(Qt::PointingHandCursor);
    else
        m_list->unsetCursor();
}

void DayQueryWindow::chooseRow(QListWidgetItem* item) {
    if (!item)
        return;
    const QList<QVariant> parts = item->data(kDateRole).toList();
    // QList::value gives a null variant for a missing part, so a malformed item reads that part as
    // 0.
    const calendar::CalendarDate day{parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
    // The first choice shrinks the window to its list, and setCompact saves the full geometry at
    // that moment.
    if (!m_compact)
        setCompact(true);
    // In note mode the calendar window opens on its notes page, and otherwise on its calendar
    // page.
    showCalendarDay(m_ctx, day.year, day.month, day.day,
                    m_mode == DayQueryMode::Notes ? CalendarPage::Notes : CalendarPage::Calendar);
}

void DayQueryWindow::setCompact(bool compact) {
    if (compact && !m_compact)
        m_fullGeometry = geometry();
    m_compact = compact;
    m_form->setVisible(!compact);
    m_count->setVisible(!compact);
    // adjustSize shrinks or grows the window to the parts now visible.
    adjustSize();
    // The whole form comes back where it was and as large as it was, wherever the window
    // manager's maximise had put it.
    if (!compact && m_fullGeometry.isValid())
        setGeometry(m_fullGeometry);
}

void DayQueryWindow::changeEvent(QEvent* event) {
    // The base handler runs first for every event, and only window-state changes are handled
    // further.
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimising keeps the window up, shrunk to its list; maximising restores the form.
    if (windowState() & Qt::WindowMinimized) {
        // The change is deferred to the event loop, so it is not made inside this state-change
        // event itself.
        QTimer::singleShot(0, this, [this] {
            // Only the minimised bit is cleared; any other state bits stay as they were.
            setWindowState(windowState() & ~Qt::WindowMinimized);
            setCompact(true);
        });
    } else if (windowState() & Qt::WindowMaximized) {
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMaximized);
            setCompact(false);
        });
    }
}

} // namespace bramblet
