// Bramblet: a Chinese-language desktop assistant resident as a side panel.
#include "app/Application.h"
#include "app/Panel.h"
#include "app/TestDriver.h"
#include "ui/QtUi.h"

#include <QApplication>
#include <QProcessEnvironment>

int main(int argc, char* argv[]) {
    if (const QByteArray platform = bramblet::preferredPlatform(QProcessEnvironment::systemEnvironment());
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    QApplication qapp(argc, argv);
    bramblet::prepareQtApplication(qapp);

    bramblet::StartupOptions options =
        bramblet::StartupOptions::fromCommandLine(QCoreApplication::arguments());
    options.makePanel = [](bramblet::Application& app) { return std::make_unique<bramblet::Panel>(app); };
    bramblet::QtUi qtUi;
    bramblet::HeadlessUi headlessUi;
    const bool headless = bramblet::headlessUiRequested();
    bramblet::Ui& ui = headless ? static_cast<bramblet::Ui&>(headlessUi) : qtUi;

    bramblet::Application app(ui, options);
    QObject::connect(&app, &bramblet::Application::ended, &qapp, [] { QCoreApplication::exit(0); });
    if (headless)
        QObject::connect(&app, &bramblet::Application::panelShown,
                         [] { bramblet::traceLine("PANEL-SHOWN"); });
    if (!app.startUp())
        return 0;
    if (!options.testCommand.isEmpty() && !bramblet::scheduleTestCommand(app, options.testCommand))
        return 2;
    return QApplication::exec();
}
