#pragma once
// The note editor "记事编辑": adds a note, changes a note's text and day, or (opened from
// the perpetual calendar) edits the note of the calendar's day. A modal window that
// ignores the minimise command; the rules live in DailyNotes.

#include "calendar/CalendarDate.h"
#include "modules/notes/DailyNotes.h"

#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace bramblet {

struct AppContext;
class DateEdit;
class NotesBrowser;

enum class NoteEditorMode {
    Add,    ///< 添加
    Modify, ///< 修改: the note shown in the browser
    Quick,  ///< 快捷添加修改: the calendar's day
};

class NoteEditor : public QWidget {
    Q_OBJECT
public:
    /// Add and Modify take the browser they were opened from; Modify reads the note it
    /// shows. Quick takes the calendar's day (astronomical year); an open browser follows
    /// the change through the marks-changed event.
    NoteEditor(AppContext& ctx, NoteEditorMode mode, NotesBrowser* browser,
               calendar::CalendarDate calendarDay = {}, QWidget* parent = nullptr);

    /// Shows the editor centred over `anchor` (the window it was opened from), or where the
    /// window manager puts it when there is none.
    void showOver(const QWidget* anchor);

    NoteEditorMode mode() const { return m_mode; }
    bool contentChanged() const { return m_changed; }
    /// 保存 (or 添加 / 修改): saves in the current mode. False when a check refused or a
    /// statement failed.
    bool save();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool saveNew();
    bool saveChange();
    bool saveQuick();
    void refuse(const NoteRefusal& refusal);
    void databaseFailed();

    AppContext& m_ctx;
    DailyNotes m_notes;
    NoteEditorMode m_mode;
    QPointer<NotesBrowser> m_browser;
    calendar::CalendarDate m_calendarDay;
    std::int64_t m_previousDayValue = 0;
    NoteDate m_previousDate;
    bool m_changed = false;

    DateEdit* m_date = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_quit = nullptr;
};

} // namespace bramblet
