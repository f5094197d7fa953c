/*
 * Parses the server's update list, builds the window texts, and drives one update as a chain of
 * asynchronous fetches through a single HttpFetch. The chain is the list, then for each listed
 * file its signature and then the file itself, written into a hidden staging path in the program
 * folder. m_step records which fetch is outstanding and onFetched dispatches each result by it,
 * while fetchNext walks m_index through the list. install moves the staged files into place only
 * after every one has been verified; staged names collect in m_staged so failures and cancellation
 * can delete them.
 */
#include "modules/net/UpdateCheck.h"

#include "modules/net/Signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace bramblet::net {
namespace {

// A listed version must exceed kOwnVersion by more than this to count as newer, so a listed 1.6 is
// treated as up to date.
constexpr double kVersionTolerance = 1e-7;
// The leading dot hides staged files. open() deletes leftovers that match this prefix plus
// ".part".
const QString kStagingPrefix = QStringLiteral(".bramblet-update-");

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// For example, "1.7;bramblet.zip; help.chm;;" gives version 1.7, text "1.7" and files
// [bramblet.zip, help.chm], with empty fields skipped. A body holding only a version yields an
// empty file list.
std::optional<UpdateList> parseUpdateList(const QByteArray& body) {
    QString content = QString::fromUtf8(body);
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    const QStringList fields = content.split(QLatin1Char(';'));
    if (content.trimmed().isEmpty())
        return std::nullopt;
    UpdateList list;
    list.versionText = fields.first().trimmed();
    bool ok = false;
    list.version = list.versionText.toDouble(&ok);
    // A non-numeric, infinite or NaN first field rejects the whole list.
    if (!ok || !std::isfinite(list.version))
        return std::nullopt;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString name = fields.at(i).trimmed();
        if (!name.isEmpty())
            list.files << name;
    }
    return list;
}

QString localFileName(const QString& listed) {
    // Matching ignores case, so "Bramblet.ZIP" is also saved as the temporary executable.
    if (listed.toLower() == QLatin1String(kExecutableListName))
        return QString::fromLatin1(kTemporaryExecutableName);
    if (listed.toLower() == QStringLiteral("brambletupdate.zip"))
        return {};
    // Refuses any slash or backslash, a leading dot (which covers ".." and names that would
    // collide with staging files), and NUL.
    if (listed.contains(QLatin1Char('/')) || listed.contains(QLatin1Char('\\')) || listed.startsWith(QLatin1Char('.')) ||
        listed.contains(QChar(u'\0')))
        return {};
    return listed;
}

QString upToDateText() {
    return QStringLiteral("目前已经是最新版本，不需要升级。\n\n当前版本号是：V") + QLatin1String(kOwnVersionText);
}

QString offerText(const UpdateList& list) {
    return QStringLiteral("当前版本号是：V") + QLatin1String(kOwnVersionText) + QStringLiteral("  目前最新版本是：V") +
           list.versionText + QStringLiteral("\n\n共") + QString::number(list.files.size()) +
           QStringLiteral("个文件需要更新。\n\n点击确定按钮在线升级，取消按钮不更新。");
}

QString packageManagedText(const UpdateList& list) {
    return QStringLiteral("当前版本号是：V") + QLatin1String(kOwnVersionText) + QStringLiteral("  目前最新版本是：V") +
           list.versionText +
           QStringLiteral("\n\n本机的Bramblet是由软件包管理器安装的，不能在线升级。\n请用软件包管理器升级到新版本。");
}

QString downloadingText(const QString& name, int index, int count) {
    return QStringLiteral("目前正在下载：") + name + QStringLiteral("   ") + QString::number(index) + QLatin1Char('/') +
           QString::number(count);
}

