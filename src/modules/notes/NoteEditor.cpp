/*
 * A modal window that adds a note, moves and rewrites the note shown in a NotesBrowser, or edits
 * the note of one calendar day, according to the mode given at construction. Each save checks
 * through DailyNotes, writes through it, then emits marksChanged so that open browsers and
 * calendars reread the store. In Add and Modify mode the editor also updates the tree of the
 * browser it came from directly, and in Modify mode it updates that browser's content box.
 * m_changed tracks edits since the last save and decides whether a close asks to save.
 */
#include "modules/notes/NoteEditor.h"

#include "data/Clock.h"
#include "host/AppContext.h"
#include "modules/notes/NotesBrowser.h"
#include "ui/DateEdit.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bramblet {

NoteEditor::NoteEditor(AppContext& ctx, NoteEditorMode mode, NotesBrowser* browser,
                       calendar::CalendarDate calendarDay, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_ctx(ctx),
      m_notes(ctx.db, ctx.settings.marks), m_mode(mode), m_browser(browser), m_calendarDay(calendarDay) {
    setObjectName(QStringLiteral("记事编辑"));
    setWindowTitle(QStringLiteral("记事编辑"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    auto* dateRow = new QHBoxLayout;
    auto* dateLabel = new QLabel(QStringLiteral("日期："), this);
    m_date = new DateEdit(this);
    m_date->setObjectName(QStringLiteral("日期框编辑框"));
    dateRow->addWidget(dateLabel);
    dateRow->addWidget(m_date);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("编辑框1"));
    layout->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("保存"));
    m_quit = new QPushButton(QStringLiteral("退出"), this);
    m_quit->setObjectName(QStringLiteral("退出"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_quit);
    layout->addLayout(buttons);
    resize(420, 300);

    // The date field starts on today; Modify overwrites it below with the browser's date box, and
    // Quick hides it.
    const LocalDateTime now = clock().now();
    m_date->setDate(now.year, now.month, now.day);
    switch (mode) {
    case NoteEditorMode::Quick: {
        const int dayValue = calendar::dayValue(calendarDay);
        const auto& days = ctx.settings.marks.noteDays;
        // The cached note days are checked first, so the table is only queried for a day that is
        // known to have a note.
        if (std::find(days.begin(), days.end(), dayValue) != days.end()) {
            if (const auto note = m_notes.noteOf(dayValue))
                m_text->setPlainText(QString::fromStdString(note->text));
        }
        // The title shows the year as displayed, while m_calendarDay keeps the calendar's
        // astronomical year for the save.
        setWindowTitle(QStringLiteral("记事编辑  %1年%2月%3日")
                           .arg(calendar::shownYear(calendarDay.year))
                           .arg(calendarDay.month)
                           .arg(calendarDay.day));
        dateLabel->hide();
        m_date->hide();
        break;
    }
    case NoteEditorMode::Add:
        setWindowTitle(QStringLiteral("添加记事"));
        m_save->setText(QStringLiteral("添加"));
        break;
    case NoteEditorMode::Modify:
        setWindowTitle(QStringLiteral("修改记事"));
        m_save->setText(QStringLiteral("修改"));
        if (browser) {
            m_date->setDateText(browser->dateBoxText());
            // The previous DayValue and date identify the row that checkModify and modify rewrite;
            // they stay at their defaults when the browser shows no note.
            if (const auto shown = browser->shownNote()) {
                m_previousDayValue = shown->dayValue;
                m_previousDate = shown->date;
            }
            m_text->setPlainText(browser->contentText());
        }
        break;
    }
    m_text->setFocus();

    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_changed = true; });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_quit, &QPushButton::clicked, this, &QWidget::close);
    // The loaded text counts as unchanged, so only edits made after construction mark the editor
    // as changed.
    m_changed = false;
}

void NoteEditor::showOver(const QWidget* anchor) {
    // The frame is centred on the anchor's frame only when the anchor is on screen; otherwise the
    // window manager places the editor.
    if (anchor && anchor->isVisible()) {
        QRect frame = frameGeometry();
        frame.moveCenter(anchor->frameGeometry().center());
        move(frame.topLeft());
    }
    show();
}

void NoteEditor::refuse(const NoteRefusal& refusal) {
    tell(m_ctx.ui, refusal, this);
    if (refusal.focus == NoteField::Date)
        m_date->setFocus();
    else if (refusal.focus == NoteField::Text)
        m_text->setFocus();
}

void NoteEditor::databaseFailed() {
    // A failed write leaves the text unsaved, so the flag is raised again and the next close still
    // offers to save.
    m_changed = true;
    m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
}

