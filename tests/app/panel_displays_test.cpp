// The panel's calendar displays: the text rules of style 0 and of the clock styles, the hand
// angles, and that drawing never disturbs the calendar window's shared month.

#include "app/PanelDisplays.h"

#include "artwork/Artwork.h"
#include "calendar/CalendarDate.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

using namespace bramblet;
using calendar::DayRecord;

namespace {

// Tests the panel's calendar displays by feeding them days and checking the texts, angles, mark
// pictures and widgets they produce. Some tests take a real day from computeToday with anniversary
// lists. Most build a day with madeUpDay and set only the record fields a rule reads, so each
// expected string follows from those fields alone. The clock test paints whole dial images and
// compares pixels. The first test checks that drawing PanelDisplays leaves a month and lunar cache
// computed separately unchanged.
LocalDateTime at(int year, int month, int day, int hour = 10, int minute = 8, int second = 37) {
    return {year, month, day, hour, minute, second, 0};
}

/// A day of a made-up month of 31 records, today being `day`; the test fills the fields it needs.
TodayCalendar madeUpDay(const LocalDateTime& now, int weekday = 1) {
    TodayCalendar today;
    today.now = now;
    today.month.year = now.year;
    today.month.month = now.month;
    today.month.dayCount = 31;
    // The records are sized to match dayCount, and callers pass days up to 31 (the December 31
    // term row), so record(now.day) always has a slot to write into.
    today.month.records.resize(31);
    today.index = now.day;
    DayRecord& r = today.month.record(now.day);
    // The tests read weekday as 0 for Sunday, 1 for Monday and 6 for Saturday; the default of 1
    // makes rows such as "星期一" come out.
    r.weekday = weekday;
    r.yearCounter = 9000 + 40; // 甲辰 (2024)
    r.lunarMonthName = "五";
    r.monthSize = "大";
    r.lunarDayName = "初五";
    return today;
}

} // namespace

class PanelDisplaysTest : public QObject {
    Q_OBJECT

private slots:
    void drawingLeavesTheSharedMonthAlone() {
        // The calendar window shows October 1582 with day 20 selected.
        calendar::CalendarState shared;
        // In October 1582 the Gregorian reform dropped ten days, so this month has 21 days rather
        // than 31, as checked below.
        shared.year = 1582;
        shared.month = 10;
        shared.day = 20;
        calendar::LunarYear sharedCache;
        calendar::MonthCalendar sharedMonth;
        calendar::computeMonth(shared, {}, {}, sharedCache, sharedMonth);
        // Copies are taken before drawing so the values can be compared after the loop.
        const calendar::CalendarState before = shared;
        const std::string nextTermBefore = sharedMonth.nextTermText;
        const int firstDayBefore = sharedMonth.firstDay;

        PanelDisplays displays;
        displays.resize(198, 400);
        const calendar::CalendarMarkLists marks;
        // Style 0 appears again after the two clock styles, so switching back from a clock display
        // is also checked against the shared state.
        for (int style : {0, 1, 2, 0}) {
            displays.drawPanelStyle(style, computeToday(at(2024, 6, 10), marks, {}));
            QVERIFY(!displays.grab().isNull()); // really drawn
        }
        QCOMPARE(shared.year, before.year);
        QCOMPARE(shared.month, before.month);
        QCOMPARE(shared.day, before.day);
        QCOMPARE(sharedMonth.year, 1582);
        QCOMPARE(sharedMonth.month, 10);
        QCOMPARE(sharedMonth.dayCount, 21);
        QCOMPARE(sharedMonth.firstDay, firstDayBefore);
        // The shared cache still serves the shared month: computing it again gives the same.
        calendar::MonthCalendar again;
        // Recomputing with the same cache catches drawing that overwrote the cache with the lunar
        // year of 2024; such a cache would give different lunar day names or next-term text for
        // 1582.
        calendar::computeMonth(shared, {}, {}, sharedCache, again);
        QCOMPARE(again.nextTermText, nextTermBefore);
        QCOMPARE(again.record(5).lunarDayName, sharedMonth.record(5).lunarDayName);
    }

