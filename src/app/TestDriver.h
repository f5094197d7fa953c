#pragma once
// Hooks that let tests and benchmarks drive the real program as a child process. They do
// nothing unless asked for:
//   BRAMBLET_TEST_UI=headless   every message, question and dialog is printed to stdout
//                               ("UI <kind>|<title>|<text>") instead of shown; questions
//                               answer $BRAMBLET_TEST_ASK ("yes", else No), file dialogs
//                               answer $BRAMBLET_TEST_PATH, input boxes $BRAMBLET_TEST_INPUT
//                               (unset: cancelled). "PANEL-SHOWN" is printed whenever the
//                               panel is shown.
//   --test-command backup|restore|compact
//                               after start-up, prints "TEST-COMMAND-BEGIN", runs the
//                               command, prints "TEST-COMMAND-DONE" and exits.
//   --test-command report       once the panel is up, prints "REPORT rss_kb=<n>" and exits.
//   --test-command calendar-report
//                               the same with the calendar window open.
//   --test-command show-calendar:YEAR:MONTH:DAY[:notes]
//                               opens the calendar window on that day (astronomical year)
//                               and page, prints "CALENDAR-SHOWN" and keeps running.
//   BRAMBLET_TEST_IO_DELAY_US   slows every data-file write (ScrambleVfs.h).

#include "app/toolkit/Ui.h"

namespace bramblet {

class Application;

class HeadlessUi : public Ui {
public:
    void message(const QString& text, const QString& title, MsgIcon icon, QWidget* owner = nullptr) override;
    bool ask(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Question,
             QWidget* owner = nullptr) override;
    void notice(const QString& text, const QString& title, MsgIcon icon, int milliseconds,
                QWidget* owner = nullptr) override;
    std::optional<QString> input(const QString& prompt, const QString& title, bool masked,
                                 const QString& initial = {}, QWidget* owner = nullptr) override;
    std::optional<QString> openFile(const FileDialogSpec& spec, QWidget* owner = nullptr) override;
    std::optional<QString> saveFile(const FileDialogSpec& spec, QWidget* owner = nullptr) override;
    std::optional<QString> chooseFolder(const QString& prompt, const QString& initialFolder = {},
                                        QWidget* owner = nullptr) override;
};

/// True when BRAMBLET_TEST_UI asks for the headless toolkit.
bool headlessUiRequested();

/// Prints a line to stdout at once (the parent test reads it while we run).
void traceLine(const QString& line);

/// Wires --test-command into the started application; false for an unknown command.
bool scheduleTestCommand(Application& app, const QString& command);

} // namespace bramblet
