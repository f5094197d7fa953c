#pragma once
// The spoken time: plays the clips of announcementClips for the current time, each started
// when the pause after the one before has passed (QSoundEffect, clips compiled in). It runs on
// the GUI thread's timers; the running flag keeps a second announcement from starting, and
// none starts while reminder music plays.

#include "modules/settings/Announcement.h"

#include <QObject>
#include <QTime>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class QSoundEffect;

namespace bramblet::settings {

class SpokenTime : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<QTime()> now;                   ///< the program's clock
        std::function<bool()> reminderMusicPlaying;   ///< empty: never
    };
    /// `pauseDivisor` shortens every pause (tests); 1 in the program.
    explicit SpokenTime(Hooks hooks, int pauseDivisor = 1, QObject* parent = nullptr);
    ~SpokenTime() override;

    /// Starts speaking the time; false (and nothing happens) while it is speaking or
    /// reminder music plays.
    bool announce();
    bool running() const { return m_running; }

signals:
    void clipStarted(bramblet::settings::Clip clip);
    void finished();

private:
    void playNext();
    QSoundEffect* effect(Clip clip);

    Hooks m_hooks;
    int m_pauseDivisor;
    bool m_running = false;
    std::vector<ClipStep> m_steps;
    size_t m_next = 0;
    QTimer m_pause;
    std::map<Clip, std::unique_ptr<QSoundEffect>> m_effects;
};

} // namespace bramblet::settings
