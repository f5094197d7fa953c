#pragma once
// The window "闹钟定时": the alarm list with its countdowns, the boxes of a new alarm, and 添加,
// 删除, 清空, 隐藏 and the music preview. The alarms live in the ReminderSession and keep running
// while the window is hidden; the window shows them.

#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace bramblet {

struct AppContext;
class ReminderSession;
enum class AlarmField;

/// The music dialog's filter, shared with the schedule window.
extern const char* const kMusicFilter;

class AlarmWindow : public QWidget {
    Q_OBJECT
public:
    AlarmWindow(AppContext& ctx, ReminderSession& session, QWidget* parent = nullptr);

    void addAlarm();
    void deleteAlarm();
    void clearAlarms();
    /// "隐藏" (also the close box and minimising): hides while an alarm runs, otherwise closes and
    /// drops the finished alarms.
    void hideOrClose();
    void togglePreview();
    void chooseMusic();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void kindChosen(int kind);
    void showRows();
    void showClock();
    void stopPreview();
    QWidget* fieldWidget(AlarmField field) const;

    AppContext& m_ctx;
    ReminderSession& m_session;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_kind = nullptr;
    QFrame* m_timeFrame = nullptr;
    QFrame* m_minutesFrame = nullptr;
    QLineEdit* m_hour = nullptr;
    QLineEdit* m_minute = nullptr;
    QLineEdit* m_minutes = nullptr;
    QCheckBox* m_messageTick = nullptr;
    QComboBox* m_message = nullptr;
    QCheckBox* m_musicTick = nullptr;
    QLineEdit* m_music = nullptr;
    QPushButton* m_choose = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_now = nullptr;
    QLabel* m_uptime = nullptr;
    QTimer* m_clockTimer = nullptr;
    bool m_closing = false;
};

} // namespace bramblet
