#pragma once
// The perpetual calendar window "万年历": year, month and day boxes with the navigation
// buttons, the month grid, the day detail on two pages (日 历 and 安排与记事), the place for
// sun and moon times and a running clock. It shows and moves the shared calendar
// (AppContext::calendar); its rules live in CalendarWindowRules.h.
//
// The rest of the perpetual module reaches it through the functions at the end of this header;
// other modules through the services that installPerpetual provides.

#include <QMainWindow>

#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace bramblet {

struct AppContext;
class Database;

/// The two pages of the day detail.
enum class CalendarPage {
    Calendar, ///< 日 历
    Notes,    ///< 安排与记事
};

namespace calendarwindow {
class DateGrid;
class DaySpinBox;
class DetailCanvas;
class PageButton;
struct DetailLine;
enum class ArrowKey;
} // namespace calendarwindow

/// What the window reads from 设置 when it opens.
struct CalendarWindowSettings {
    bool byLunarYear = false; ///< 显示提示区 "1": stem-branch years and months by the lunar year
    bool marksShown = true;   ///< 显示标记 is not "1": note and schedule marks on the grid
    bool notesFirst = false;  ///< 优先显示 "1": opens on the 安排与记事 page
    int province = 0;         ///< 其他1
    int place = 0;            ///< 其他2
};
/// Reads the window's settings from row 1 of 设置; empty when the row cannot be read.
std::optional<CalendarWindowSettings> readCalendarWindowSettings(Database& db);

class CalendarWindow : public QMainWindow {
    Q_OBJECT
public:
    CalendarWindow(AppContext& ctx, const CalendarWindowSettings& settings, QWidget* parent = nullptr);
    ~CalendarWindow() override;

    AppContext& context() const { return m_ctx; }
    CalendarPage page() const { return m_page; }
    bool marksShown() const { return m_marksShown; }
    /// The lines the detail shows now (for tests and the benchmark).
    QStringList detailText() const;

    /// Today's year, month and day in the boxes; the month computed and drawn.
    void goToToday();
    /// A day (astronomical year) in the boxes, the year written last; the month computed and drawn.
    void showDay(int year, int month, int day);
    /// 今天: the day box when the month shown is today's, else goToToday.
    void showToday();
    /// Switches the detail page. The 安排与记事 page passes the login gate first; false when
    /// the panel stays locked (the page does not change).
    bool switchToPage(CalendarPage page);
    /// Recomputes and redraws the month shown (after notes, schedules or settings changed).
    void refreshMonth();
    /// Draws the detail of the selected day on the current page.
    void redrawDay();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenusAndToolBar();
    QWidget* buildDateRow();
    QWidget* buildPlaceRow();
    void updateCommandStates();

    // Box handlers and what the buttons write.
    void onYearChanged(int value);
    void onMonthChanged(int value);
    void onDayChanged(int value);
    void writeYearBox(int year);
    void writeMonthBox(int month);
    void writeDayBox(int day);
    void stepMonth(int delta);
    void stepYear(int delta);

    void computeAndRedraw();
    void redrawMonth();
    void selectDay(int day);
    void onGridClicked(QPointF position);
    void onArrow(calendarwindow::ArrowKey key);
    void updateRiseSet();
    void updateClock();

    void fillPlaces(int province);
    void onProvinceChosen(int index);
    void onPlaceChosen(int index);

    bool passGate();
    void toggleMarks();
    void openNoteEditor();
    int selectedRecord() const;

    AppContext& m_ctx;
    CalendarPage m_page = CalendarPage::Calendar;
    bool m_marksShown = true;
    bool m_opening = true;
    int m_lastShownYear = 0;
    double m_latitude = 0;  ///< degrees north
    double m_longitude = 0; ///< degrees east

    QSpinBox* m_yearBox = nullptr;
    QSpinBox* m_monthBox = nullptr;
    calendarwindow::DaySpinBox* m_dayBox = nullptr;
    calendarwindow::DateGrid* m_grid = nullptr;
    calendarwindow::DetailCanvas* m_detail = nullptr;
    calendarwindow::PageButton* m_notesButton = nullptr;
    calendarwindow::PageButton* m_calendarButton = nullptr;
    QComboBox* m_provinceBox = nullptr;
    QComboBox* m_placeBox = nullptr;
    QLabel* m_placeLabel = nullptr;
    QPlainTextEdit* m_riseSetBox = nullptr;
    QLineEdit* m_clockBox = nullptr;
    QTimer* m_clockTimer = nullptr;

    QAction* m_anniversaryAction = nullptr;
    QAction* m_noteAction = nullptr;
    QAction* m_scheduleAction = nullptr;
    QAction* m_marksAction = nullptr;
    QAction* m_luckyQueryAction = nullptr;
    QAction* m_noteQueryAction = nullptr;
    std::vector<std::pair<QAction*, QAction*>> m_toolActions; ///< tool-bar button and its menu command
};

/// Captions of the marks switch 窗口日期板显示(&B).
inline constexpr const char* kHideMarksCaption = "不在日期板显示记事安排标记(&B)";
inline constexpr const char* kShowMarksCaption = "在日期板显示记事安排标记(&B)";

// ---- Entry points ---------------------------------------------------------------------------

/// The open calendar window of this program, or nullptr.
CalendarWindow* calendarWindow(AppContext& ctx);
/// Command 6 (万年历): opens the window on today (or raises the open one). With the notes page
/// requested the page switches after opening. nullptr when the settings cannot be read.
CalendarWindow* openCalendarWindow(AppContext& ctx, CalendarPage page = CalendarPage::Calendar);
/// Shows a day (astronomical year) on a page, opening the window when it is closed.
void showCalendarDay(AppContext& ctx, int year, int month, int day, CalendarPage page);
/// The panel's mark icon: today in the open window (the day box when its month is shown,
/// else today's month), then the requested page; a closed window opens on today.
void showCalendarToday(AppContext& ctx, CalendarPage page);
/// Recomputes and redraws the open window's month; nothing when it is closed.
void refreshCalendarWindow(AppContext& ctx);

} // namespace bramblet