bool NoteEditor::save() {
    switch (m_mode) {
    case NoteEditorMode::Add:
        return saveNew();
    case NoteEditorMode::Modify:
        return saveChange();
    case NoteEditorMode::Quick:
        // An unchanged quick edit closes without touching the table; a failed save keeps the
        // editor open.
        if (m_changed && !saveQuick())
            return false;
        close();
        return true;
    }
    return false;
}

bool NoteEditor::saveNew() {
    const std::string text = m_text->toPlainText().toStdString();
    int dayValue = 0;
    if (const auto refusal =
            m_notes.checkAdd(text, m_date->year(), m_date->month(), m_date->day(), dayValue)) {
        refuse(*refusal);
        return false;
    }
    // Cleared before the write; databaseFailed sets it again if the write fails.
    m_changed = false;
    const NoteDate date{m_date->year(), m_date->month(), m_date->day()};
    if (!m_notes.add(dayValue, date, text)) {
        databaseFailed();
        return false;
    }
    if (m_browser)
        m_browser->addDayToTree(date);
    emit m_ctx.events.marksChanged(MarkKind::Notes);
    m_ctx.ui.info(QStringLiteral("添加成功！"), {}, this);
    return true;
}

bool NoteEditor::saveChange() {
    const std::string text = m_text->toPlainText().toStdString();
    int dayValue = 0;
    if (const auto refusal = m_notes.checkModify(text, m_date->year(), m_date->month(), m_date->day(),
                                                 m_previousDayValue, dayValue)) {
        refuse(*refusal);
        return false;
    }
    m_changed = false;
    const NoteDate date{m_date->year(), m_date->month(), m_date->day()};
    // If DailyNotes::modify fails, databaseFailed runs and the tree and search list keep the old
    // day.
    if (!m_notes.modify(m_previousDayValue, dayValue, date, text)) {
        databaseFailed();
        return false;
    }
    // The tree follows the stored day (a note saved from the calendar for 1 BCE stores year
    // 0 and is rewritten here as -1 on the same DayValue).
    if (m_browser && date != m_previousDate) {
        m_browser->retargetSearchRow(m_previousDayValue, {dayValue, date});
        // Pruning depends on what the old branch shares with the new day: 2023-5-3 to 2024-1-1
        // prunes fully; 2023-5-3 to 2023-6-3 drops only an empty May; 2023-5-3 to 2023-5-4 keeps
        // both, because the new day refills them.
        const auto prune = date.year != m_previousDate.year     ? NotesBrowser::Prune::Full
                           : date.month != m_previousDate.month ? NotesBrowser::Prune::MonthOnly
                                                                : NotesBrowser::Prune::None;
        m_browser->removeDayFromTree(m_previousDate, prune);
        m_browser->addDayToTree(date);
    }
    // Later saves from this editor act on the note at its new day.
    m_previousDayValue = dayValue;
    m_previousDate = date;
    if (m_browser)
        m_browser->setContentText(QString::fromStdString(noteText(text)));
    emit m_ctx.events.marksChanged(MarkKind::Notes);
    m_ctx.ui.info(QStringLiteral("修改成功！"), {}, this);
    return true;
}

bool NoteEditor::saveQuick() {
    const std::string text = m_text->toPlainText().toStdString();
    const int dayValue = calendar::dayValue(m_calendarDay);
    if (!m_notes.saveQuick(dayValue, {m_calendarDay.year, m_calendarDay.month, m_calendarDay.day}, text)) {
        databaseFailed();
        return false;
    }
    m_changed = false;
    // An open browser follows the event.
    emit m_ctx.events.marksChanged(MarkKind::Notes);
    return true;
}

void NoteEditor::closeEvent(QCloseEvent* event) {
    // The question is asked only when edits are unsaved; declining it closes without saving.
    if (m_changed && m_ctx.ui.ask(QStringLiteral("记事内容已经改变，保存结果吗？"), QStringLiteral("保存"),
                                  MsgIcon::Question, this)) {
        if (m_mode != NoteEditorMode::Quick) {
            // Added or changed, the editor stays open; the next close goes through.
            save();
            event->ignore();
            return;
        }
        // A failed quick save cancels the close, so the text is not lost.
        if (!saveQuick()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    hide(); // no longer counted among the open module windows
    m_ctx.services.relockIfIdle(this);
}

void NoteEditor::changeEvent(QEvent* event) {
    // Undoes a minimise at once, so the modal window cannot disappear while it blocks the others.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    QWidget::changeEvent(event);
}

} // namespace bramblet
