// Opening 日程安排与提醒 on a data file with 5 000 schedules (goal under 200 ms): the window made,
// its list filled from the data file with every row's description, shown and painted once.
// Runs under the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//   schedule_window_bench [runs]

#include "BenchTiming.h"
#include "modules/schedule/ScheduleFixtures.h"
#include "modules/schedule/ScheduleWindow.h"
#include "support/ModuleFixture.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

using namespace bramblet;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 9;
    constexpr int kSchedules = 5000;

    test::ModuleFixture fx(LocalDateTime{2024, 5, 15, 9, 0, 0, 3});
    if (!fx.opened || !test::addMixedSchedules(fx.ctx.db, kSchedules)) {
        std::fprintf(stderr, "cannot make the data file\n");
        return 1;
    }
    int rows = 0;
    ScheduleWindow* window = nullptr;
    const bench::Timing open = bench::medianTiming(
        runs,
        [&] {
            delete window;
            window = nullptr;
        },
        [&] {
            window = new ScheduleWindow(fx.ctx);
            window->show();
            window->repaint();
            QApplication::processEvents();
            rows = window->findChild<QTreeWidget*>(QStringLiteral("安排超级列表框"))->topLevelItemCount();
        });
    delete window;
    std::printf("opening 日程安排与提醒 with %d schedules (%d rows): median %.1f ms wall, %.1f ms CPU "
                "(goal < 200 ms)\n",
                kSchedules, rows, open.wallMs, open.cpuMs);
    return rows == kSchedules ? 0 : 1;
}
