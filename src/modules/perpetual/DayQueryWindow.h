#pragma once
// The window "记事吉日查询": the auspicious-day query and the note query, opened beside the
// perpetual calendar; choosing a found day shows it there. Minimised it shrinks to its
// result list; maximised (or a double click on its title) it shows the whole form again.

#include "modules/perpetual/DayQuery.h"

#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace bramblet {

struct AppContext;
class DateEdit;

/// The two searches of the window.
enum class DayQueryMode {
    AuspiciousDays, ///< 吉日查询
    Notes,          ///< 记事查询
};

class DayQueryWindow : public QWidget {
    Q_OBJECT
public:
    explicit DayQueryWindow(AppContext& ctx, QWidget* parent = nullptr);

    /// Sets the mode: the controls it shows, the title, the default dates; places the
    /// window beside the calendar window and focuses 开始按钮.
    void openAs(DayQueryMode mode);
    DayQueryMode mode() const { return m_mode; }

    /// 开始.
    void start();
    /// A found day was chosen: the calendar window shows it.
    void chooseRow(QListWidgetItem* item);
    /// Whether only the result list is shown.
    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);

protected:
    void changeEvent(QEvent* event) override;

private:
    void runAuspiciousQuery();
    void runNoteQuery();
    void showNoteResults();
    void rerunNoteQuery();
    void showResults(const std::vector<calendar::CalendarDate>& days, const QString& count);
    void refuse(const QueryRefusal& refusal);
    ShownDate shownDate(const DateEdit* field) const;

    AppContext& m_ctx;
    DayQueryMode m_mode = DayQueryMode::AuspiciousDays;
    bool m_compact = false;
    QRect m_fullGeometry; ///< the whole form's place and size while the window shows only its list
    /// The note query the user last ran (keyword and range as checked), run again after a change.
    struct NoteQuery {
        QString keyword;
        std::optional<QueryRange> range;
    };
    std::optional<NoteQuery> m_lastNoteQuery;

    QWidget* m_form = nullptr;
    QRadioButton* m_ranged = nullptr;
    QRadioButton* m_allNotes = nullptr;
    DateEdit* m_start = nullptr;
    DateEdit* m_end = nullptr;
    QLabel* m_keywordLabel = nullptr;
    QLineEdit* m_keyword = nullptr;
    QLabel* m_itemLabel = nullptr;
    QComboBox* m_item = nullptr;
    QLabel* m_activityLabel = nullptr;
    QComboBox* m_activity = nullptr;
    QPushButton* m_startButton = nullptr;
    QLabel* m_listLabel = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_count = nullptr;
};

} // namespace bramblet
