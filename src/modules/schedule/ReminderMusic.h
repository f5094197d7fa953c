#pragma once
// The reminder player that the reminders, their pop-ups and the alarms share: one file at a time,
// played in an endless loop until it is stopped.

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

namespace bramblet {

class ReminderMusic : public QObject {
    Q_OBJECT
public:
    explicit ReminderMusic(QObject* parent = nullptr);
    ~ReminderMusic() override;

    /// Starts `path` from its beginning, looping. False, and silent, when the file is missing or
    /// unreadable or the computer has no sound output. A file that turns out not to decode
    /// stops by itself and reports failed().
    bool play(const QString& path);
    /// Stops whatever plays; harmless when nothing does.
    void stop();
    bool isPlaying() const;
    /// The path last given to play().
    QString openedPath() const { return m_path; }

signals:
    /// The music stopped because it could not be played after all.
    void failed();

private:
    void fail();

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    QString m_path;
};

} // namespace bramblet
