#pragma once
// Start-up's part of the self-update: the "copy" step run by the freshly fetched
// temporary executable, and the "del" step run by the replaced program afterwards.
// Every wait is bounded; giving up says so in Chinese instead of spinning.

#include <QString>
#include <QStringList>

#include <functional>

namespace bramblet {

class Ui;

struct HandOffEnvironment {
    QString executablePath; ///< this executable
    /// How long a file that will not go away (or will not appear) is waited for.
    int timeoutMs = 10000;
    /// Starts a program without waiting for it (QProcess::startDetached by default).
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    /// Gives up the single-instance claim before the next copy starts.
    std::function<void()> releaseInstance;
};

enum class HandOffOutcome {
    Continue, ///< no hand-off, or the "del" step is done: start normally
    Exit,     ///< the "copy" step handed over (or failed): this process ends
};

/// Runs the hand-off named by the first two arguments, if any.
HandOffOutcome updateHandOff(const QStringList& arguments, Ui& ui, const HandOffEnvironment& env);

/// Deletes a file, retrying while it still exists (another process may hold it for a
/// moment) until `timeoutMs` has passed; true when it is gone.
bool removeWithin(const QString& path, int timeoutMs);

/// True for the temporary executable's name, which may only run the "copy" step.
bool isTemporaryExecutableName(const QString& executablePath);

} // namespace bramblet