QString progressText(const FetchProgress& p) {
    // An unknown (negative) length shows as 0KB. For example, 12288 received of 307200 at 150.4
    // KB/s and 4.2% gives "12KB/300KB  150KB/S  4%".
    const qint64 length = std::max<qint64>(p.contentLength, 0);
    return QString::number(std::llround(p.received / 1024.0)) + QStringLiteral("KB/") +
           QString::number(std::llround(length / 1024.0)) + QStringLiteral("KB  ") +
           QString::number(std::llround(p.kilobytesPerSecond)) + QStringLiteral("KB/S  ") +
           QString::number(std::llround(p.percent)) + QLatin1Char('%');
}

QString handOffFailedText(const QString& executableName) {
    return QStringLiteral("替换Bramblet主程序文件失败！\n请退出Bramblet后删除Bramblet程序，\n再将Bramblet目录中的 ") +
           QLatin1String(kTemporaryExecutableName) + QStringLiteral(" 文件\n重命名为 ") + executableName +
           QStringLiteral(" 即可。");
}

QString handOffFailedBoxText(const QString& executableName) {
    return QStringLiteral("替换Bramblet主程序文件失败！请退出Bramblet后删除Bramblet程序，\n\n再将Bramblet目录中的 ") +
           QLatin1String(kTemporaryExecutableName) + QStringLiteral(" 文件重命名为 ") + executableName +
           QStringLiteral(" 即可。");
}

UpdateEnvironment UpdateEnvironment::forRunningProgram() {
    UpdateEnvironment env;
    env.executablePath = QCoreApplication::applicationFilePath();
    env.programDir = QCoreApplication::applicationDirPath();
    // The paths are captured by copy. Both the folder (where staging files are created and
    // renamed) and the executable must be writable.
    env.canReplaceProgram = [dir = env.programDir, exe = env.executablePath] {
        return ::access(QFile::encodeName(dir).constData(), W_OK) == 0 &&
               ::access(QFile::encodeName(exe).constData(), W_OK) == 0;
    };
    env.startDetached = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return env;
}

UpdateSession::UpdateSession(const NetSettings& settings, UpdateEnvironment environment, QObject* parent)
    : QObject(parent), m_settings(settings), m_env(std::move(environment)) {
    m_fetch.setUseSystemProxy(settings.useSystemProxy);
    connect(&m_fetch, &HttpFetch::finished, this, &UpdateSession::onFetched);
    connect(&m_fetch, &HttpFetch::progress, this, [this](const FetchProgress& p) {
        // Progress of the list and signature fetches is ignored; only file fetches move the bar.
        if (m_step != Step::File)
            return;
        // Rounding down keeps the bar below 100 until the fetch has actually reached it, e.g. 99.7
        // shows 99.
        m_view.progress = static_cast<int>(std::floor(p.percent));
        m_view.progressLabel = progressText(p);
        emit changed();
    });
}

// For example, programDir "/opt/b" and local "help.chm" give
// "/opt/b/.bramblet-update-help.chm.part".
QString UpdateSession::stagingPath(const QString& local) const {
    return m_env.programDir + QLatin1Char('/') + kStagingPrefix + local + QStringLiteral(".part");
}

QString UpdateSession::fileUrl(const QString& name) const {
    return QStringLiteral("http://") + m_settings.updateHost + QStringLiteral("/brambletupdata/") + name;
}

void UpdateSession::open() {
    const QDir dir(m_env.programDir);
    QFile::remove(dir.filePath(QStringLiteral("BrambletUpdate.zip")));
    QFile::remove(dir.filePath(QStringLiteral("BrambletUpdate.exe")));
    // Files a killed update left half-fetched.
    for (const QString& name : dir.entryList({kStagingPrefix + QStringLiteral("*.part")}, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name));
    m_pending = false;
    m_fetch.clearCancel();
    m_view = UpdateView{};
    // With no host configured, no fetch starts and only 确定 remains.
    if (m_settings.updateHost.isEmpty()) {
        showFinal(text(updatetext::kNoServer));
        return;
    }
    m_view.message = text(updatetext::kConnecting);
    emit changed();
    // The step is set before the fetch starts so that onFetched knows which result it receives.
    m_step = Step::List;
    FetchRequest r;
    r.url = QStringLiteral("http://") + m_settings.updateHost + QStringLiteral("/brambletupdata/uplist.txt");
    m_fetch.start(r);
}

