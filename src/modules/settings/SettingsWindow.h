#pragma once
// The window 设置: seven groups of the settings row, each with its own 确定 button (the
// sexagenary mode takes effect on the click of its radio button). The window reads its
// controls, calls SettingsRules and shows the result; every control carries its design name.

#include "data/Database.h"
#include "data/Settings.h"
#include "data/DesktopLaunchers.h"
#include "modules/settings/SettingsRules.h"

#include <QWidget>

#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace bramblet {
class Ui;
}

namespace bramblet::settings {

/// What the window works on and whom it tells about changes.
struct SettingsWindowContext {
    Database& db;
    SettingsState& state;
    HotkeyRegistry& hotkeys;
    Ui& ui;
    desktop::XdgPlaces places;
    std::string executable;   ///< this program, for the autostart entry
    std::string launcherIcon; ///< the Icon of launchers written
    std::function<void(bool byLunarYearMonth)> sexagenaryModeChanged; ///< the calendar engine's mode
    std::function<void()> calendarChanged;  ///< 小年 changed: redraw the calendar window
    std::function<void()> lockStateChanged; ///< the login password changed: redraw the padlock
    std::function<void()> closed;           ///< hidden while closing (relock the panel)
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    explicit SettingsWindow(SettingsWindowContext context, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildStartGroup();
    QWidget* buildCalendarGroup();
    QWidget* buildLittleNewYearGroup();
    QWidget* buildSexagenaryGroup();
    QWidget* buildPanelGroup();
    QWidget* buildAnnouncementGroup();
    QWidget* buildPasswordGroup();
    void showOpeningValues();

    void applyStart();
    void applyCalendar();
    void applyLittleNewYear();
    void applySexagenary(bool byLunarYearMonth);
    void applyPanel();
    void applyAnnouncement();
    void applyPassword();

    void tell(const Notice& notice);
    void tellResult(const ButtonResult& result);
    QWidget* control(Control control) const;

    SettingsWindowContext m_ctx;
    bool m_autostartOn = false;

    QCheckBox* m_start = nullptr;
    QCheckBox* m_hideMarks = nullptr;
    QCheckBox* m_schedulesFirst = nullptr;
    QComboBox* m_littleNewYear = nullptr;
    QRadioButton* m_bySolarTerms = nullptr;
    QRadioButton* m_byLunarMonth = nullptr;
    QButtonGroup* m_panelStyles = nullptr;
    QButtonGroup* m_announceModes = nullptr;
    QCheckBox* m_announceHotkey = nullptr;
    QComboBox* m_announceModifier = nullptr;
    QComboBox* m_announceKey = nullptr;
    QLineEdit* m_password1 = nullptr;
    QLineEdit* m_password2 = nullptr;
    QComboBox* m_passwordModifier = nullptr;
    QComboBox* m_passwordKey = nullptr;
};

} // namespace bramblet::settings
