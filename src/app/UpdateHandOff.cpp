#include "app/UpdateHandOff.h"

#include "ui/Ui.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace bramblet {
namespace {

constexpr int kRetryPauseMs = 50;

bool existsWithin(const QString& path, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(kRetryPauseMs);
    }
    return true;
}

void upgradeFailed(Ui& ui, const QString& path) {
    ui.message(QStringLiteral("升级失败！无法替换文件 “") + path +
                   QStringLiteral("”，请关闭正在运行的Bramblet后再试。"),
               QStringLiteral("升级"), MsgIcon::Warning);
}

} // namespace

bool removeWithin(const QString& path, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        QFile::remove(path);
        if (!QFileInfo::exists(path))
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(kRetryPauseMs);
    }
    return true;
}

bool isTemporaryExecutableName(const QString& executablePath) {
    const QString name = QFileInfo(executablePath).fileName().toLower();
    return name == QStringLiteral("bramblettmp") || name == QStringLiteral("bramblettmp.exe");
}

HandOffOutcome updateHandOff(const QStringList& arguments, Ui& ui, const HandOffEnvironment& env) {
    if (arguments.size() < 2)
        return HandOffOutcome::Continue;
    const QString& step = arguments.at(0);
    const QString& path = arguments.at(1);
    if (step == QStringLiteral("del")) {
        if (!removeWithin(path, env.timeoutMs)) {
            ui.message(QStringLiteral("无法删除升级用的临时文件 “") + path +
                           QStringLiteral("”，请稍后手动删除。"),
                       QStringLiteral("提示"), MsgIcon::Warning);
        }
        ui.notice(QStringLiteral("升级成功！"), QStringLiteral("升级成功！"), MsgIcon::Information, 1500);
        return HandOffOutcome::Continue;
    }
    if (step != QStringLiteral("copy"))
        return HandOffOutcome::Continue;

    if (env.releaseInstance)
        env.releaseInstance();
    if (!removeWithin(path, env.timeoutMs) || !QFile::copy(env.executablePath, path) ||
        !existsWithin(path, env.timeoutMs)) {
        upgradeFailed(ui, path);
        return HandOffOutcome::Exit;
    }
    QFile::setPermissions(path, QFile::permissions(env.executablePath));
    const auto start =
        env.startDetached ? env.startDetached : [](const QString& program, const QStringList& args) {
            return QProcess::startDetached(program, args);
        };
    if (!start(path, {QStringLiteral("del"), env.executablePath}))
        upgradeFailed(ui, path);
    return HandOffOutcome::Exit;
}

} // namespace bramblet
