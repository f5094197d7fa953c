#pragma once
// Hooks that let tests and benchmarks drive the real program as a child process. They do
// nothing unless asked for:
//   BRAMBLET_TEST_UI=headless   every message, question and dialog is printed to stdout
//                               ("UI <kind>|<title>|<text>") instead of shown; questions
//                               answer $BRAMBLET_TEST_ASK ("yes", else No), file dialogs
//                               answer $BRAMBLET_TEST_PATH, input boxes $BRAMBLET_TEST_INPUT
//                               (unset: cancelled). "PANEL-SHOWN" is printed whenever the
//                               panel is shown.
//   --test-command NAME[:WORD...]
//                               after start-up, prints "TEST-COMMAND-BEGIN", runs the command
//                               registered under NAME (host/TestCommands.h) with the words,
//                               prints "TEST-COMMAND-DONE" ("TEST-COMMAND-REFUSED" when the
//                               words were not understood) and exits, unless the command keeps
//                               the program running. An unknown NAME ends the program with 2.
// The shell's commands:
//   backup | restore | compact  the panel's commands 14, 15 and 16.
//   report                      prints "REPORT rss_kb=<n>" once the panel is up.
//   calendar-report             the same with the calendar window open (command 6).
// The modules' commands (see each module's install function):
//   show-calendar:YEAR:MONTH:DAY[:notes]
//                               opens the calendar window on that day (astronomical year)
//                               and page, prints "CALENDAR-SHOWN" and keeps running.
//   ledger-import-text | ledger-import-workbook
//                               记 账's 从文本文件导入 / 从电子表格文件导入 of the file named by
//                               BRAMBLET_TEST_PATH (.xls or .xlsx for the workbook).
//   ledger-export-text[:YEAR[:MONTH[:DAY]]] | ledger-export-workbook[:YEAR[:MONTH[:DAY]]]
//                               选定日期导出到文本文件 / 选定日期导出到电子表格 of that date
//                               (全部日期 without one) into BRAMBLET_TEST_PATH; refused when
//                               the date has no node.
//   ledger-export-query:KEYWORD 统计结果导出到电子表格 after a query by 指定摘要关键字.
//   show-ledger[:YEAR[:MONTH[:DAY]]][:summary|income|query|settings|entry]
//                               opens 记 账 on that date and tab (or with 记账设置 or
//                               记账数据管理 open) and keeps running (screenshots).
//   export-ics:PATH[:YEARS]     writes the schedules and anniversaries as an iCalendar file
//                               (lunar days for YEARS years, default 10) and prints
//                               "EXPORT-OK" or "EXPORT-FAILED".
//   show-schedules[:ROW]        opens 日程安排与提醒 with row ROW chosen, prints
//                               "SCHEDULES-SHOWN" and keeps running.
//   show-alarms                 opens 闹钟定时, prints "ALARMS-SHOWN" and keeps running.
//   contacts-import-text | contacts-import-workbook | contacts-import-vcard[:GROUP[:SUBGROUP]]
//                               the address book's imports of the file BRAMBLET_TEST_PATH names
//                               (cards without a group go into GROUP); the result is the
//                               window's message ("UI message||导入完毕！…").
//   contacts-export-text | contacts-export-workbook | contacts-export-vcard[:4.0]  [:GROUP[:SUBGROUP]]
//                               a group's export (none: every contact) into BRAMBLET_TEST_PATH.
//   contacts-export-selected-text | -workbook | -vcard:[GROUP[:SUBGROUP]:]NAME
//                               one contact's export.
//   contacts-photo-add | contacts-photo-export:[GROUP[:SUBGROUP]:]NAME
//                               a contact's photo from or to BRAMBLET_TEST_PATH.
//   show-contacts[:GROUP[:SUBGROUP][:NAME]]
//                               opens 通讯簿 on that group and contact, prints "CONTACTS-SHOWN"
//                               and keeps running.
//   favourites-import-text | favourites-import-workbook | favourites-export-bookmarks
//   favourites-import-favorites:GROUP | favourites-import-folder:GROUP
//   favourites-export-{favorites,folder,text,workbook}-group:GROUP
//   favourites-export-{favorites,folder,text,workbook}-address:GROUP:NAME
//                               the commands of 收藏夹 → 导入导出 on that node; file and folder
//                               dialogs answer BRAMBLET_TEST_PATH, questions BRAMBLET_TEST_ASK.
//   favourites-import-bookmarks[:FILE]
//                               imports a places.sqlite, Bookmarks or bookmark HTML file
//                               (FILE, else BRAMBLET_TEST_PATH).
//   show-favourites[:GROUP[:NAME]]
//                               opens 收藏夹 on that node and keeps running.
//   show-vault[:BOOK[:GROUP[:TITLE]]]
//                               opens 密码箱与备忘录 (asking for the vault password when one is
//                               set) on that node, BOOK 密码箱 or 备忘录, and keeps running.
//   BRAMBLET_TEST_IO_DELAY_US   slows every data-file write, in the test build bramblet-slow-io
//                               only (tests/support/IoFaults.h).

#include "host/TestCommands.h"
#include "ui/Ui.h"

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
    std::optional<QString> openFile(const FileDialogRequest& request, QWidget* owner = nullptr) override;
    std::optional<QString> saveFile(const FileDialogRequest& request, QWidget* owner = nullptr) override;
    std::optional<QString> chooseFolder(const QString& prompt, const QString& initialFolder = {},
                                        QWidget* owner = nullptr) override;
};

/// True when BRAMBLET_TEST_UI asks for the headless toolkit.
bool headlessUiRequested();

/// Registers the shell's test commands (backup, restore, compact, report, calendar-report).
void addShellTestCommands(Application& app);

/// Runs --test-command once the started application gets to its event loop; false for an
/// unknown command.
bool scheduleTestCommand(Application& app, const QString& line);

} // namespace bramblet
