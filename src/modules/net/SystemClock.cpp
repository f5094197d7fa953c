/*
 * Reads the system clock shifted by whatever offset the program's own clock has from it, and sets
 * the real-time clock. Setting goes through a replaceable setter first; when that returns an
 * errno, it runs an external command with the target local time appended. Every outcome is
 * reported through setFinished and never from inside setTime. Direct success is posted with a
 * zero-delay timer, and command outcomes come from the QProcess signals. reasonFromTimedatectl
 * turns the command's standard error into the text passed with a failure.
 */
#include "modules/net/SystemClock.h"

#include "data/Clock.h"

#include <QProcess>
#include <QTimer>

#include <cerrno>

namespace bramblet::net {
namespace {

/// Seconds the program's clock is ahead of the system's (BRAMBLET_NOW), 0 normally.
qint64 programClockOffsetSeconds() {
    // Both values are local times, so their difference does not depend on the time zone. If the
    // program clock reads one hour ahead, the offset is 3600 and nowUtcMs adds 3,600,000 ms.
    const LocalDateTime p = bramblet::clock().now();
    const QDateTime program(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
    const QDateTime system = QDateTime::currentDateTime();
    const qint64 offset = system.secsTo(program);
    // Within a second or two the two are the same clock read at slightly different moments.
    return std::abs(offset) <= 2 ? 0 : offset;
}

} // namespace

// The default setter returns 0 on success, or errno read right after the failed call. The default
// fallback is "timedatectl" with "set-time" as its first argument.
RealSystemClock::RealSystemClock(QObject* parent)
    : SystemClock(parent), m_setter([](const timespec& ts) { return ::clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : errno; }),
      m_program(QStringLiteral("timedatectl")), m_arguments{QStringLiteral("set-time")} {}

qint64 RealSystemClock::nowUtcMs() const {
    // The offset is added to the real millisecond time, so reading keeps the system's sub-second
    // precision even when the program clock is shifted.
    return QDateTime::currentMSecsSinceEpoch() + programClockOffsetSeconds() * 1000;
}

void RealSystemClock::setTime(qint64 utcMs) {
    timespec ts{};
    // Splits milliseconds into seconds and nanoseconds, e.g. 1700000000123 gives tv_sec 1700000000
    // and tv_nsec 123000000.
    ts.tv_sec = static_cast<time_t>(utcMs / 1000);
    ts.tv_nsec = static_cast<long>((utcMs % 1000) * 1000000);
    const int error = m_setter(ts);
    if (error == 0) {
        // Posting the signal makes direct success arrive after setTime returns, just as it does on
        // the command path.
        QTimer::singleShot(0, this, [this] { emit setFinished(true, {}); });
        return;
    }
    // Not privileged: ask the system's time service (it may ask the user to authenticate).
    auto* process = new QProcess(this);
    // The command gets local wall-clock time with no zone, and the milliseconds are dropped.
    const QString local = QDateTime::fromMSecsSinceEpoch(utcMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Standard error is read before the process is scheduled for deletion. Only a normal exit with
    // code 0 counts as success.
    connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
        const QString errorText = QString::fromLocal8Bit(process->readAllStandardError());
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0)
            emit setFinished(true, {});
        else
            emit setFinished(false, reasonFromTimedatectl(errorText));
    });
    // Only FailedToStart is handled here, because in that case QProcess emits no finished. For
    // other errors, finished follows and reports the outcome.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        emit setFinished(false, QStringLiteral("没有修改系统时间的权限，也找不到 timedatectl。"));
    });
    // The configured arguments come first and the local time string is the last argument.
    process->start(m_program, m_arguments + QStringList{local});
}

// The checks run on lowercased text in order. Output that mentions both "ntp" and "permission"
// therefore gets the synchronization reason.
QString reasonFromTimedatectl(const QString& errorOutput) {
    const QString e = errorOutput.toLower();
    if (e.contains(QStringLiteral("automatic time synchronization")) || e.contains(QStringLiteral("ntp")))
        return QStringLiteral("系统已开启自动时间同步，它会自动校准时间；如需手动校对，请先关闭自动同步"
                              "（timedatectl set-ntp false）。");
    if (e.contains(QStringLiteral("authentication")) || e.contains(QStringLiteral("access denied")) ||
        e.contains(QStringLiteral("not authorized")) || e.contains(QStringLiteral("permission")))
        return QStringLiteral("没有修改系统时间的权限，请以管理员身份校对。");
    // Anything unrecognised falls back to the generic failure text, with the trimmed standard
    // error appended when there is any.
    const QString trimmed = errorOutput.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("修改系统时间的命令没有成功。")
                             : QStringLiteral("修改系统时间的命令没有成功：") + trimmed;
}

} // namespace bramblet::net
