#pragma once
// The update check: the list "uplist.txt" on the update server (the newest version, then the
// files, separated by ";"), the announcement texts, and fetching the files. Every file comes
// with a detached signature "<name>.sig" made with the release key; all files are fetched
// and checked beside their targets first and only put in place when every one is sound, so
// a partial or unsigned file is never handed on. A program the package manager installed
// (its folder not writable) is never replaced: the window only reports the new version.

#include "modules/net/HttpFetch.h"
#include "modules/net/NetSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bramblet::net {

namespace updatetext {
inline constexpr const char* kConnecting = "正在连接服务器，请稍候……";
inline constexpr const char* kNoServer = "没有设置升级服务器，无法检查新版本。";
inline constexpr const char* kListUnreachable = "连接Bramblet服务器失败，请以后再试！";
inline constexpr const char* kListEmpty = "校对新版本失败。请以后再试！";
inline constexpr const char* kFetchFailed = "下载新版本失败。请以后再试！";
inline constexpr const char* kInstalling = "正在更新升级文件...";
inline constexpr const char* kRestarting = "正在重新启动Bramblet...";
inline constexpr const char* kWarningTitle = "请注意！";
inline constexpr const char* kDone = "升级文件已经更新完毕。";
} // namespace updatetext

/// The program's own version as the update list is compared with it.
inline constexpr double kOwnVersion = 1.6;
inline constexpr const char* kOwnVersionText = "1.6";
/// The file name of the new executable in the list, and the name it is saved under.
inline constexpr const char* kExecutableListName = "bramblet.zip";
inline constexpr const char* kTemporaryExecutableName = "bramblettmp";

struct UpdateList {
    double version = 0;
    QString versionText;
    QStringList files; ///< non-empty names after the version, in order
};

/// The list; empty when the body holds no fields or its first field is not a version number.
std::optional<UpdateList> parseUpdateList(const QByteArray& body);

/// The name a listed file is saved under: bramblet.zip (any case) as the temporary
/// executable, brambletupdate.zip not at all (empty), a name with a path or ".." refused
/// (empty), any other under its own name.
QString localFileName(const QString& listed);

/// "目前已经是最新版本，不需要升级。\n\n当前版本号是：V1.6"
QString upToDateText();
/// "当前版本号是：V1.6  目前最新版本是：V1.7\n\n共2个文件需要更新。\n\n点击确定按钮在线升级，取消按钮不更新。"
QString offerText(const UpdateList& list);
/// The same news for a program the package manager installed.
QString packageManagedText(const UpdateList& list);
/// "目前正在下载：help.chm   2/2"
QString downloadingText(const QString& name, int index, int count);
/// "12KB/300KB  150KB/S  4%"
QString progressText(const FetchProgress& p);
/// The replacement-failed texts of the message line and of the warning box.
QString handOffFailedText(const QString& executableName);
QString handOffFailedBoxText(const QString& executableName);

/// Where the program lives and how the hand-off is started.
struct UpdateEnvironment {
    QString programDir;     ///< the folder of the running executable
    QString executablePath; ///< the running executable
    /// Whether the program may be replaced in place (its folder and file writable by us).
    std::function<bool()> canReplaceProgram;
    /// Starts a program without waiting for it.
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    /// Gives up and takes back the single-instance claim around the hand-off.
    std::function<void()> releaseInstance;
    std::function<void()> reclaimInstance;

    /// The running program's environment, started with QProcess::startDetached.
    static UpdateEnvironment forRunningProgram();
};

/// What the window shows.
struct UpdateView {
    QString message; ///< 标签1
    QString progressLabel;
    bool progressLabelVisible = false;
    int progress = 0;
    bool progressVisible = false;
    bool confirmVisible = false; ///< 确定检查按钮
    bool cancelVisible = true;   ///< 取消检查按钮
};

class UpdateSession : public QObject {
    Q_OBJECT
public:
    UpdateSession(const NetSettings& settings, UpdateEnvironment environment, QObject* parent = nullptr);

    const UpdateView& view() const { return m_view; }
    bool updatePending() const { return m_pending; }
    /// A fetch is reading (the hidden window waits for it before it goes).
    bool reading() const { return m_fetch.isRunning(); }

    /// Opening the window: removes an earlier update's leftovers and starts the check.
    void open();
    /// 确定: closes (closeRequested) unless an update is pending, else fetches the files.
    void confirm();
    /// 取消 and the close button: stops any fetch (nothing is handed off) and hides.
    void cancel();

signals:
    void changed();
    /// 确定 without an update: the window closes.
    void closeRequested();
    /// The window hides itself (cancel).
    void hideRequested();
    /// The new program has been started: the caller closes the data file and ends.
    void handedOff();
    /// A warning box owned by the window (title, text).
    void warning(const QString& title, const QString& text);

private:
    enum class Step { Idle, List, Signature, File };
    void onFetched(const FetchResult& result);
    void onList(const FetchResult& result);
    void fetchNext();
    void fail(const QString& detail);
    void install();
    /// A message that ends the window's work: only 确定 remains, and it closes.
    void showFinal(const QString& message);
    void dropStaged();
    QString stagingPath(const QString& local) const;
    QString fileUrl(const QString& name) const;

    NetSettings m_settings;
    UpdateEnvironment m_env;
    UpdateView m_view;
    HttpFetch m_fetch;
    Step m_step = Step::Idle;
    std::optional<UpdateList> m_list;
    bool m_pending = false;
    int m_index = -1;
    QByteArray m_signature;
    QStringList m_staged; ///< local names fetched and checked so far
};

} // namespace bramblet::net
