#pragma once
// The main panel "window": a narrow frameless window that docks to a screen edge and hides
// there. It carries the roll-up menu of the 22 commands, the padlock canvas of the login
// lock, today's mark icon, the calendar displays of group 2 and the once-a-second clock.

#include "app/PanelDisplays.h"
#include "app/PanelView.h"
#include "data/Clock.h"

#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QSoundEffect;
class QToolButton;

namespace bramblet {

class Application;
class CommandList;
class RollUpMenu;
struct ShellContext;

class Panel : public QWidget, public PanelView {
    Q_OBJECT
public:
    /// Start-up sets this height; the designed size is 210 × 685.
    static constexpr int kStartHeight = 596;
    static constexpr int kMinimumWidth = 195;
    static constexpr int kMinimumHeight = 472;

    explicit Panel(Application& app, QWidget* parent = nullptr);
    ~Panel() override;

    // PanelView
    QWidget* window() override { return this; }
    void applyStyle(int style) override;
    void showLockState(LockState state, bool hasPassword) override;
    void refreshToday() override;
    void slideOut() override;

    /// Opens group `group` of the roll-up menu: the command list under its header, the display
    /// of group 2, the click sound.
    void openGroup(int group);
    int openGroupIndex() const;
    /// 更换式样 (command 19).
    void changeStyle();
    /// 时钟1: the announcement and the clock display at `now` (once per second of `now`).
    void clockTick(const LocalDateTime& now);
    /// 主贴边隐藏时钟 with the pointer at `mouse` (global coordinates).
    void dockTick(const QPoint& mouse);
    /// Clicks on the padlock canvas 画板2 and today's mark icon 画板1.
    void padlockClicked();
    void todayMarkClicked();
    /// Writes the panel's position now if a move is waiting to be saved.
    void savePosition();

    PanelDisplays& displays() { return *m_displays; }
    CommandList& commandList() { return *m_list; }
    /// Today's month as the panel last computed it.
    const TodayCalendar& today();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildHeader();
    void buildEdges();
    void layoutContent();
    void drawTodayMark();
    void drawDisplay();
    void popUpTrayMenu(const QPoint& globalPos);
    void playClick();
    void followDocking();
    DisplaySettings displaySettings() const;

    Application& m_app;
    ShellContext& m_ctx;
    RollUpMenu* m_menu = nullptr;
    CommandList* m_list = nullptr;
    PanelDisplays* m_displays = nullptr;
    QLabel* m_padlock = nullptr;
    QLabel* m_mark = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_iconLabel = nullptr;
    QToolButton* m_close = nullptr;
    QToolButton* m_hide = nullptr;
    std::vector<QWidget*> m_edges;

    QTimer m_clock;     ///< 时钟1
    QTimer m_dock;      ///< 主贴边隐藏时钟
    QTimer m_saveMoves; ///< saves the position once the panel stops moving
    LocalDateTime m_lastTick;
    bool m_ticked = false;
    std::optional<TodayCalendar> m_today;
    bool m_movePending = false;
    bool m_keptOut = false; ///< slid out by the tray: stays until the pointer has been over it
    QSoundEffect* m_click = nullptr;
    bool m_soundChecked = false;
    bool m_clickOnSwitch = false;
};

} // namespace bramblet
