/*
 * Builds and runs the perpetual calendar window: date boxes and navigation buttons, the month
 * grid, the place row with rise and set times, a clock, the day's detail canvas and its two pages,
 * plus menus and a toolbar whose buttons forward to the menu actions. The shown year, month and
 * day live in the shared m_ctx.calendar.state, and the computed month lives in
 * m_ctx.calendar.month. The write*Box helpers set a box and the state with signals blocked. User
 * edits go through the on*Changed handlers, which apply the calendarwindow correction rules and
 * then call computeAndRedraw, which recomputes the month, fits the day into it and redraws grid,
 * detail and rise/set. The entry points at the end reach the window through g_window, and the
 * notes page and most commands pass the login gate first.
 */
#include "modules/perpetual/CalendarWindow.h"
#include "ui/QtText.h"

#include "artwork/Artwork.h"
#include "calendar/Almanac.h"
#include "calendar/Locations.h"
#include "calendar/RiseSet.h"
#include "data/Clock.h"
#include "data/NoteDays.h"
#include "data/Settings.h"
#include "host/AppContext.h"
#include "modules/perpetual/CalendarWindowCanvases.h"
#include "modules/perpetual/CalendarWindowRules.h"
#include "modules/perpetual/PerpetualModule.h"
#include "ui/SingleWindow.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string_view>

