#pragma once
// The tray reminder: a second icon in the notification area that flashes between two pictures
// every half second while today has tray reminders. Its tool tip holds the messages; a click
// opens the menu "托盘菜单" to stop or restart the flashing, stop or play the music again and
// remove the icon.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

namespace bramblet {

inline constexpr const char* kStopFlashing = "停止闪动";
inline constexpr const char* kStartFlashing = "闪动图标";
inline constexpr const char* kStopMusic = "停止音乐";
inline constexpr const char* kPlayMusic = "播放音乐";
inline constexpr const char* kRemoveIcon = "退出图标";

class TrayReminder : public QObject {
    Q_OBJECT
public:
    /// What the music item does with the shared player: start the tray music (true when it
    /// plays) and stop it.
    struct Music {
        std::function<bool()> play;
        std::function<void()> stop;
    };

    /// `music` is empty when today's tray reminders have no music: the menu then has no music item.
    TrayReminder(const QString& message, const QString& music, Music player, QObject* parent = nullptr);
    ~TrayReminder() override;

    QSystemTrayIcon* icon() const { return m_icon; }
    QMenu* menu() const { return m_menu; }
    QAction* flashAction() const { return m_flash; }
    QAction* musicAction() const { return m_music; }
    QAction* removeAction() const { return m_remove; }
    /// Whether the second picture shows now (the flash phase).
    bool showsFlashPicture() const { return m_flashPhase; }
    bool isFlashing() const;

    /// The shared player was stopped elsewhere (a message window closed): the item offers to play.
    void musicStoppedElsewhere();
    /// The schedule window closed: the music item reads "停止音乐" again.
    void resetMusicItem();

signals:
    /// "退出图标": the icon is gone; the object is deleted later.
    void removed();

private:
    void showPicture(bool flashPhase);
    void toggleFlashing();
    void toggleMusic();
    void remove();

    QSystemTrayIcon* m_icon = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_flash = nullptr;
    QAction* m_music = nullptr;
    QAction* m_remove = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    Music m_player;
    QString m_musicPath;
    bool m_flashPhase = false;
};

} // namespace bramblet
