/*
 * Loops one local file through a QMediaPlayer and QAudioOutput pair that is created on the first
 * play() and kept afterwards. play() checks the file and the sound outputs, then swaps the source.
 * Both player errors and invalid media lead to fail(), which stops the player and emits failed().
 */
#include "modules/schedule/ReminderMusic.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace bramblet {

ReminderMusic::ReminderMusic(QObject* parent) : QObject(parent) {}

ReminderMusic::~ReminderMusic() {
    stop();
}

bool ReminderMusic::play(const QString& path) {
    m_path = path;
    // Stopping first empties the source, so fail() stays silent until the new source is set.
    stop();
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || !file.isReadable())
        return false;
    if (QMediaDevices::audioOutputs().isEmpty())
        return false;
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_player->setAudioOutput(m_output);
        m_player->setLoops(QMediaPlayer::Infinite);
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this] { fail(); });
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia)
                fail();
        });
    }
    m_player->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    m_player->play();
    // Only an error raised during these calls counts here; a later decoding failure comes through
    // fail().
    return m_player->error() == QMediaPlayer::NoError;
}

void ReminderMusic::stop() {
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

bool ReminderMusic::isPlaying() const {
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

void ReminderMusic::fail() {
    // stop() leaves the source empty, so a second error for the same file emits nothing.
    if (!m_player || m_player->source().isEmpty())
        return;
    stop();
    emit failed();
}

} // namespace bramblet
