// What the panel's displays cost: today's month, a full draw of each style, and the
// once-a-second clock repaint of the analogue styles (the program's steady idle work).
//   QT_QPA_PLATFORM=offscreen build/bench/panel_bench

#include "app/PanelDisplays.h"

#include "artwork/Artwork.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace bramblet;

namespace {

// A fixed moment makes every iteration of every benchmark draw the same day and the same clock
// time.
const LocalDateTime kNow{2024, 6, 10, 10, 8, 37, 1};

// Gives 100 anniversaries spread over the year. The month cycles 1–12 and the day cycles 1–28, so
// every date exists in any month. For example, i = 13 gives (2, 2, 14).
calendar::CalendarMarkLists busyMarks() {
    calendar::CalendarMarkLists marks;
    for (int i = 0; i < 100; ++i)
        marks.anniversaries.push_back({1 + i % 2, 1 + i % 12, 1 + i % 28, "2000", 730120, "纪念日"});
    return marks;
}

void computeTodayWithMarks(benchmark::State& state) {
    const calendar::CalendarMarkLists marks = busyMarks();
    for (auto _ : state)
        benchmark::DoNotOptimize(computeToday(kNow, marks, {}));
}
BENCHMARK(computeTodayWithMarks)->Unit(benchmark::kMicrosecond);

void drawStyle(benchmark::State& state) {
    // The benchmark argument picks the style, 0 to 2. Each iteration draws the style and then
    // renders the whole widget into the same image.
    const int style = static_cast<int>(state.range(0));
    const TodayCalendar today = computeToday(kNow, busyMarks(), {});
    PanelDisplays displays;
    displays.resize(198, 393);
    QImage target(displays.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        displays.drawPanelStyle(style, today);
        displays.render(&target);
    }
}
BENCHMARK(drawStyle)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void clockSecond(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    // Empty mark lists are used, because the clock repaint does not depend on them.
    const TodayCalendar today = computeToday(kNow, {}, {});
    const ClockTexts texts = clockTexts(today, style);
    const QSize size = artwork::clockFace(style).size;
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    int second = 0;
    // `second` counts 0, 1, …, 59 and wraps, so each iteration paints the hands at a new second of
    // 10:08, like the repaint each tick makes.
    for (auto _ : state) {
        QPainter painter(&target);
        paintClock(painter, QRectF(QPointF(0, 0), QSizeF(size)), style, texts,
                   handAngles(10, 8, second++ % 60));
    }
}
BENCHMARK(clockSecond)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The QApplication is made before any benchmark runs, because the widgets and painting in
    // drawStyle need it.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