    void todayFromTheEngine() {
        // 2024-06-10 is 甲辰年 五月大 初五, a Monday; an anniversary of the day and one of the
        // lunar day apply, one that starts next year does not.
        calendar::CalendarMarkLists marks;
        // The first entry matches the solar date 6-10. The second matches the lunar 五月初五. The
        // third has the right date but a start in 2025, so it must be left out of the joined
        // names.
        marks.anniversaries.push_back({1, 6, 10, "2010", calendar::dayValue({2010, 1, 1}), "结婚纪念日"});
        marks.anniversaries.push_back({2, 5, 5, "1950", calendar::dayValue({1950, 1, 1}), "奶奶生日"});
        marks.anniversaries.push_back({1, 6, 10, "2025", calendar::dayValue({2025, 1, 1}), "还没开始"});
        const TodayCalendar today = computeToday(at(2024, 6, 10), marks, {});
        const LabelStackTexts t = labelStackTexts(today);
        QCOMPARE(t.yearMonth, QStringLiteral("公元2024年6月"));
        QCOMPARE(t.day, QStringLiteral("10"));
        QVERIFY(t.weekday.startsWith(QStringLiteral("星期一")));
        QCOMPARE(t.lunarYear, QStringLiteral("农历甲辰[龙]年"));
        QVERIFY(t.lunarDate.startsWith(QStringLiteral("五月大 初五")));
        QCOMPARE(t.term, QStringLiteral("夏至:2024年6月21日"));
        // Only the end of the label is checked; the names are joined by one space in list order.
        QVERIFY(t.anniversary.endsWith(QStringLiteral("结婚纪念日 奶奶生日")));
        QVERIFY(!t.weekendColour);
        // Style 1 drops the month size ("大") and the space, while style 2 keeps the label-stack
        // form.
        QCOMPARE(clockTexts(today, 1).lunarDate, QStringLiteral("五月初五"));
        QCOMPARE(clockTexts(today, 2).lunarDate, QStringLiteral("五月大 初五"));
        QCOMPARE(clockTexts(today, 1).date, QStringLiteral("2024年6月10日"));
    }

