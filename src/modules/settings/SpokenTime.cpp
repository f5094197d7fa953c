#include "modules/settings/SpokenTime.h"

#include "clips/Clips.h"

#include <QSoundEffect>

namespace bramblet::settings {

SpokenTime::SpokenTime(Hooks hooks, int pauseDivisor, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_pauseDivisor(std::max(1, pauseDivisor)) {
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &SpokenTime::playNext);
}

SpokenTime::~SpokenTime() = default;

QSoundEffect* SpokenTime::effect(Clip clip) {
    auto& slot = m_effects[clip];
    if (!slot) {
        // Loaded on first use, so that a program that never speaks pays nothing; the intro's
        // long pauses give the later clips time to load.
        slot = std::make_unique<QSoundEffect>();
        slot->setSource(clips::clipUrl(QString::fromUtf8(clipFile(clip).data(), clipFile(clip).size())));
    }
    return slot.get();
}

bool SpokenTime::announce() {
    if (m_running)
        return false;
    if (m_hooks.reminderMusicPlaying && m_hooks.reminderMusicPlaying())
        return false;
    const QTime now = m_hooks.now ? m_hooks.now() : QTime::currentTime();
    m_steps = announcementClips(now.hour(), now.minute());
    for (const ClipStep& step : m_steps)
        effect(step.clip);
    m_next = 0;
    m_running = true;
    playNext();
    return true;
}

void SpokenTime::playNext() {
    if (m_next == m_steps.size()) {
        m_running = false;
        emit finished();
        return;
    }
    const ClipStep step = m_steps[m_next++];
    effect(step.clip)->play(); // not waited for: the pause gives the rhythm
    emit clipStarted(step.clip);
    m_pause.start(step.pauseAfterMs / m_pauseDivisor);
}

} // namespace bramblet::settings
