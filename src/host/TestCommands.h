#pragma once
// Commands that let tests and benchmarks drive the real program as a child process
// (`bramblet --test-command NAME[:WORD...]`, see src/app/TestDriver.h). The shell registers its
// own (backup, restore, compact, report); a module registers its imports and exports and what
// its screenshots need, at install time:
//     ctx.testCommands.add("notes-import", {[&ctx](const QStringList& words) { ... return true; }});
// The words after the name are the ones between ':' in the command line.

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace bramblet {

struct TestCommand {
    /// Runs once the program has started; false when the words are not understood.
    std::function<bool(const QStringList& words)> run;
    /// The program keeps running afterwards (a window to look at); otherwise it ends.
    bool keepsRunning = false;
};

class TestCommandRegistry {
public:
    /// Registers a command; a name registered twice is a wiring fault and stops the program.
    void add(const QString& name, TestCommand command);
    /// The command named by the first word of `line` ("name:word:word"), or nullptr.
    const TestCommand* find(const QString& line) const;
    /// The words after the name.
    static QStringList words(const QString& line);

private:
    std::map<QString, TestCommand> m_commands;
};

/// Prints a line to standard output at once (the parent test reads it while we run).
void traceLine(const QString& line);

} // namespace bramblet
