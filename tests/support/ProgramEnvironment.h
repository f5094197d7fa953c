#pragma once
// Running the real program as a child of a test, in an environment of its own: offscreen, every dialog
// headless (printed, answered from BRAMBLET_TEST_*), and its instance name, configuration and
// runtime folder inside the test's own folder, so it never meets a copy the user has running.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace bramblet::test {

inline QProcessEnvironment programEnvironment(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("BRAMBLET_TEST_UI", "headless");
    env.insert("BRAMBLET_INSTANCE_NAME", folder + "/instance");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    env.insert("XDG_RUNTIME_DIR", folder + "/runtime");
    return env;
}

/// What a child run of the program left behind.
struct ProgramRun {
    bool finished = false; ///< false: it did not end within the time and was killed
    int exitCode = -1;
    QString output;
    QString errors;
};

/// Runs `program` with `arguments` in the environment of `folder` plus `extra`, waits up to
/// `timeoutMs` for it to end (killing it otherwise) and gives what it printed.
inline ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& folder,
                             const std::vector<std::pair<QString, QString>>& extra, int timeoutMs) {
    QProcess process;
    QProcessEnvironment env = programEnvironment(folder);
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace bramblet::test
