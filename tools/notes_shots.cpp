// Opens one window of the notes and the calendar views on a sample home, for the screenshots
// of tools/screenshots-notes.sh. The windows are the program's own; only the shell around them
// is left out (the panel and the calendar window are shot by their own scripts).
//
//   bramblet-notes-shots HOME SHOT
//
// HOME gets a data file with sample notes and anniversaries when it has none. SHOT is one of
// browser, browser-search, editor-add, editor-modify, editor-quick, anniversaries,
// query-lucky, query-notes, query-compact. "SHOWN <window title>" is printed once the window
// is up; the program then runs until it is killed. Today is BRAMBLET_NOW (default: now).

#include "app/AppContext.h"
#include "app/toolkit/QtUi.h"
#include "calendar/CalendarDate.h"
#include "data/DataFile.h"
#include "notes/DailyNotes.h"
#include "notes/NoteEditor.h"
#include "notes/NotesBrowser.h"
#include "notes/NotesEntry.h"
#include "views/Anniversaries.h"
#include "views/AnniversaryWindow.h"
#include "views/DayQueryWindow.h"
#include "views/ViewsEntry.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>

using namespace bramblet;

namespace {

void seedNotes(AppContext& ctx) {
    DailyNotes notes(ctx.db, ctx.settings.marks);
    const struct {
        int y, m, d;
        const char* text;
    } samples[] = {
        {2023, 12, 31, "年终总结：整理全年账目，给父母打电话。"},
        {2024, 1, 15, "项目启动会议，确定三月底交付第一版。"},
        {2024, 2, 10, "春节，全家在老家吃年夜饭。"},
        {2024, 3, 8, "部门会议：讨论新学期的培训计划。"},
        {2024, 4, 4, "清明节扫墓，下午去公园散步。"},
        {2024, 4, 20, "和老同学聚会，在湖边的茶馆喝茶。"},
        {2024, 5, 1, "劳动节：上午去书店，下午整理阳台的花草。\n晚上看了一部老电影。"},
        {2024, 5, 10, "体检结果出来了，一切正常。下周二会议前准备好材料。"},
        {2024, 5, 20, "给小明买生日礼物（一套拼图）。"},
        {2024, 6, 10, "端午节包粽子。"},
    };
    for (const auto& s : samples)
        notes.add(calendar::dayValue({s.y, s.m, s.d}), {s.y, s.m, s.d}, s.text);
}

void seedAnniversaries(AppContext& ctx) {
    Anniversaries rules(ctx.db, ctx.settings.marks);
    rules.load();
    const AnniversaryInput samples[] = {
        {0, "1998", "10", "6", "结婚纪念日"}, {1, "1950", "8", "15", "奶奶生日"},
        {0, "2015", "5", "20", "小明生日"},   {1, "1976", "3", "3", "父亲生日"},
        {0, "2008", "9", "1", "入职纪念日"},  {1, "-1", "1", "1", "公元前的纪念"},
    };
    for (const auto& s : samples)
        rules.add(s);
}

void announce(QWidget* window) {
    QTimer::singleShot(600, window, [window] {
        std::printf("SHOWN %s\n", window->windowTitle().toUtf8().constData());
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bramblet-notes-shots HOME SHOT\n");
        return 2;
    }
    const std::string shot = argv[2];
    QtUi ui;
    AppContext ctx(ui);
    ctx.paths = HomePaths::at(std::filesystem::absolute(argv[1]).string());
    const bool fresh = !std::filesystem::exists(ctx.paths.dataFile);
    if ((fresh && !createDataFile(ctx.paths)) || !openDataFile(ctx.db, ctx.paths.dataFile)) {
        std::fprintf(stderr, "cannot open the data file in %s\n", argv[1]);
        return 1;
    }
    if (fresh) {
        seedNotes(ctx);
        seedAnniversaries(ctx);
    }
    loadCalendarMarks(ctx.db, ctx.settings.marks);

    QWidget* shown = nullptr;
    if (shot.rfind("browser", 0) == 0 || shot.rfind("editor", 0) == 0) {
        NotesBrowser* browser = openNotesBrowser(ctx);
        browser->move(120, 80);
        shown = browser;
        if (shot == "browser-search") {
            browser->findChild<QLineEdit*>("编辑框1")->setText(QStringLiteral("会议"));
            browser->search();
            auto* list = browser->findChild<QTreeWidget*>("记事超级列表框");
            list->setCurrentItem(list->topLevelItem(1));
        } else if (shot == "editor-add") {
            shown = browser->addNote();
        } else if (shot == "editor-modify") {
            shown = browser->modifyNote();
        } else if (shot == "editor-quick") {
            shown = openQuickNoteEditor(ctx, {2024, 5, 10});
        }
    } else if (shot == "anniversaries") {
        AnniversaryWindow* window = openAnniversaryWindow(ctx);
        window->move(120, 80);
        auto* list = window->findChild<QTreeWidget*>("纪念日超级列表框");
        list->setCurrentItem(list->topLevelItem(2));
        shown = window;
    } else if (shot.rfind("query", 0) == 0) {
        const bool notes = shot != "query-lucky";
        DayQueryWindow* window =
            openDayQueryWindow(ctx, notes ? DayQueryMode::Notes : DayQueryMode::AuspiciousDays);
        window->move(120, 80);
        if (notes) {
            window->findChild<QLineEdit*>("编辑框4")->setText(QStringLiteral("会议"));
        } else {
            window->findChild<QComboBox*>("组合框1")->setCurrentIndex(0);
            window->findChild<QComboBox*>("组合框2")->setCurrentIndex(2);
        }
        window->start();
        if (shot == "query-compact") {
            auto* list = window->findChild<QListWidget*>("列表框1");
            list->setCurrentRow(1);
            window->chooseRow(list->item(1));
        }
        shown = window;
    }
    if (!shown) {
        std::fprintf(stderr, "unknown shot %s\n", shot.c_str());
        return 2;
    }
    announce(shown);
    return QApplication::exec();
}