namespace bramblet {

namespace cw = calendarwindow;

namespace {

// The calendar window the entry points share: opened() gives it back, and open() takes a factory
// that may return nullptr.
SingleWindow<CalendarWindow> g_window;

// Reads an index stored as text; surrounding spaces are trimmed and text that is not a number
// gives 0, e.g. " 3 " gives 3 and "x" gives 0.
int storedIndex(const SettingsRecord& settings, std::string_view column) {
    bool ok = false;
    const int value = qs(settings.raw(column)).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Row layout with no margins and 4 pixels between widgets, used by both the date row and the place
// row.
QHBoxLayout* rowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

// Right-aligned spin box of fixed width for the given range; Box must offer setRange and
// setAlignment, here TypedSpinBox or DaySpinBox.
template <typename Box> Box* spinBox(const char* name, int minimum, int maximum, int width) {
    auto* box = new Box;
    box->setObjectName(QString::fromUtf8(name));
    box->setRange(minimum, maximum);
    box->setFixedWidth(width);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Fixed-width combo box for the province and place lists, showing up to 16 entries before it
// scrolls.
QComboBox* placeBox(const char* name) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromUtf8(name));
    box->setFixedWidth(120);
    box->setMaxVisibleItems(16);
    return box;
}

QLabel* plainLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// Returns nullopt when the settings record cannot be read, and the caller then refuses to open the
// window. Each flag is a comparison of stored text with "1", so any other text counts as its other
// state. The province and place indices may be out of range here; the constructor clamps them.
std::optional<CalendarWindowSettings> readCalendarWindowSettings(Database& db) {
    const auto settings = SettingsRecord::read(db);
    if (!settings)
        return std::nullopt;
    CalendarWindowSettings out;
    out.byLunarYear = settings->raw("显示提示区") == "1";
    // "1" is the settings window's "启动时不显示安排记事标记".
    out.marksShown = settings->raw("显示标记") != "1";
    out.notesFirst = settings->raw("优先显示") == "1";
    out.province = storedIndex(*settings, "其他1");
    out.place = storedIndex(*settings, "其他2");
    return out;
}

// Builds top to bottom: menus, date row, weekday captions, grid, place row, rise/set and clock
// boxes, then the detail canvas and page buttons. The sexagenary mode is put into the shared state
// before goToToday, so the first month computed already uses it.
CalendarWindow::CalendarWindow(AppContext& ctx, const CalendarWindowSettings& settings, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_marksShown(settings.marksShown) {
    setObjectName(QStringLiteral("万年历"));
    setWindowTitle(QStringLiteral("万年历"));
    setWindowIcon(artwork::commandIcon(6));
    setAttribute(Qt::WA_DeleteOnClose);
    m_ctx.calendar.state.sexagenaryMode =
        settings.byLunarYear ? calendar::SexagenaryMode::ByLunarYear : calendar::SexagenaryMode::BySolarTerms;

    buildMenusAndToolBar();

    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->setSpacing(6);
    outer->addWidget(buildDateRow());

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* weekdays = new QHBoxLayout;
    weekdays->setSpacing(0);
    static const char* const kWeekdayCaptions[] = {"星期日", "星期一", "星期二", "星期三",
                                                   "星期四", "星期五", "星期六"};
    // Captions start on Sunday, and each is coloured by its column index through weekdayColour and
    // made as wide as a grid cell.
    for (int w = 0; w < cw::kGridColumns; ++w) {
        QLabel* label = plainLabel(QString::fromUtf8(kWeekdayCaptions[w]));
        label->setFixedWidth(cw::DateGrid::kCellWidth);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, cw::weekdayColour(w));
        label->setPalette(palette);
        weekdays->addWidget(label);
    }
    left->addLayout(weekdays);
    m_grid = new cw::DateGrid;
    left->addWidget(m_grid);
    left->addWidget(buildPlaceRow());
    m_riseSetBox = new QPlainTextEdit;
    m_riseSetBox->setObjectName(QStringLiteral("升降超级编辑框"));
    m_riseSetBox->setReadOnly(true);
    m_riseSetBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_riseSetBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_riseSetBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    // As wide as the grid and tall enough for two lines plus 12 pixels; with scroll bars and
    // wrapping off, longer text is cut rather than scrolled.
    m_riseSetBox->setFixedSize(m_grid->width(), QFontMetrics(m_riseSetBox->font()).lineSpacing() * 2 + 12);
    left->addWidget(m_riseSetBox);
    m_clockBox = new QLineEdit;
    m_clockBox->setObjectName(QStringLiteral("现在时间超级编辑框"));
    m_clockBox->setReadOnly(true);
    m_clockBox->setFocusPolicy(Qt::NoFocus);
    m_clockBox->setFixedWidth(m_grid->width());
    left->addWidget(m_clockBox);
    body->addLayout(left);

    m_detail = new cw::DetailCanvas;
    m_detail->setFixedWidth(272);
    m_detail->setContextMenuPolicy(Qt::PreventContextMenu);
    body->addWidget(m_detail);

    auto* pages = new QVBoxLayout;
    pages->setSpacing(4);
    m_notesButton = new cw::PageButton(QStringLiteral("安排与记事"),
                                       artwork::toolbarIconPath(QStringLiteral("schedule")));
    m_notesButton->setObjectName(QStringLiteral("记事安排图形按钮"));
    m_calendarButton = new cw::PageButton(QStringLiteral(" 日    历 "),
                                          artwork::toolbarIconPath(QStringLiteral("calendar")));
    m_calendarButton->setObjectName(QStringLiteral("日历图形按钮"));
    // The calendar page is shown first, so its own button starts disabled; switchToPage and
    // redrawDay keep the button of the shown page disabled.
    m_calendarButton->setEnabled(false);
    pages->addWidget(m_notesButton);
    pages->addWidget(m_calendarButton);
    pages->addStretch();
    body->addLayout(pages);
    outer->addLayout(body);
    setCentralWidget(central);

    // The write*Box helpers block these signals, so the handlers run only for user input and for
    // the setValue calls made by stepping, grid clicks and arrow keys.
    connect(m_yearBox, &QSpinBox::valueChanged, this, &CalendarWindow::onYearChanged);
    connect(m_monthBox, &QSpinBox::valueChanged, this, &CalendarWindow::onMonthChanged);
    connect(m_dayBox, &QSpinBox::valueChanged, this, &CalendarWindow::onDayChanged);
    connect(m_grid, &cw::DateGrid::clickedAt, this, &CalendarWindow::onGridClicked);
    connect(m_grid, &cw::DateGrid::arrowPressed, this, &CalendarWindow::onArrow);
    connect(m_grid, &cw::DateGrid::doubleClicked, this, &CalendarWindow::openNoteEditor);
    // A right click on the detail canvas opens the editor only while the notes page is shown.
    connect(m_detail, &cw::DetailCanvas::rightClicked, this, [this] {
        if (m_page == CalendarPage::Notes)
            openNoteEditor();
    });
    connect(m_notesButton, &QAbstractButton::clicked, this, [this] { switchToPage(CalendarPage::Notes); });
    connect(m_calendarButton, &QAbstractButton::clicked, this,
            [this] { switchToPage(CalendarPage::Calendar); });

    // Runs before the place is chosen, so the first rise/set text uses whatever m_latitude and
    // m_longitude hold until onPlaceChosen below sets them.
    goToToday();

    // The stored place, chosen without writing it back.
    const auto& provinces = calendar::provinces();
    if (!provinces.empty()) {
        // Stored indices are clamped into the lists, e.g. a stored place of 12 in a province with
        // 5 places selects place 4; an empty province list or place list skips the choice.
        const int province = std::clamp(settings.province, 0, static_cast<int>(provinces.size()) - 1);
        m_provinceBox->setCurrentIndex(province);
        fillPlaces(province);
        const int places = static_cast<int>(provinces[static_cast<std::size_t>(province)].places.size());
        if (places > 0) {
            const int place = std::clamp(settings.place, 0, places - 1);
            m_placeBox->setCurrentIndex(place);
            onPlaceChosen(place);
        }
    }
    // From here on, a place the user picks is saved to the settings by onPlaceChosen.
    m_opening = false;

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("万年历时钟1"));
    // Half a second, so that the seconds shown never skip.
    m_clockTimer->setInterval(500);
    connect(m_clockTimer, &QTimer::timeout, this, &CalendarWindow::updateClock);
    m_clockTimer->start();
    // Filled at once so the box is not empty until the first tick.
    updateClock();
    updateCommandStates();
    // Fixed to the layout's hint once every row exists, so the window cannot be resized.
    setFixedSize(sizeHint());

