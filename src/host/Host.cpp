// The host's small pieces of behaviour: running commands, the gate wrapper, the test commands.
#include "host/AppContext.h"

#include <cstdio>

namespace bramblet {

bool CommandRegistry::run(int number) const {
    const auto it = m_handlers.find(number);
    // An empty std::function stored as handler counts as no handler, so run never calls it.
    if (it == m_handlers.end() || !it->second)
        return false;
    it->second();
    return true;
}

std::function<void()> behindLoginGate(AppContext& ctx, std::function<void()> open) {
    // The context is captured by reference and must outlive the handler. With no login gate
    // provided, the service returns false and open never runs.
    return [&ctx, open = std::move(open)] {
        if (ctx.services.loginGate())
            open();
    };
}

void TestCommandRegistry::add(const QString& name, TestCommand command) {
    // A second registration of a name stops the program instead of replacing the first.
    if (m_commands.count(name))
        qFatal("Test command %s is registered already", qPrintable(name));
    m_commands.emplace(name, std::move(command));
}

const TestCommand* TestCommandRegistry::find(const QString& line) const {
    // The name is the text before the first colon: "open:3" looks up "open"; a line without a
    // colon is used whole.
    const auto it = m_commands.find(line.section(QLatin1Char(':'), 0, 0));
    return it == m_commands.end() ? nullptr : &it->second;
}

QStringList TestCommandRegistry::words(const QString& line) {
    // "open:3:x" gives ["3", "x"]; a line without a colon gives an empty list.
    QStringList parts = line.split(QLatin1Char(':'));
    parts.removeFirst();
    return parts;
}

void traceLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushing after each line lets a reader of stdout see it at once.
    std::fflush(stdout);
}

} // namespace bramblet
