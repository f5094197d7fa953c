/*
 * Puts up a second tray icon whose picture alternates every half second, with a tool tip holding
 * the reminder message and a menu to toggle flashing, toggle music and remove the icon. Two
 * single-shot timers start each other in turn, so exactly one is pending while flashing and
 * neither once stopped. Each menu action's text is its state: the toggles compare it with the
 * shared constants to decide which way to go. Music goes through the caller's play and stop
 * callbacks, and remove() hides everything, emits removed() and deletes the object later.
 */
#include "modules/schedule/TrayReminder.h"

#include "artwork/Artwork.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

namespace bramblet {

namespace art = bramblet::artwork;

namespace {

// Each timer waits this long before switching the picture, so a full rest-to-flash-to-rest cycle
// takes 1000 ms.
constexpr int kFlashMs = 500;

} // namespace

TrayReminder::TrayReminder(const QString& message, const QString& music, Music player, QObject* parent)
    : QObject(parent), m_player(std::move(player)), m_musicPath(music) {
    setObjectName(QStringLiteral("托盘提醒"));
    // The menu has no parent, and the tray icon does not own its context menu, so the destructor
    // deletes it.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("托盘菜单"));
    m_flash = m_menu->addAction(QString::fromUtf8(kStopFlashing), this, &TrayReminder::toggleFlashing);
    m_music = m_menu->addAction(QString::fromUtf8(kStopMusic), this, &TrayReminder::toggleMusic);
    // With no music path the item stays hidden; musicStoppedElsewhere() checks this visibility
    // before touching the text.
    m_music->setVisible(!music.isEmpty());
    m_remove = m_menu->addAction(QString::fromUtf8(kRemoveIcon), this, &TrayReminder::remove);

    m_icon = new QSystemTrayIcon(this);
    QString tip = QStringLiteral("Bramblet提醒您：\n") + message;
    // CRLF pairs in the message become single line breaks in the tool tip.
    m_icon->setToolTip(tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click pops the menu up at the cursor; the context-menu click already gets
        // it through setContextMenu.
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });

    // Two one-shot timers hand the turn to each other, so the picture changes every half second.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("闪动时钟1"));
    m_timer1->setSingleShot(true);
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("闪动时钟2"));
    m_timer2->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, [this] {
        showPicture(true);
        m_timer2->start(kFlashMs);
    });
    connect(m_timer2, &QTimer::timeout, this, [this] {
        showPicture(false);
        m_timer1->start(kFlashMs);
    });

    // The rest picture shows first; timer 1 switches to the flash picture after 500 ms.
    showPicture(false);
    m_icon->show();
    m_timer1->start(kFlashMs);
}

TrayReminder::~TrayReminder() {
    delete m_menu;
}

bool TrayReminder::isFlashing() const {
    return m_timer1->isActive() || m_timer2->isActive();
}

void TrayReminder::showPicture(bool flashPhase) {
    m_flashPhase = flashPhase;
    m_icon->setIcon(art::icon(flashPhase ? art::kReminderTrayFlash : art::kReminderTrayRest));
}

void TrayReminder::toggleFlashing() {
    // The text "停止闪动" means the icon is flashing now, so this branch stops it.
    if (m_flash->text() == QString::fromUtf8(kStopFlashing)) {
        m_timer1->stop();
        m_timer2->stop();
        m_flash->setText(QString::fromUtf8(kStartFlashing));
    } else {
        m_timer1->start(kFlashMs);
        m_flash->setText(QString::fromUtf8(kStopFlashing));
    }
    // Either way the rest picture shows: stopping leaves it at rest, and restarting begins at rest
    // with timer 1 flipping to flash 500 ms later.
    showPicture(false);
}

void TrayReminder::toggleMusic() {
    // The text flips to "播放音乐" even without a stop callback; in the other branch it returns to
    // "停止音乐" only when play() reports that music started.
    if (m_music->text() == QString::fromUtf8(kStopMusic)) {
        m_music->setText(QString::fromUtf8(kPlayMusic));
        if (m_player.stop)
            m_player.stop();
    } else if (m_player.play && m_player.play()) {
        m_music->setText(QString::fromUtf8(kStopMusic));
    }
}

void TrayReminder::musicStoppedElsewhere() {
    if (m_music->isVisible() && m_music->text() == QString::fromUtf8(kStopMusic))
        m_music->setText(QString::fromUtf8(kPlayMusic));
}

void TrayReminder::resetMusicItem() {
    if (m_music->text() == QString::fromUtf8(kPlayMusic))
        m_music->setText(QString::fromUtf8(kStopMusic));
}

// Resets the music text so the menu reads as new, and stops the player only when this reminder had
// music.
void TrayReminder::remove() {
    m_timer1->stop();
    m_timer2->stop();
    m_music->setText(QString::fromUtf8(kStopMusic));
    m_icon->hide();
    if (!m_musicPath.isEmpty() && m_player.stop)
        m_player.stop();
    emit removed();
    // deleteLater, because this runs inside the action's triggered signal and the menu is deleted
    // with the object.
    deleteLater();
}

} // namespace bramblet
