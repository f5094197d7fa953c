#include "app/TestDriver.h"

#include "app/Application.h"

#include <QFile>
#include <QTimer>

namespace bramblet {
namespace {

std::optional<QString> fromEnvironment(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

void traceCall(const char* kind, const QString& title, const QString& text) {
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    traceLine(QStringLiteral("UI %1|%2|%3").arg(QLatin1String(kind), title, flat));
}

long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

bool headlessUiRequested() {
    return qEnvironmentVariable("BRAMBLET_TEST_UI") == QStringLiteral("headless");
}

void HeadlessUi::message(const QString& text, const QString& title, MsgIcon, QWidget*) {
    traceCall("message", title, text);
}

bool HeadlessUi::ask(const QString& text, const QString& title, MsgIcon, QWidget*) {
    traceCall("ask", title, text);
    return qEnvironmentVariable("BRAMBLET_TEST_ASK") == QStringLiteral("yes");
}

void HeadlessUi::notice(const QString& text, const QString& title, MsgIcon, int, QWidget*) {
    traceCall("notice", title, text);
}

std::optional<QString> HeadlessUi::input(const QString& prompt, const QString& title, bool, const QString&,
                                         QWidget*) {
    traceCall("input", title, prompt);
    return fromEnvironment("BRAMBLET_TEST_INPUT");
}

std::optional<QString> HeadlessUi::openFile(const FileDialogRequest& request, QWidget*) {
    traceCall("openFile", request.title, request.initialFolder);
    return fromEnvironment("BRAMBLET_TEST_PATH");
}

std::optional<QString> HeadlessUi::saveFile(const FileDialogRequest& request, QWidget*) {
    traceCall("saveFile", request.title, request.defaultName);
    return fromEnvironment("BRAMBLET_TEST_PATH");
}

std::optional<QString> HeadlessUi::chooseFolder(const QString& prompt, const QString& initialFolder,
                                                QWidget*) {
    traceCall("chooseFolder", prompt, initialFolder);
    return fromEnvironment("BRAMBLET_TEST_PATH");
}

void addShellTestCommands(Application& app) {
    TestCommandRegistry& commands = app.context().testCommands;
    const auto runCommand = [&app](int number) {
        return TestCommand{[&app, number](const QStringList&) { return app.commands().run(number); }};
    };
    commands.add(QStringLiteral("backup"), runCommand(14));
    commands.add(QStringLiteral("restore"), runCommand(15));
    commands.add(QStringLiteral("compact"), runCommand(16));
    commands.add(QStringLiteral("report"), {[](const QStringList&) {
                     traceLine(QStringLiteral("REPORT rss_kb=%1").arg(residentKilobytes()));
                     return true;
                 }});
    // Opens the calendar window, lets it draw, then reports like "report" and ends.
    commands.add(QStringLiteral("calendar-report"),
                 {[&app](const QStringList&) {
                      app.commands().run(6);
                      QTimer::singleShot(300, &app, [&app] {
                          traceLine(QStringLiteral("REPORT rss_kb=%1").arg(residentKilobytes()));
                          app.shutDown();
                      });
                      return true;
                  },
                  true});
}

bool scheduleTestCommand(Application& app, const QString& line) {
    const TestCommand* command = app.context().testCommands.find(line);
    if (!command)
        return false;
    QTimer::singleShot(0, &app, [&app, command, line] {
        traceLine(QStringLiteral("TEST-COMMAND-BEGIN"));
        const bool understood = command->run(TestCommandRegistry::words(line));
        traceLine(understood ? QStringLiteral("TEST-COMMAND-DONE") : QStringLiteral("TEST-COMMAND-REFUSED"));
        if (!understood || !command->keepsRunning)
            app.shutDown();
    });
    return true;
}

} // namespace bramblet
