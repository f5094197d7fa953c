/*
 * Carries out the backup, restore and compaction commands on the shared context. Each one asks
 * through ctx.ui, calls the data-file functions on ctx.db and ctx.paths, reopens the database and
 * reports the result. Only restore passes the login gate. Restore checks the chosen file before
 * closing the database, installs it, and then hands over to reopenAfterRestore, which resets state
 * and reloads the settings. Failures that leave no usable database end the process through
 * ctx.endProcess.
 */
#include "app/DataFileCommands.h"

#include "app/LoginGate.h"
#include "app/PanelView.h"
#include "app/SettingsBridge.h"
#include "app/ShellContext.h"
#include "data/Clock.h"
#include "ui/Ui.h"

#include <QDir>

namespace bramblet {
namespace {

// Passed unchanged to the save and open dialogs as their filter.
const QString kBackupFilter = QStringLiteral("万年历数据备份文件(*.bbk)|*.bbk|");
const QString kFailedTitle = QStringLiteral("失败！");

// The data layer receives native separators as a std::string.
std::string toStd(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

void databaseErrorAndEnd(ShellContext& ctx) {
    ctx.ui.warn(QStringLiteral("数据库错误！"), QStringLiteral("错误"));
    // When no endProcess is set, the warning is all that happens.
    if (ctx.endProcess)
        ctx.endProcess();
}

} // namespace

QString defaultBackupName(const LocalDateTime& today) {
    // Month and day are padded to two digits, so month 3 and day 7 become "0307".
    return QStringLiteral("bramblet-%1%2%3.bbk")
        .arg(today.year)
        .arg(today.month, 2, 10, QLatin1Char('0'))
        .arg(today.day, 2, 10, QLatin1Char('0'));
}

QString withBackupExtension(const QString& chosen) {
    // The check ignores case and has no dot: "a.BBK" and "abbk" are kept as they are, while "a"
    // becomes "a.bbk".
    if (chosen.toLower().endsWith(QStringLiteral("bbk")))
        return chosen;
    return chosen + QStringLiteral(".bbk");
}

bool reopenCurrent(ShellContext& ctx) {
    return openDataFile(ctx.db, ctx.paths.dataFile);
}

void backupDatabase(ShellContext& ctx) {
    const auto chosen = ctx.ui.saveFile(
        {QStringLiteral("备份数据："), kBackupFilter, ctx.dataDirectory(), defaultBackupName(clock().now())});
    // A cancelled dialog does nothing.
    if (!chosen)
        return;
    const QString target = withBackupExtension(*chosen);
    if (backupTo(ctx.db, toStd(target))) {
        ctx.ui.info(QStringLiteral("数据已经备份至 “") + target + QStringLiteral("”！"),
                    QStringLiteral("数据备份"));
    } else {
        ctx.ui.warn(QStringLiteral("备份数据失败！请检查你的系统并稍候再试。"), kFailedTitle);
    }
}

void restoreDatabase(ShellContext& ctx) {
    // The login gate comes first, then the confirmation, then the file choice; refusing any of
    // them ends the command with no change.
    if (!loginGate(ctx))
        return;
    if (!ctx.ui.ask(
            QStringLiteral(
                "从备份文件还原数据会覆盖当前数据！\n建议您先临时备份当前数据！\n\n您确定要要还原数据吗？"),
            QStringLiteral("警告！"), MsgIcon::Warning))
        return;
    const auto chosen =
        ctx.ui.openFile({QStringLiteral("还原数据："), kBackupFilter, ctx.dataDirectory(), {}});
    if (!chosen)
        return;
    // The file is checked while the current database is still open, so a rejected file changes
    // nothing.
    switch (checkBackupFile(toStd(*chosen))) {
    case BackupCheck::Unreadable:
        ctx.ui.warn(QStringLiteral("读取文件失败！请检查你的系统并稍候再试。"), kFailedTitle);
        return;
    case BackupCheck::NotBramblet:
        // The chosen file was only read; the current data file stays open as it was.
        ctx.ui.warn(QStringLiteral("这个文件不是Bramblet的数据库备份文件！"), QStringLiteral("警告！"));
        return;
    case BackupCheck::Ok:
        break;
    }
    // The database is closed before the data file is replaced.
    ctx.db.close();
    if (!installBackup(toStd(*chosen), ctx.paths.dataFile)) {
        // The reopen result is not examined; the warning follows in either case.
        reopenCurrent(ctx);
        ctx.ui.warn(QStringLiteral("还原数据失败！请检查你的系统并稍候再试。"), kFailedTitle);
        return;
    }
    reopenAfterRestore(ctx, *chosen);
}

void reopenAfterRestore(ShellContext& ctx, const QString& chosen) {
    ctx.services.stopReminderPopup();
    unregisterHotkeys(ctx);
    // Hotkeys and marks belong to the old settings, so they are dropped before the new file is
    // read.
    ctx.settings.marks.clear();
    if (!reopenCurrent(ctx)) {
        // The user keeps the data they had: the previous file goes back in place.
        putBackPreviousDataFile(ctx.paths.dataFile);
        databaseErrorAndEnd(ctx);
        return;
    }
    // The previous file is kept only until the restored one has opened.
    discardPreviousDataFile(ctx.paths.dataFile);
    // applySettings reports its own problem; here the process only ends.
    if (!applySettings(ctx)) {
        if (ctx.endProcess)
            ctx.endProcess();
        return;
    }
    // Alarms are dropped only after the new settings are in place, and the reminder pass runs
    // last, after the confirmation.
    ctx.services.dropAllAlarms();
    emit ctx.events.settingsReloaded();
    ctx.ui.info(QStringLiteral("从文件 “") + chosen + QStringLiteral("” 还原数据完成！"),
                QStringLiteral("数据还原"));
    ctx.services.reminderStartupPass();
}

void compactDatabase(ShellContext& ctx) {
    // The database is reopened whatever the result, so even a failed compaction leaves it usable.
    const CompactResult result = compactDataFile(ctx.db, ctx.paths.dataFile);
    // Reopened before the message, so nothing that runs while it shows finds the
    // database closed.
    reopenCurrent(ctx);
    QString text;
    switch (result) {
    case CompactResult::Success:
        text = QStringLiteral("压缩成功！");
        break;
    case CompactResult::CannotStart:
        text = QStringLiteral("对不起，您的系统文件或系统函数被破坏！");
        break;
    case CompactResult::EngineError:
        text = QStringLiteral("对不起，数据库文件格式错误！");
        break;
    case CompactResult::NotInPlace:
        text = QStringLiteral("对不起，程序错误！");
        break;
    }
    // The message is parented to the panel window when a panel exists, and to nothing otherwise.
    ctx.ui.info(text, QStringLiteral("信息"), ctx.panel ? ctx.panel->window() : nullptr);
}

} // namespace bramblet
