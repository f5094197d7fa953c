#include "ui/Autostart.h"

#include "ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace bramblet {
namespace {

const QString kStartHidden = QStringLiteral("/s");

// The first executable word, compared as the stored design does (without case).
bool namesExecutable(const QStringList& words, const QString& executablePath) {
    return !words.isEmpty() && words.first().compare(executablePath, Qt::CaseInsensitive) == 0;
}

} // namespace

QString autostartEntryPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/bramblet.desktop");
}

QStringList splitExecLine(const QString& exec) {
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec[++i];
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString quoteExecWord(const QString& word) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = word.isEmpty();
    for (QChar c : word)
        needsQuotes = needsQuotes || reserved.contains(c);
    if (!needsQuotes)
        return word;
    QString out = QStringLiteral("\"");
    for (QChar c : word) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

std::optional<QStringList> readAutostartCommand() {
    QFile file(autostartEntryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QStringLiteral("Exec=")))
            return splitExecLine(line.mid(5).trimmed());
    }
    return std::nullopt;
}

bool writeAutostartEntry(const QString& executablePath) {
    const QString path = autostartEntryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QString entry =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Bramblet\nComment=万年历助手\n") +
        QStringLiteral("Exec=") + quoteExecWord(executablePath) + QLatin1Char(' ') + kStartHidden +
        QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.write(entry.toUtf8());
    return file.commit();
}

bool deleteAutostartEntry() {
    const QString path = autostartEntryPath();
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool checkAutostart(const QString& executablePath) {
    auto words = readAutostartCommand();
    if (!words)
        return false;
    if (words->size() == 1 && namesExecutable(*words, executablePath)) {
        // An entry without "/s" is ours all the same: complete it without asking.
        writeAutostartEntry(executablePath);
        words = readAutostartCommand();
        if (!words)
            return false;
    }
    return words->size() == 2 && namesExecutable(*words, executablePath) &&
           words->at(1).compare(kStartHidden, Qt::CaseInsensitive) == 0;
}

void runAutostartCheck(Ui& ui, const QString& executablePath) {
    if (!QFileInfo::exists(autostartEntryPath()) || checkAutostart(executablePath))
        return;
    const QString question = QStringLiteral("    Bramblet检测到开机运行设置不正确。\n"
                                            "可能是您更改了Bramblet或其目录的名称或位置。\n"
                                            "也可能是您的计算机中另外有一个Bramblet设置了开机运行。\n\n"
                                            "您是否更改开机运行设置？");
    if (!ui.ask(question, QStringLiteral("更改设置？"), MsgIcon::Question))
        return;
    const bool ok = deleteAutostartEntry() && writeAutostartEntry(executablePath);
    ui.message(ok ? QStringLiteral("更改开机运行设置成功！") : QStringLiteral("更改开机运行设置失败！"),
               QStringLiteral("提示"), MsgIcon::Information);
}

} // namespace bramblet