void UpdateSession::onFetched(const FetchResult& result) {
    // The step is read and then cleared before dispatch, so a handler that starts the next fetch
    // sets its own step.
    const Step step = m_step;
    m_step = Step::Idle;
    // After cancellation, staged files are removed and no message is shown.
    if (result.error == FetchError::Cancelled) {
        dropStaged();
        return; // the window is going; it says nothing more
    }
    switch (step) {
    case Step::List:
        onList(result);
        return;
    case Step::Signature: {
        const QString name = m_list->files.at(m_index);
        // The signature must have exactly kSignatureBytes; otherwise the file itself is never
        // fetched.
        if (!result.ok || result.body.size() != kSignatureBytes) {
            fail(QStringLiteral("文件 ") + name + QStringLiteral(" 没有签名，没有使用它。"));
            return;
        }
        m_signature = result.body;
        m_step = Step::File;
        const QString local = localFileName(name);
        // The file is written to its staging path, never directly over its target.
        FetchRequest r{fileUrl(name), stagingPath(local)};
        m_view.progress = 0;
        m_view.progressVisible = true;
        m_view.progressLabelVisible = true;
        m_view.progressLabel.clear();
        emit changed();
        m_fetch.start(r);
        return;
    }
    case Step::File: {
        const QString name = m_list->files.at(m_index);
        const QString local = localFileName(name);
        // A failed fetch removes its partial staging file, and fail() removes those already
        // staged.
        if (!result.ok) {
            QFile::remove(stagingPath(local));
            fail({});
            return;
        }
        // The key is decoded for each file, so an undecodable releaseKey rejects every file.
        const std::optional<QByteArray> key = decodePublicKey(m_settings.releaseKey);
        if (!key || !verifyDetached(stagingPath(local), m_signature, *key)) {
            QFile::remove(stagingPath(local));
            fail(QStringLiteral("文件 ") + name + QStringLiteral(" 的签名不对，已把它删除。"));
            return;
        }
        m_staged << local;
        fetchNext();
        return;
    }
    case Step::Idle:
        return;
    }
}

// List errors only change the message, leaving 取消 visible rather than ending with showFinal.
void UpdateSession::onList(const FetchResult& result) {
    if (!result.ok) {
        m_view.message = text(updatetext::kListUnreachable);
        emit changed();
        return;
    }
    m_list = parseUpdateList(result.body);
    if (!m_list) {
        m_view.message = text(updatetext::kListEmpty);
        emit changed();
        return;
    }
    // For example, a listed 1.7 exceeds 1.6 plus the tolerance and gets the offer, while 1.6 gets
    // the up-to-date text.
    if (m_list->version <= kOwnVersion + kVersionTolerance) {
        showFinal(upToDateText());
        return;
    }
    // A missing canReplaceProgram callback counts as replaceable.
    if (m_env.canReplaceProgram && !m_env.canReplaceProgram()) {
        showFinal(packageManagedText(*m_list));
        return;
    }
    m_pending = true;
    m_view.message = offerText(*m_list);
    m_view.confirmVisible = true;
    m_view.cancelVisible = true;
    emit changed();
}

void UpdateSession::confirm() {
    if (!m_pending) {
        emit closeRequested();
        return;
    }
    // Ignores repeated clicks while any fetch is outstanding.
    if (m_fetch.isRunning() || m_step != Step::Idle)
        return;
    m_pending = false;
    m_view.confirmVisible = false;
    m_staged.clear();
    // The index starts at -1 because fetchNext pre-increments.
    m_index = -1;
    fetchNext();
}