    // What the month shows follows the marks, the settings, a restore and the date; the day's
    // notes page follows the lock.
    for (auto event :
         {&HostEvents::calendarSettingsChanged, &HostEvents::settingsReloaded, &HostEvents::dayChanged})
        connect(&m_ctx.events, event, this, &CalendarWindow::refreshMonth);
    // Marks changes also redraw the whole month, since the grid shows the marks of every day.
    connect(&m_ctx.events, &HostEvents::marksChanged, this, &CalendarWindow::refreshMonth);
    // Unlocking only redraws the detail; the notes page itself is reopened by the user.
    connect(&m_ctx.events, &HostEvents::unlocked, this, &CalendarWindow::redrawDay);
}

CalendarWindow::~CalendarWindow() = default;

void CalendarWindow::buildMenusAndToolBar() {
    // Makes a named action that runs slot when triggered.
    const auto action = [this](const QString& name, const QString& caption, auto slot) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Wraps a service so it runs only after the login gate passes. The lambda keeps a reference to
    // the Service object in m_ctx.services, so it calls whatever that service holds at the moment
    // of triggering.
    const auto service = [this](const Service<void()>& open) {
        return [this, &open] {
            if (passGate())
                open();
        };
    };
    m_anniversaryAction = action(QStringLiteral("纪念日菜单"), QStringLiteral("纪念日(&A)"),
                                 service(m_ctx.services.openAnniversaries));
    // openNoteEditor checks both the service and the gate itself, so no service() wrapper is used.
    m_noteAction =
        action(QStringLiteral("记事菜单"), QStringLiteral("记事(&N)"), [this] { openNoteEditor(); });
    m_scheduleAction = action(QStringLiteral("日程安排菜单"), QStringLiteral("日程安排(&M)"),
                              service(m_ctx.services.openSchedulesFromCalendar));
    m_marksAction = action(QStringLiteral("窗口日期板显示菜单"),
                           QString::fromUtf8(m_marksShown ? kHideMarksCaption : kShowMarksCaption),
                           [this] { toggleMarks(); });
    // The auspicious-day query reads no personal data and opens without the gate.
    m_luckyQueryAction = action(QStringLiteral("吉日查询菜单"), QStringLiteral("吉日查询(&R)"),
                                [this] { openDayQueryWindow(m_ctx, DayQueryMode::AuspiciousDays); });
    m_noteQueryAction = action(QStringLiteral("记事查询菜单"), QStringLiteral("记事查询(&S)"), [this] {
        if (passGate())
            openDayQueryWindow(m_ctx, DayQueryMode::Notes);
    });

    QMenu* settingsMenu = menuBar()->addMenu(QStringLiteral("设置(&S)"));
    settingsMenu->addActions({m_anniversaryAction, m_noteAction, m_scheduleAction, m_marksAction});
    QMenu* queryMenu = menuBar()->addMenu(QStringLiteral("查询(&V)"));
    queryMenu->addActions({m_luckyQueryAction, m_noteQueryAction});
    // Enabled states are refreshed each time a menu is about to open, so a service made available
    // after the window opened is picked up then.
    for (QMenu* menu : {settingsMenu, queryMenu})
        connect(menu, &QMenu::aboutToShow, this, &CalendarWindow::updateCommandStates);

    auto* toolBar = addToolBar(QStringLiteral("工具条1"));
    toolBar->setObjectName(QStringLiteral("工具条1"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(24, 24));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    struct ToolButton {
        int number;
        const char* caption;
        const char* icon;
        QAction* command;
    };
    const ToolButton buttons[] = {{1, "纪念日", "anniversary", m_anniversaryAction},
                                  {2, "记事", "note", m_noteAction},
                                  {3, "日程安排", "schedule", m_scheduleAction},
                                  {5, "吉日查询", "lucky-query", m_luckyQueryAction},
                                  {6, "记事查询", "note-query", m_noteQueryAction}};
    for (const ToolButton& b : buttons) {
        if (b.number == 5)
            toolBar->addSeparator(); // button 4
        QAction* tool = toolBar->addAction(artwork::icon(artwork::toolbarIconPath(QString::fromUtf8(b.icon))),
                                           QString::fromUtf8(b.caption));
        tool->setObjectName(QStringLiteral("工具条按钮%1").arg(b.number));
        // The toolbar action only forwards to its menu action, so gating and handling live in one
        // place; m_toolActions pairs them so updateCommandStates can copy the menu state.
        connect(tool, &QAction::triggered, b.command, &QAction::trigger);
        m_toolActions.emplace_back(tool, b.command);
    }
}

QWidget* CalendarWindow::buildDateRow() {
    auto* row = new QWidget;
    QHBoxLayout* layout = rowLayout(row);
    // The year range is in shown years; calendar::shownYear turns a stored year into the box's
    // value.
    m_yearBox = spinBox<cw::TypedSpinBox>("年编辑框", calendar::kFirstShownYear, calendar::kLastShownYear, 78);
    m_monthBox = spinBox<cw::TypedSpinBox>("月编辑框", 1, 12, 52);
    m_dayBox = spinBox<cw::DaySpinBox>("日编辑框", 1, 31, 52);
    // Typed values outside a box are corrected as the year, month and day rules say, on the spot.
    m_yearBox->setCorrection([this](int typed) { return cw::yearBoxChanged(typed, m_lastShownYear).shown; });
    m_monthBox->setCorrection(cw::monthBoxMonth);
    // Day correction and stepping read the shared year and month, so they follow the month
    // currently shown.
    m_dayBox->setCorrection([this](int typed) {
        return cw::dayBoxDay(typed, m_ctx.calendar.state.year, m_ctx.calendar.state.month);
    });
    m_dayBox->setStepper([this](int value, int steps) {
        return cw::steppedDay(value, steps, m_ctx.calendar.state.year, m_ctx.calendar.state.month);
    });
    layout->addWidget(plainLabel(QStringLiteral("公元")));
    layout->addWidget(m_yearBox);
    layout->addWidget(plainLabel(QStringLiteral("年")));
    layout->addWidget(m_monthBox);
    layout->addWidget(plainLabel(QStringLiteral("月")));
    layout->addWidget(m_dayBox);
    layout->addWidget(plainLabel(QStringLiteral("日")));
    layout->addSpacing(16);

    struct Navigation {
        const char* name;
        const char* caption;
        const char* icon;
        std::function<void()> action;
    };
    const Navigation buttons[] = {
        {"上年按钮", "上年", "prev-year", [this] { stepYear(-1); }},
        {"上月按钮", "上月", "prev-month", [this] { stepMonth(-1); }},
        {"今天按钮", "今天", "today", [this] { showToday(); }},
        {"下月按钮", "下月", "next-month", [this] { stepMonth(1); }},
        {"下年按钮", "下年", "next-year", [this] { stepYear(1); }},
    };
    for (const Navigation& n : buttons) {
        auto* button = new QPushButton(artwork::icon(artwork::toolbarIconPath(QString::fromUtf8(n.icon))),
                                       QString::fromUtf8(n.caption));
        button->setObjectName(QString::fromUtf8(n.name));
        button->setIconSize(QSize(20, 20));
        // Holding a month or year button scrolls; 今天 acts once.
        button->setAutoRepeat(std::string_view(n.caption) != "今天");
        // A held button waits 400 ms, then repeats every 120 ms.
        button->setAutoRepeatDelay(400);
        button->setAutoRepeatInterval(120);
        connect(button, &QPushButton::clicked, this, n.action);
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

QWidget* CalendarWindow::buildPlaceRow() {
    auto* row = new QWidget;
    QHBoxLayout* layout = rowLayout(row);
    m_provinceBox = placeBox("省组合框");
    m_placeBox = placeBox("地市组合框");
    m_placeLabel = new QLabel;
    m_placeLabel->setObjectName(QStringLiteral("经纬度标签"));
    // Provinces are listed once here; fillPlaces refills the places for each province. activated
    // fires only on a user choice, not on setCurrentIndex, so the constructor calls onPlaceChosen
    // itself.
    for (const calendar::Province& province : calendar::provinces())
        m_provinceBox->addItem(qs(province.name));
    layout->addWidget(m_provinceBox);
    layout->addWidget(m_placeBox);
    layout->addWidget(m_placeLabel, 1);
    connect(m_provinceBox, &QComboBox::activated, this, &CalendarWindow::onProvinceChosen);
    connect(m_placeBox, &QComboBox::activated, this, &CalendarWindow::onPlaceChosen);
    return row;
}

void CalendarWindow::updateCommandStates() {
    // The commands other modules serve are there once their module is.
    const Services& services = m_ctx.services;
    m_anniversaryAction->setEnabled(services.openAnniversaries.available());
    m_noteAction->setEnabled(services.openQuickNoteEditor.available());
    m_scheduleAction->setEnabled(services.openSchedulesFromCalendar.available());
    // Toolbar buttons copy their menu action's state. The marks and query actions are not touched
    // here and keep their enabled state.
    for (const auto& [tool, command] : m_toolActions)
        tool->setEnabled(command->isEnabled());
}

// ---- Boxes and navigation ------------------------------------------------------------------

void CalendarWindow::writeYearBox(int year) {
    // Converts the stored year to the shown value and sets it without firing onYearChanged.
    // m_lastShownYear remembers that value for the next correction, the text turns red where
    // isShownInRed says so, and the shared state keeps the stored year, which may differ from the
    // box value.
    const int shown = calendar::shownYear(year);
    {
        const QSignalBlocker blocker(m_yearBox);
        m_yearBox->setValue(shown);
    }
    m_lastShownYear = shown;
    QPalette palette = m_yearBox->palette();
    palette.setColor(QPalette::Text, cw::isShownInRed(year) ? cw::kRed : cw::kBlack);
    m_yearBox->setPalette(palette);
    m_ctx.calendar.state.year = year;
}

void CalendarWindow::writeMonthBox(int month) {
    // Sets the box and the shared month without firing onMonthChanged.
    const QSignalBlocker blocker(m_monthBox);
    m_monthBox->setValue(month);
    m_ctx.calendar.state.month = month;
}

void CalendarWindow::writeDayBox(int day) {
    const QSignalBlocker blocker(m_dayBox);
    const calendar::CalendarState& state = m_ctx.calendar.state;
    // The maximum is set before the value, so the spin box caps a day that does not fit the new
    // month instead of rejecting a valid one.
    m_dayBox->setMaximum(cw::dayBoxMaximum(state.year, state.month));
    m_dayBox->setValue(day);
    m_ctx.calendar.state.day = day;
}

void CalendarWindow::onYearChanged(int value) {
    // Turns the box value into a stored year by the year rule, writes back its shown form and
    // recomputes the month.
    const cw::YearBoxOutcome outcome = cw::yearBoxChanged(value, m_lastShownYear);
    writeYearBox(outcome.year);
    computeAndRedraw();
}

void CalendarWindow::onMonthChanged(int value) {
    const int month = cw::monthBoxMonth(value);
    // The box is rewritten only when the rule changed the typed month; the shared month is set
    // either way before recomputing.
    if (month != value)
        writeMonthBox(month);
    m_ctx.calendar.state.month = month;
    computeAndRedraw();
}

void CalendarWindow::onDayChanged(int value) {
    const calendar::CalendarState& state = m_ctx.calendar.state;
    // A day change only reselects within the computed month; the month itself is not recomputed.
    const int day = cw::dayBoxDay(value, state.year, state.month);
    if (day != value)
        writeDayBox(day);
    selectDay(day);
}

void CalendarWindow::stepYear(int delta) {
    const int year = m_ctx.calendar.state.year;
    // setValue is not blocked, so onYearChanged does the conversion and the redraw.
    m_yearBox->setValue(calendar::shownYear(delta < 0 ? cw::previousYear(year) : cw::nextYear(year)));
}

void CalendarWindow::stepMonth(int delta) {
    const calendar::CalendarState& state = m_ctx.calendar.state;
    const cw::YearMonth current{state.year, state.month};
    const cw::YearMonth target = delta < 0 ? cw::previousMonth(current) : cw::nextMonth(current);
    // The year is written silently first; setValue on the month box then goes through
    // onMonthChanged, which recomputes with both the new year and month.
    writeYearBox(target.year);
    m_monthBox->setValue(target.month);
}

void CalendarWindow::goToToday() {
    const calendar::CalendarDate t = today();
    showDay(t.year, t.month, t.day);
}

void CalendarWindow::showDay(int year, int month, int day) {
    // The day box is written once the month is known (redrawMonth keeps the day inside it).
    m_ctx.calendar.state.day = day;
    // Out-of-range values are clamped, e.g. month 13 shows December; both boxes are written
    // silently, so the one computeAndRedraw below does all the drawing.
    writeMonthBox(std::clamp(month, 1, 12));
    writeYearBox(std::clamp(year, calendar::kFirstYear, calendar::kLastYear));
    computeAndRedraw();
}

void CalendarWindow::showToday() {
    const calendar::CalendarDate t = today();
    const calendar::CalendarState& state = m_ctx.calendar.state;
    // Inside the shown month only the day moves, without recomputing; otherwise the whole month is
    // rebuilt around today.
    if (state.year == t.year && state.month == t.month) {
        writeDayBox(t.day);
        selectDay(t.day);
    } else {
        goToToday();
    }
}

void CalendarWindow::computeAndRedraw() {
    // Fills m_ctx.calendar.month from the shared state; redrawMonth must follow, because the grid,
    // detail and rise/set all read that month.
    computeSharedMonth(m_ctx);
    redrawMonth();
}

void CalendarWindow::refreshMonth() {
    computeAndRedraw();
}

void CalendarWindow::redrawMonth() {
    const calendar::CalendarState& state = m_ctx.calendar.state;
    // The kept day is fitted into the month by dayInMonth; writeDayBox stores the result in
    // state.day, which selectDay then uses.
    writeDayBox(cw::dayInMonth(state.day, state.year, state.month));
    selectDay(state.day);
}

int CalendarWindow::selectedRecord() const {
    const calendar::CalendarState& state = m_ctx.calendar.state;
    return cw::recordIndexOfDay(state.day, state.year, state.month);
}

void CalendarWindow::selectDay(int day) {
    m_ctx.calendar.state.day = day;
    // The grid gets the shared month, the selected record and the marks flag, then the detail and
    // rise/set follow the same record.
    m_grid->setMonth(&m_ctx.calendar.month, selectedRecord(), m_marksShown);
    redrawDay();
    updateRiseSet();
}

void CalendarWindow::onGridClicked(QPointF position) {
    const calendar::CalendarState& state = m_ctx.calendar.state;
    // dayAtGridPoint gives no day for points outside the month's cells. A hit goes through the day
    // box, so onDayChanged does the selecting.
    const auto day = cw::dayAtGridPoint(position.x(), position.y(), m_grid->width(), m_grid->height(),
                                        m_ctx.calendar.month.firstWeekday, state.year, state.month);
    if (day)
        m_dayBox->setValue(*day);
}

void CalendarWindow::onArrow(cw::ArrowKey key) {
    const calendar::CalendarState& state = m_ctx.calendar.state;
    // The arrow rule may give no day, which leaves the selection as it is; otherwise the day box
    // carries the move, as with clicks.
    if (const auto day = cw::dayAfterArrowKey(key, state.day, state.year, state.month))
        m_dayBox->setValue(*day);
}

// ---- Detail, rise and set, clock -----------------------------------------------------------

void CalendarWindow::redrawDay() {
    const calendar::MonthCalendar& month = m_ctx.calendar.month;
    const int i = selectedRecord();
    // Nothing is drawn when the selected record lies outside 1..dayCount.
    if (i < 1 || i > month.dayCount)
        return;
    // The notes page is never left showing behind a lock.
    if (m_page == CalendarPage::Notes && m_ctx.settings.lockState == LockState::Locked) {
        m_page = CalendarPage::Calendar;
        m_notesButton->setEnabled(true);
        m_calendarButton->setEnabled(false);
    }
    const calendar::DayRecord& record = month.record(i);
    // The calendar page shows the day's lines with its anniversaries and double-hour entries. The
    // notes page reads note text from the database only for a day with a note mark and passes
    // nullopt otherwise.
    if (m_page == CalendarPage::Calendar) {
        m_detail->drawCalendarPage(cw::calendarPageLines(month, i, m_ctx.settings.marks.anniversaries),
                                   cw::doubleHourEntries(calendar::doubleHours(record.day)));
        return;
    }
    std::optional<std::string> note;
    if (!record.noteMark.empty())
        note = noteTextOn(m_ctx.db, calendar::dayNumberToDayValue(record.day));
    m_detail->drawNotesPage(cw::notesPageLines(record.scheduleText, note));
}

QStringList CalendarWindow::detailText() const {
    // The text lines as last drawn on the detail canvas.
    return m_detail->drawnText();
}

void CalendarWindow::updateRiseSet() {
    const int i = selectedRecord();
    if (i < 1 || i > m_ctx.calendar.month.dayCount)
        return;
    // riseSetText takes west longitude and latitude in radians. Its CRLF line ends become LF so
    // the box shows no extra breaks.
    QString text =
        qs(calendar::riseSetText(m_ctx.calendar.month.record(i).day, calendar::westLongitude(m_longitude),
                                 calendar::latitudeRadians(m_latitude)));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_riseSetBox->setPlainText(text);
}

void CalendarWindow::updateClock() {
    const LocalDateTime now = clock().now();
    // Hours, minutes and seconds are padded to two digits, e.g. 9:5:3 shows as 09:05:03.
    const QString text = QStringLiteral("现在时间:%1年%2月%3日 %4:%5:%6")
                             .arg(now.year)
                             .arg(now.month)
                             .arg(now.day)
                             .arg(now.hour, 2, 10, QLatin1Char('0'))
                             .arg(now.minute, 2, 10, QLatin1Char('0'))
                             .arg(now.second, 2, 10, QLatin1Char('0'));
    // Rewritten only when the text changed, so a second tick within the same second does nothing.
    if (m_clockBox->text() != text)
        m_clockBox->setText(text);
}

// ---- Place ---------------------------------------------------------------------------------

void CalendarWindow::fillPlaces(int province) {
    // Refilled with signals blocked; an out-of-range province leaves the place box empty.
    const QSignalBlocker blocker(m_placeBox);
    m_placeBox->clear();
    const auto& provinces = calendar::provinces();
    if (province < 0 || province >= static_cast<int>(provinces.size()))
        return;
    for (const calendar::Place& place : provinces[static_cast<std::size_t>(province)].places)
        m_placeBox->addItem(qs(place.name));
}

void CalendarWindow::onProvinceChosen(int index) {
    // A new province selects its first place, which also updates the rise/set text and saves the
    // choice.
    fillPlaces(index);
    if (m_placeBox->count() > 0) {
        m_placeBox->setCurrentIndex(0);
        onPlaceChosen(0);
    }
}

void CalendarWindow::onPlaceChosen(int index) {
    const int province = m_provinceBox->currentIndex();
    const auto& provinces = calendar::provinces();
    // Both indices are checked against the tables before use. The label shows degrees and minutes,
    // while m_latitude and m_longitude take the place's computed values for updateRiseSet.
    if (province < 0 || province >= static_cast<int>(provinces.size()))
        return;
    const auto& places = provinces[static_cast<std::size_t>(province)].places;
    if (index < 0 || index >= static_cast<int>(places.size()))
        return;
    const calendar::Place& place = places[static_cast<std::size_t>(index)];
    m_placeLabel->setText(QStringLiteral("东经: %1°%2'  北纬: %3°%4'")
                              .arg(place.longitudeDegrees)
                              .arg(place.longitudeMinutes)
                              .arg(place.latitudeDegrees)
                              .arg(place.latitudeMinutes));
    m_latitude = place.latitude();
    m_longitude = place.longitude();
    // The place is the window's next opening place; the user hears when it could not be kept.
    if (!m_opening && !SettingsRecord::write(
                          m_ctx.db, {{"其他1", std::to_string(province)}, {"其他2", std::to_string(index)}}))
        m_ctx.ui.warn(QString::fromUtf8(kDatabaseWriteFailed), QString::fromUtf8(kErrorTitle), this);
    updateRiseSet();
}

// ---- Commands and pages --------------------------------------------------------------------

bool CalendarWindow::passGate() {
    return m_ctx.services.loginGate();
}

void CalendarWindow::toggleMarks() {
    // Gated like the other personal-data commands. Flipping the flag also swaps the caption, and
    // the month is redrawn so the grid gets the new flag through selectDay.
    if (!passGate())
        return;
    m_marksShown = !m_marksShown;
    m_marksAction->setText(QString::fromUtf8(m_marksShown ? kHideMarksCaption : kShowMarksCaption));
    computeAndRedraw();
}

void CalendarWindow::openNoteEditor() {
    // Does nothing while no quick editor is provided or the gate refuses; the editor opens on the
    // shared day, over this window.
    if (!m_ctx.services.openQuickNoteEditor.available() || !passGate())
        return;
    const calendar::CalendarState& state = m_ctx.calendar.state;
    m_ctx.services.openQuickNoteEditor({state.year, state.month, state.day}, this);
}

bool CalendarWindow::switchToPage(CalendarPage page) {
    // Only the notes page needs the gate; when it is refused, the page is left as it was and false
    // is returned.
    if (page == CalendarPage::Notes && !passGate())
        return false;
    m_page = page;
    m_notesButton->setEnabled(page != CalendarPage::Notes);
    m_calendarButton->setEnabled(page != CalendarPage::Calendar);
    redrawDay();
    return true;
}

void CalendarWindow::closeEvent(QCloseEvent* event) {
    // Accepting the close lets WA_DeleteOnClose delete the window afterwards.
    event->accept();
    // Hidden first, so that the count of open module windows no longer includes this one.
    hide();
    m_ctx.services.relockIfIdle(this);
}

// ---- Entry points --------------------------------------------------------------------------

CalendarWindow* calendarWindow(AppContext& ctx) {
    // Returns the open window only when it was built for this context; for another context it
    // gives nullptr.
    CalendarWindow* window = g_window.opened();
    return window && &window->context() == &ctx ? window : nullptr;
}

CalendarWindow* openCalendarWindow(AppContext& ctx, CalendarPage page) {
    // notesPage is captured by reference so that the factory, when it runs, can add the stored
    // notes-first setting. A settings read failure warns and yields nullptr, which is passed back
    // to the caller.
    bool notesPage = page == CalendarPage::Notes;
    CalendarWindow* window = g_window.open([&ctx, &notesPage]() -> CalendarWindow* {
        const auto settings = readCalendarWindowSettings(ctx.db);
        if (!settings) {
            ctx.ui.warn(QStringLiteral("读取设置失败，不能打开万年历！"), QStringLiteral("错误"));
            return nullptr;
        }
        notesPage = notesPage || settings->notesFirst;
        return new CalendarWindow(ctx, *settings);
    });
    if (!window)
        return nullptr;
    if (notesPage && window->page() != CalendarPage::Notes)
        window->switchToPage(CalendarPage::Notes);
    return window;
}

void showCalendarDay(AppContext& ctx, int year, int month, int day, CalendarPage page) {
    // Opens the window when none belongs to ctx, then moves to the day. The page switches only
    // when it differs, so a refused gate leaves the calendar page shown.
    CalendarWindow* window = calendarWindow(ctx);
    if (!window)
        window = openCalendarWindow(ctx);
    if (!window)
        return;
    window->showDay(year, month, day);
    if (window->page() != page)
        window->switchToPage(page);
}

void showCalendarToday(AppContext& ctx, CalendarPage page) {
    // A new window starts on today, since its constructor calls goToToday, so only an open one
    // needs showToday and presentWindow. Here the page switches only toward notes, never back to
    // the calendar.
    CalendarWindow* window = calendarWindow(ctx);
    if (!window) {
        openCalendarWindow(ctx, page);
        return;
    }
    window->showToday();
    presentWindow(window);
    if (page == CalendarPage::Notes && window->page() != CalendarPage::Notes)
        window->switchToPage(CalendarPage::Notes);
}

void refreshCalendarWindow(AppContext& ctx) {
    // Nothing happens when no window for this context is open.
    if (CalendarWindow* window = calendarWindow(ctx))
        window->refreshMonth();
}

} // namespace bramblet
