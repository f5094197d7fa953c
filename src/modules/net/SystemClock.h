#pragma once
// The computer's clock as the network-time window sees it: read with milliseconds, and set
// with clock_settime when the process may, else through `timedatectl set-time`. Setting
// runs without blocking the window; its end is a signal with a reason when it failed.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <ctime>
#include <functional>

namespace bramblet::net {

class SystemClock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    /// Milliseconds since 1970-01-01 UTC.
    virtual qint64 nowUtcMs() const = 0;
    /// Starts setting the clock to `utcMs`; setFinished() follows.
    virtual void setTime(qint64 utcMs) = 0;

signals:
    /// `reason` says in Chinese why it failed (empty on success).
    void setFinished(bool ok, const QString& reason);
};

/// The real clock. Reading follows the program's clock (so a fixed BRAMBLET_NOW also holds
/// here); setting tries clock_settime first and, refused, `timedatectl set-time`.
class RealSystemClock : public SystemClock {
    Q_OBJECT
public:
    explicit RealSystemClock(QObject* parent = nullptr);
    qint64 nowUtcMs() const override;
    void setTime(qint64 utcMs) override;

    /// The privileged setter (clock_settime by default): returns 0 or an errno value.
    void setPrivilegedSetter(std::function<int(const timespec&)> setter) { m_setter = std::move(setter); }
    /// The command run when that is refused (timedatectl by default) and its first arguments.
    void setCommand(const QString& program, const QStringList& arguments) {
        m_program = program;
        m_arguments = arguments;
    }

private:
    std::function<int(const timespec&)> m_setter;
    QString m_program;
    QStringList m_arguments;
};

/// The Chinese reason for timedatectl's complaint (its standard error).
QString reasonFromTimedatectl(const QString& errorOutput);

} // namespace bramblet::net