    void termLabel_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("termName");
        QTest::addColumn<QString>("nextTerm");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("today")      << 6  << 21 << "夏至" << "小暑;6;04:19:57" << "今日夏至(04:50:52)";
        // nextTerm is "name;day;time". The "tomorrow" row applies when the term's day is today's
        // day plus one (21 = 20 + 1).
        QTest::newRow("tomorrow")   << 6  << 20 << ""     << "夏至;21;04:50:52" << "明日夏至";
        QTest::newRow("later")      << 6  << 10 << ""     << "夏至;21;04:50:52" << "夏至:2024年6月21日";
        // A term day smaller than today's day (6 < 30) moves the date into the following month,
        // which gives July.
        QTest::newRow("next month") << 6  << 30 << ""     << "小暑;6;22:19:57"  << "小暑:2024年7月6日";
        // On December 31 the same rollover also moves the year, from 2024 to 2025.
        QTest::newRow("next year")  << 12 << 31 << ""     << "小寒;5;22:49:00"  << "小寒:2025年1月5日";
        // clang-format on
    }
    void termLabel() {
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, termName);
        QFETCH(QString, nextTerm);
        QFETCH(QString, expected);
        TodayCalendar today = madeUpDay(at(2024, month, day));
        today.month.record(day).termName = termName.toStdString();
        // The "today" row expects 04:50:52, which is this record time, not the 04:19:57 in the
        // next-term text; so today's term takes its time from the record.
        today.month.record(day).termTime = "04:50:52";
        today.month.nextTermText = nextTerm.toStdString();
        QCOMPARE(labelStackTexts(today).term, expected);
    }

    void seasonalAndAnniversaryLabel_data() {
        QTest::addColumn<QString>("nines");
        QTest::addColumn<QString>("plumRain");
        QTest::addColumn<QString>("dogDays");
        QTest::addColumn<QStringList>("anniversaries");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("nothing")       << "" << "" << "" << QStringList{} << "";
        QTest::newRow("nines")         << "三九第5天" << "" << "" << QStringList{} << "三九第5天";
        QTest::newRow("plum rain")     << "" << "入梅 " << "" << QStringList{} << "入梅 ";
        QTest::newRow("dog days")      << "" << "" << "初伏第3天" << QStringList{} << "初伏第3天";
        // When both are set, the dog-days text comes before the plum-rain text, with one space
        // between them.
        QTest::newRow("both")          << "" << "出梅" << "初伏第1天" << QStringList{} << "初伏第1天 出梅";
        QTest::newRow("anniversaries") << "" << "" << "" << QStringList{"生日", "纪念日"} << "生日 纪念日";
        // Seasonal texts come before anniversary names. The "plum rain" row shows that a trailing
        // space in a text is kept as given.
        QTest::newRow("all")           << "一九第1天" << "" << "" << QStringList{"生日"} << "一九第1天 生日";
        // clang-format on
    }
    void seasonalAndAnniversaryLabel() {
        QFETCH(QString, nines);
        QFETCH(QString, plumRain);
        QFETCH(QString, dogDays);
        QFETCH(QStringList, anniversaries);
        QFETCH(QString, expected);
        TodayCalendar today = madeUpDay(at(2024, 7, 15));
        DayRecord& r = today.month.record(15);
        r.winterNinesText = nines.toStdString();
        r.plumRainText = plumRain.toStdString();
        r.dogDaysText = dogDays.toStdString();
        for (const QString& name : anniversaries)
            today.anniversaryNames.push_back(name.toStdString());
        QCOMPARE(labelStackTexts(today).anniversary, expected);
    }

    void emptyAnniversaryLabelTakesNoRoom() {
        TodayCalendar today = madeUpDay(at(2024, 7, 15));
        PanelDisplays displays;
        displays.resize(198, 400);
        auto* label = displays.findChild<QLabel*>(QStringLiteral("纪念日标签"));
        today.anniversaryNames = {"结婚纪念日"};
        // Drawing must hide the label when there are no names and show it when there are; the same
        // day is drawn twice, with only the list changed.
        displays.drawPanelStyle(0, today);
        QVERIFY(!label->isHidden());
        const int withLabel = displays.labelHost()->height();
        today.anniversaryNames.clear();
        displays.drawPanelStyle(0, today);
        QVERIFY(label->isHidden());
        // A hidden label must also free its height in the host, not just become invisible.
        QVERIFY(displays.labelHost()->height() < withLabel);
        // Centred in the displays' area.
        const QRect host = displays.labelHost()->geometry();
        // The host's centre must stay within one pixel of (99, 200), the middle of the 198 × 400
        // area.
        QVERIFY(std::abs(host.center().x() - 198 / 2) <= 1);
        QVERIFY(std::abs(host.center().y() - 400 / 2) <= 1);
    }

    void festivalOnBothStyles() {
        // 母亲节 and an anniversary on one Sunday: style 0 shows the festival in 星期标签 and the
        // anniversary in 纪念日标签; the clock's weekday row shows the anniversary (later wins).
        TodayCalendar today = madeUpDay(at(2024, 5, 12), 0);
        DayRecord& r = today.month.record(12);
        r.solarFestival = "母亲节";
        r.solarFestivalFull = "母亲节(1914年)、国际护士节(1860年)";
        r.anniversary = "结婚纪念日";
        today.anniversaryNames = {"结婚纪念日"};
        const LabelStackTexts t = labelStackTexts(today);
        // withoutYears turns the full festival text into "母亲节、国际护士节" for the weekday row, rather
        // than using the short solarFestival field.
        QCOMPARE(t.weekday, QStringLiteral("星期日 母亲节、国际护士节"));
        QCOMPARE(t.anniversary, QStringLiteral("结婚纪念日"));
        QCOMPARE(t.weekendColour, std::optional<QColor>(QColor(255, 0, 0)));
        QCOMPARE(clockTexts(today, 1).weekday, QStringLiteral("星期日 结婚纪念日"));

        TodayCalendar saturday = madeUpDay(at(2024, 5, 11), 6);
        // The weekend colours expected are red for Sunday and green (0, 128, 0) for Saturday; a
        // weekday gets none.
        QCOMPARE(labelStackTexts(saturday).weekendColour, std::optional<QColor>(QColor(0, 128, 0)));
    }

    void clockWeekdayRules_data() {
        QTest::addColumn<QString>("nines");
        QTest::addColumn<QString>("dogDays");
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("lunarFestival");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("plain")           << ""          << ""          << ""     << ""     << "星期一";
        // A nine or dog-day period is named only on its first day, using the part before "第1天";
        // day 2 adds nothing.
        QTest::newRow("first of a nine") << "一九第1天" << ""          << ""     << ""     << "星期一 一九";
        QTest::newRow("later in a nine") << "一九第2天" << ""          << ""     << ""     << "星期一";
        QTest::newRow("first dog day")   << ""          << "中伏第1天" << ""     << ""     << "星期一 中伏";
        QTest::newRow("term wins")       << "一九第1天" << ""          << "冬至" << ""     << "星期一 冬至";
        // Priority runs from a lunar festival, above a solar term, above a nine or dog-day start;
        // only the highest one applies.
        QTest::newRow("festival wins")   << ""          << ""          << "冬至" << "腊八" << "星期一 腊八";
        // clang-format on
    }
    void clockWeekdayRules() {
        QFETCH(QString, nines);
        QFETCH(QString, dogDays);
        QFETCH(QString, term);
        QFETCH(QString, lunarFestival);
        QFETCH(QString, expected);
        TodayCalendar today = madeUpDay(at(2024, 12, 21));
        DayRecord& r = today.month.record(21);
        r.winterNinesText = nines.toStdString();
        r.dogDaysText = dogDays.toStdString();
        r.termName = term.toStdString();
        r.lunarFestival = lunarFestival.toStdString();
        QCOMPARE(clockTexts(today, 2).weekday, expected);
    }

    void clockTextsStayWholeUnderEveryHandPosition_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("weekday");
        QTest::newRow("style 1") << 1 << QStringLiteral("星期日 [马]");
        QTest::newRow("style 1, long weekday row") << 1 << QStringLiteral("星期日 国际护士节");
        QTest::newRow("style 2") << 2 << QStringLiteral("星期日 [马]");
    }
    void clockTextsStayWholeUnderEveryHandPosition() {
        // Every five minutes round the dial, the pixels of the texts must look as they do at
        // 3:15:15, when all three hands point right, away from the texts above and below the pivot.
        QFETCH(int, style);
        QFETCH(QString, weekday);
        const ClockTexts texts{QStringLiteral("2024年 6月 9日"), weekday, QStringLiteral("甲辰[龙]年"),
                               QStringLiteral("五月初四")};
        const artwork::ClockFace face = artwork::clockFace(style);
        const QRectF frame(QPointF(0, 0), QSizeF(face.size));
        const auto render = [&](const ClockTexts& rows, int h, int m, int s) {
            QImage image(face.size, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            paintClock(painter, frame, style, rows, bramblet::handAngles(h, m, s));
            return image;
        };
        // At 3:15:15 the hour hand is at 97 degrees and the other two hands at 90, so all three
        // point right, clear of the text rows. This image is the pixel reference.
        const QImage reference = render(texts, 3, 15, 15);
        const QImage withoutTexts = render(ClockTexts{}, 3, 15, 15);

        // The outlines of the characters, widened by a pixel for their smoothed edges.
        QImage outline(face.size, QImage::Format_ARGB32);
        outline.fill(Qt::white);
        {
            QPainter painter(&outline);
            painter.setPen(QPen(Qt::black, 2));
            painter.setBrush(Qt::black);
            // The 2-pixel pen widens each glyph outline by about a pixel on every side, which
            // covers the antialiased edge pixels.
            painter.drawPath(clockTextOutline(frame, style, texts));
        }
        const auto channelDistance = [](QRgb a, QRgb b) {
            return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b))});
        };
        // The outline is where the texts are drawn: nearly every pixel the texts change lies in it.
        std::vector<QPoint> inside;
        int inked = 0, inkedOutside = 0;
        for (int y = 0; y < face.size.height(); ++y)
            for (int x = 0; x < face.size.width(); ++x) {
                const bool in = qRed(outline.pixel(x, y)) < 128;
                if (in)
                    inside.emplace_back(x, y);
                // A pixel counts as inked when some channel differs by more than 60 between the
                // images with and without texts.
                if (channelDistance(reference.pixel(x, y), withoutTexts.pixel(x, y)) > 60) {
                    ++inked;
                    inkedOutside += in ? 0 : 1;
                }
            }
        QVERIFY2(inked > 300, qPrintable(QString::number(inked)));
        // With at most one inked pixel in 50 outside the outline, the outline is a faithful map of
        // where the texts land, so checking only inside it is enough.
        QVERIFY2(inkedOutside <= inked / 50, qPrintable(QStringLiteral("%1 of %2").arg(inkedOutside).arg(inked)));

        for (int h = 0; h < 12; ++h)
            for (int m = 0; m < 60; m += 5) {
                // The seconds vary with both hour and minute so the second hand sweeps the dial
                // too; for example h = 2, m = 10 gives (70 + 2) % 60 = 12.
                const int s = (m * 7 + h) % 60;
                const QImage image = render(texts, h, m, s);
                for (const QPoint& p : inside)
                    if (channelDistance(image.pixel(p), reference.pixel(p)) > 40)
                        QFAIL(qPrintable(QStringLiteral("%1:%2:%3 covers the texts at (%4, %5)")
                                             .arg(h).arg(m).arg(s).arg(p.x()).arg(p.y())));
            }
    }

    void handAngles_data() {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::newRow("midnight") << 0 << 0 << 0 << 0 << 0 << 0;
        // Angles are whole degrees, rounded. The hour hand is 10·30 + 8·0.5 = 304 (the 37 s add
        // only 0.3). The minute hand is 8·6 + 37·0.1 = 51.7, which rounds to 52. The second hand
        // is 37·6 = 222.
        QTest::newRow("10:08:37") << 10 << 8 << 37 << 304 << 52 << 222;
        QTest::newRow("15:30:00") << 15 << 30 << 0 << 465 << 180 << 0;
        // The angles are not wrapped to 360: 23:59:59 gives an hour hand of 719.99, which rounds
        // to 720, and a minute hand of 359.9, which rounds to 360.
        QTest::newRow("23:59:59") << 23 << 59 << 59 << 720 << 360 << 354;
        // For 1:00:15 the minute hand is 15·0.1 = 1.5, and the expected 2 shows that halves round
        // up.
        QTest::newRow("rounding") << 1 << 0 << 15 << 30 << 2 << 90;
    }
    void handAngles() {
        QFETCH(int, h);
        QFETCH(int, m);
        QFETCH(int, s);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QCOMPARE(bramblet::handAngles(h, m, s), (HandAngles{hour, minute, second}));
        // clockText must zero-pad each field to two digits, for example 01:00:15.
        QCOMPARE(clockText(at(2024, 1, 1, h, m, s)), QStringLiteral("%1:%2:%3")
                                                         .arg(h, 2, 10, QLatin1Char('0'))
                                                         .arg(m, 2, 10, QLatin1Char('0'))
                                                         .arg(s, 2, 10, QLatin1Char('0')));
    }

    void todayMark() {
        DayRecord day;
        // A day with no schedule text and no note mark gets no picture. With only one of the two
        // it gets that one's picture, and with both it gets the combined picture.
        QVERIFY(todayMarkPicture(day).isEmpty());
        day.scheduleText = "开会\r\n";
        QCOMPARE(todayMarkPicture(day), QString(artwork::kMarkSchedule));
        day.noteMark = "5";
        QCOMPARE(todayMarkPicture(day), QString(artwork::kMarkBoth));
        day.scheduleText.clear();
        QCOMPARE(todayMarkPicture(day), QString(artwork::kMarkNote));
    }

    void withoutYears() {
        QCOMPARE(bramblet::withoutYears(QStringLiteral("母亲节(1914年)、国际护士节(1860年)")),
                 QStringLiteral("母亲节、国际护士节"));
        // The earlier groups go while the final "(3)" stays, and a "(" that is never closed leaves
        // the text untouched.
        QCOMPARE(bramblet::withoutYears(QStringLiteral("a(1)b(2)c(3)")), QStringLiteral("abc(3)"));
        QCOMPARE(bramblet::withoutYears(QStringLiteral("半(开")), QStringLiteral("半(开"));
    }
};

// QTEST_MAIN is needed rather than the GUI-less variant, because these tests create widgets and
// grab rendered images.
QTEST_MAIN(PanelDisplaysTest)
#include "panel_displays_test.moc"
