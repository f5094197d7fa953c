#include "ui/Autostart.h"

#include "data/DesktopLaunchers.h"
#include "ui/Ui.h"

namespace bramblet {

std::optional<QStringList> readAutostartCommand() {
    const auto words = desktop::readAutostartCommand(desktop::XdgPlaces::fromEnvironment());
    if (!words)
        return std::nullopt;
    QStringList list;
    for (const std::string& word : *words)
        list << QString::fromStdString(word);
    return list;
}

void runAutostartCheck(Ui& ui, const QString& executablePath) {
    const desktop::XdgPlaces places = desktop::XdgPlaces::fromEnvironment();
    const std::string executable = executablePath.toStdString();
    if (!desktop::autostartEntryExists(places) || desktop::checkAutostart(places, executable))
        return;
    const QString question = QStringLiteral("    Bramblet检测到开机运行设置不正确。\n"
                                            "可能是您更改了Bramblet或其目录的名称或位置。\n"
                                            "也可能是您的计算机中另外有一个Bramblet设置了开机运行。\n\n"
                                            "您是否更改开机运行设置？");
    if (!ui.ask(question, QStringLiteral("更改设置？"), MsgIcon::Question))
        return;
    const bool ok = desktop::deleteAutostartEntry(places) &&
                    (desktop::writeAutostartEntry(places, executable, "bramblet") ||
                     desktop::makeStartupShortcut(places, executable, "bramblet"));
    ui.message(ok ? QStringLiteral("更改开机运行设置成功！") : QStringLiteral("更改开机运行设置失败！"),
               QStringLiteral("提示"), MsgIcon::Information);
}

} // namespace bramblet