// Each call starts at most one signature fetch and returns; the File result calls back here. For
// example, [bramblet.zip, help.chm] runs signature, file, signature, file, and then install. An
// unusable name aborts the whole update.
void UpdateSession::fetchNext() {
    const int count = static_cast<int>(m_list->files.size());
    while (++m_index < count) {
        const QString name = m_list->files.at(m_index);
        m_view.message = downloadingText(name, m_index + 1, count);
        emit changed();
        if (name.toLower() == QStringLiteral("brambletupdate.zip"))
            continue; // the old updater is never fetched
        if (localFileName(name).isEmpty()) {
            fail(QStringLiteral("列表中的文件名 ") + name + QStringLiteral(" 不能使用。"));
            return;
        }
        m_step = Step::Signature;
        m_fetch.start({fileUrl(name + QStringLiteral(".sig"))});
        return;
    }
    install();
}

// The progress bar stays as it is; the detail follows the failure text after a blank line.
void UpdateSession::fail(const QString& detail) {
    dropStaged();
    m_view.message = text(updatetext::kFetchFailed) + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail);
    m_view.progressLabelVisible = false;
    emit changed();
}

void UpdateSession::dropStaged() {
    for (const QString& local : std::as_const(m_staged))
        QFile::remove(stagingPath(local));
    m_staged.clear();
}

// Files are renamed in staged order. When a rename fails, the files renamed before it remain in
// place.
void UpdateSession::install() {
    m_view.message = text(updatetext::kInstalling);
    emit changed();
    bool executable = false;
    for (const QString& local : std::as_const(m_staged)) {
        const QString target = m_env.programDir + QLatin1Char('/') + local;
        if (local == QLatin1String(kTemporaryExecutableName)) {
            executable = true;
            // The new executable gets rwxr-xr-x before its rename so that it can be started.
            QFile::setPermissions(stagingPath(local), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                          QFileDevice::ExeOther);
        }
        // rename() replaces the target in one step.
        if (std::rename(QFile::encodeName(stagingPath(local)).constData(), QFile::encodeName(target).constData()) != 0) {
            fail(QStringLiteral("无法写入 ") + target);
            return;
        }
    }
    m_staged.clear();
    if (!executable) {
        // Only other files changed: the running program stays as it is.
        m_view.progressLabelVisible = false;
        showFinal(text(updatetext::kDone));
        return;
    }
    m_view.message = text(updatetext::kRestarting);
    emit changed();
    // The executable lands under the temporary name, and the started program receives "copy" and
    // the running executable's path.
    const QString temporary = m_env.programDir + QLatin1Char('/') + QLatin1String(kTemporaryExecutableName);
    // The single-instance claim is released before the start so the new program can take it, and
    // reclaimed if the start fails.
    if (m_env.releaseInstance)
        m_env.releaseInstance();
    // A missing startDetached callback counts as a failed start.
    if (m_env.startDetached && m_env.startDetached(temporary, {QStringLiteral("copy"), m_env.executablePath})) {
        emit handedOff();
        return;
    }
    if (m_env.reclaimInstance)
        m_env.reclaimInstance();
    // The texts name the running file so the user can rename the temporary one by hand.
    const QString own = QFileInfo(m_env.executablePath).fileName();
    m_view.progressLabelVisible = false;
    m_view.progressVisible = false;
    m_view.message = handOffFailedText(own);
    emit changed();
    emit warning(text(updatetext::kWarningTitle), handOffFailedBoxText(own));
}

void UpdateSession::showFinal(const QString& message) {
    m_view.message = message;
    m_view.confirmVisible = true;
    m_view.cancelVisible = false;
    emit changed();
}

// Clearing m_pending makes a later 确定 close the window instead of fetching.
void UpdateSession::cancel() {
    m_pending = false;
    m_fetch.cancel();
    emit hideRequested();
}

} // namespace bramblet::net
