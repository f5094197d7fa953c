#include "app/TestDriver.h"

#include "app/Application.h"
#include "views/CalendarWindow.h"

#include <QFile>
#include <QMap>
#include <QTimer>

#include <cstdio>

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

void traceLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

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

std::optional<QString> HeadlessUi::openFile(const FileDialogSpec& spec, QWidget*) {
    traceCall("openFile", spec.title, spec.initialFolder);
    return fromEnvironment("BRAMBLET_TEST_PATH");
}

std::optional<QString> HeadlessUi::saveFile(const FileDialogSpec& spec, QWidget*) {
    traceCall("saveFile", spec.title, spec.defaultName);
    return fromEnvironment("BRAMBLET_TEST_PATH");
}

std::optional<QString> HeadlessUi::chooseFolder(const QString& prompt, const QString& initialFolder,
                                                QWidget*) {
    traceCall("chooseFolder", prompt, initialFolder);
    return fromEnvironment("BRAMBLET_TEST_PATH");
}

bool scheduleTestCommand(Application& app, const QString& command) {
    static const QMap<QString, int> numbers = {
        {QStringLiteral("backup"), 14}, {QStringLiteral("restore"), 15}, {QStringLiteral("compact"), 16}};
    if (command == QStringLiteral("calendar-report")) {
        // Opens the calendar window, lets it draw, then reports like "report".
        QTimer::singleShot(0, &app, [&app] {
            app.commands().run(6);
            QTimer::singleShot(300, &app, [&app] {
                traceLine(QStringLiteral("REPORT rss_kb=%1").arg(residentKilobytes()));
                app.shutDown();
            });
        });
        return true;
    }
    if (command.startsWith(QStringLiteral("show-calendar:"))) {
        // show-calendar:YEAR:MONTH:DAY[:notes] (astronomical year) opens the calendar window on
        // that day and page and keeps running (screenshots).
        const QStringList parts = command.split(QLatin1Char(':'));
        bool ok[3] = {};
        const int year = parts.value(1).toInt(&ok[0]);
        const int month = parts.value(2).toInt(&ok[1]);
        const int day = parts.value(3).toInt(&ok[2]);
        if (!ok[0] || !ok[1] || !ok[2])
            return false;
        const CalendarPage page =
            parts.value(4) == QStringLiteral("notes") ? CalendarPage::Notes : CalendarPage::Calendar;
        QTimer::singleShot(0, &app, [&app, year, month, day, page] {
            showCalendarDay(app.context(), year, month, day, page);
            traceLine(QStringLiteral("CALENDAR-SHOWN"));
        });
        return true;
    }
    if (command == QStringLiteral("report")) {
        QTimer::singleShot(0, &app, [&app] {
            traceLine(QStringLiteral("REPORT rss_kb=%1").arg(residentKilobytes()));
            app.shutDown();
        });
        return true;
    }
    if (!numbers.contains(command))
        return false;
    const int number = numbers.value(command);
    QTimer::singleShot(0, &app, [&app, number] {
        traceLine(QStringLiteral("TEST-COMMAND-BEGIN"));
        app.commands().run(number);
        traceLine(QStringLiteral("TEST-COMMAND-DONE"));
        app.shutDown();
    });
    return true;
}

} // namespace bramblet
