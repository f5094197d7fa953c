// The perpetual calendar window: its box and navigation rules, the grid in October 1582, the
// day detail of 1 January 2000, the cell texts, and the 安排与记事 page behind the login gate.
// Runs offscreen with the scripted toolkit, a real data file and a fixed clock.

#include "calendar/CalendarDate.h"
#include "modules/perpetual/CalendarWindow.h"
#include "modules/perpetual/CalendarWindowCanvases.h"
#include "modules/perpetual/CalendarWindowRules.h"
#include "modules/perpetual/PerpetualModule.h"
#include "support/ModuleFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace bramblet;
namespace cw = bramblet::calendarwindow;
using bramblet::test::FakeUi;
using bramblet::test::ModuleFixture;

// Qt Test class whose private slots each run between init and cleanup, so every test gets a fresh
// fixture, database and fixed clock. The raw pointers below point into m_fx and are only valid
// between those two calls.
class CalendarWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<ModuleFixture> m_fx;
    // Borrowed from the fixture in init; reset together with it, never owned here.
    AppContext* m_ctx = nullptr;
    FakeUi* m_ui = nullptr;
    // Counts calls of the relock service that init installs, so a test can check how often closing
    // the window asked to relock.
    int m_relocks = 0;

    // Returns null when openCalendarWindow refuses to open, so every caller QVERIFYs the result
    // before using it; the window is shown so focus, clicks and key events reach its controls.
    CalendarWindow* open() {
        CalendarWindow* window = openCalendarWindow(*m_ctx);
        if (window)
            window->show();
        return window;
    }
    // Looks a control up by its object name and aborts the whole run with qFatal when it is
    // absent, so a renamed control fails loudly here instead of crashing on a null pointer later.
    template <typename T> static T* child(QWidget* window, const char* name) {
        T* widget = window->findChild<T*>(QString::fromUtf8(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    // Maps a grid cell index, counted row by row over seven columns, to the pixel centre of that
    // cell. Cell 36, for example, is column 1 of row 5, so x is one and a half cell widths and y
    // is five and a half cell heights.
    static QPoint cellCentre(int cell) {
        return {(cell % 7) * cw::DateGrid::kCellWidth + cw::DateGrid::kCellWidth / 2,
                (cell / 7) * cw::DateGrid::kCellHeight + cw::DateGrid::kCellHeight / 2};
    }
    // Reads the displayed text rather than value(), since the tests compare what the year box
    // shows, which can differ from the stored year around 0.
    QString shownYearText(CalendarWindow* window) { return child<QSpinBox>(window, "年编辑框")->text(); }

private slots:
    // Builds the fixture fresh for each test; the fixed clock is what the 今天 button and the
    // opening date rely on.
    void init() {
        // Saturday 1 January 2000, 09:30.
        m_fx = std::make_unique<ModuleFixture>(LocalDateTime{2000, 1, 1, 9, 30, 0, 6});
        QVERIFY(m_fx->opened);
        m_ctx = &m_fx->ctx;
        m_ui = &m_fx->ui;
        m_relocks = 0;
        // Any provider of relockIfIdle already installed is withdrawn first, so the calls go to
        // this test's counter instead.
        m_ctx->services.relockIfIdle.withdraw();
        // The provider asserts that the window is already hidden when it is called, so a relock
        // requested while the window still counted as open fails the test.
        m_ctx->services.relockIfIdle.provide([this](const QWidget*) {
            // The closing window no longer counts as open.
            QVERIFY(!calendarWindow(*m_ctx)->isVisible());
            ++m_relocks;
        });
        installPerpetual(*m_ctx);
    }

    // Closes any open window, then flushes deferred deletes so the window is destroyed while the
    // fixture still exists. The empty unscripted list means every message box that appeared had
    // been expected.
    void cleanup() {
        if (CalendarWindow* window = calendarWindow(*m_ctx))
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_ui->unscripted(), QStringList());
        m_fx.reset();
    }

    // last is the value the year box showed before, typed is its new value, shown is what it must
    // end up showing, and year is the stored year. In the second row, 0 typed after 1 becomes
    // shown -1 and year 0, so the box never shows 0 while year 0 stands for 1 BC. The range rows
    // show the stored range running from -4599 (shown -4600) to 10000.
    void yearBoxRules_data() {
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("typed");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("year");
        QTest::newRow("0 after -1 goes up to 1") << -1 << 0 << 1 << 1;
        QTest::newRow("0 after 1 goes down to -1 (1 BC)") << 1 << 0 << -1 << 0;
        QTest::newRow("0 after 2024 typed over") << 2024 << 0 << -1 << 0;
        QTest::newRow("above the range") << 9999 << 10001 << 10000 << 10000;
        QTest::newRow("below the range") << -4599 << -4601 << -4600 << -4599;
        QTest::newRow("first year of the range") << -4599 << -4600 << -4600 << -4599;
        QTest::newRow("an ordinary year") << 1999 << 2000 << 2000 << 2000;
    }
    void yearBoxRules() {
        QFETCH(int, last);
        QFETCH(int, typed);
        QFETCH(int, shown);
        QFETCH(int, year);
        // rewritten must be true exactly when the box had to change what was typed, and shownYear
        // must turn the resulting year back into the shown value.
        const cw::YearBoxOutcome outcome = cw::yearBoxChanged(typed, last);
        QCOMPARE(outcome.shown, shown);
        QCOMPARE(outcome.year, year);
        QCOMPARE(outcome.rewritten, shown != typed);
        QCOMPARE(calendar::shownYear(year), shown);
    }

    // Typed into the boxes key by key: a value a box cannot hold is corrected on the spot (no
    // keystroke dropped, no "0" left standing), the month follows, and Enter changes nothing more.
    void typedValuesOutsideABoxAreCorrectedOnTheSpot_data() {
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        // Every row starts from 10 February 2024. A year past 10000 is clamped to 10000, and -4601
        // is clamped to shown -4600, which is stored year -4599; month and day stay 2 and 10.
        QTest::newRow("year one digit past the range") << QByteArray("年编辑框") << "10001" << "10000" << 10000 << 2 << 10;
        QTest::newRow("year far past the range") << QByteArray("年编辑框") << "99999" << "10000" << 10000 << 2 << 10;
        QTest::newRow("year before the range") << QByteArray("年编辑框") << "-4601" << "-4600" << -4599 << 2 << 10;
        QTest::newRow("month 0") << QByteArray("月编辑框") << "0" << "1" << 2024 << 1 << 10;
        QTest::newRow("day 0") << QByteArray("日编辑框") << "0" << "1" << 2024 << 2 << 1;
        // February 2024 has 29 days, so 45 is cut down to 29.
        QTest::newRow("day past the month") << QByteArray("日编辑框") << "45" << "29" << 2024 << 2 << 29;
    }
    void typedValuesOutsideABoxAreCorrectedOnTheSpot() {
        QFETCH(QByteArray, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        // Sets the same starting date for every row, so the expected month and day do not depend
        // on earlier rows.
        CalendarWindow* window = open();
        QVERIFY(window);
        window->showDay(2024, 2, 10);
        auto* field = child<QSpinBox>(window, box.constData());
        // Focus plus selectAll makes the typed keys replace the whole box text instead of being
        // appended to it.
        field->setFocus();
        field->selectAll();
        // Round 0 types the value and round 1 presses Return; both rounds check the same
        // expectations, which proves that Return changes nothing further.
        for (int round = 0; round < 2; ++round) {
            if (round == 0)
                QTest::keyClicks(field, typed);
            else
                QTest::keyClick(field, Qt::Key_Return);
            QCOMPARE(field->text(), shown);
            QCOMPARE(m_ctx->calendar.month.year, year);
            QCOMPARE(m_ctx->calendar.month.month, month);
            QCOMPARE(m_ctx->calendar.state.day, day);
        }
    }

    // The stored range is -4599 to 10000 and stepping past either end wraps to the other. At this
    // level, stepping back from January of year 1 lands on December of year 0, with no gap.
    void navigationWraps() {
        // The rules, then the same through the buttons and the year box of the window.
        QCOMPARE(cw::nextMonth({10000, 12}), (cw::YearMonth{-4599, 1}));
        QCOMPARE(cw::previousMonth({-4599, 1}), (cw::YearMonth{10000, 12}));
        QCOMPARE(cw::previousMonth({1, 1}), (cw::YearMonth{0, 12}));
        QCOMPARE(cw::nextYear(10000), -4599);
        QCOMPARE(cw::previousYear(-4599), 10000);

        CalendarWindow* window = open();
        QVERIFY(window);
        window->showDay(10000, 12, 31);
        // Stepping forward from December 10000 wraps to stored year -4599, January. The box shows
        // -4600 in red and the heading reads 公元前4600年1月.
        QTest::mouseClick(child<QPushButton>(window, "下月按钮"), Qt::LeftButton);
        QCOMPARE(shownYearText(window), QStringLiteral("-4600"));
        QCOMPARE(child<QSpinBox>(window, "月编辑框")->value(), 1);
        QCOMPARE(m_ctx->calendar.month.year, -4599);
        QCOMPARE(child<QSpinBox>(window, "年编辑框")->palette().color(QPalette::Text), cw::kRed);
        QCOMPARE(window->detailText().value(0), QStringLiteral("公元前4600年1月"));

        // Stepping back a year from -4599 wraps to 10000 and keeps January; stepping back a month
        // from there gives December 9999.
        QTest::mouseClick(child<QPushButton>(window, "上年按钮"), Qt::LeftButton);
        QCOMPARE(shownYearText(window), QStringLiteral("10000"));
        QCOMPARE(m_ctx->calendar.month.year, 10000);
        QCOMPARE(m_ctx->calendar.month.month, 1);
        QTest::mouseClick(child<QPushButton>(window, "上月按钮"), Qt::LeftButton);
        QCOMPARE(m_ctx->calendar.month.year, 9999);
        QCOMPARE(m_ctx->calendar.month.month, 12);

        // Stepping the year box through 0: from 1 down to -1 (1 BC) and back up to 1.
        window->showDay(1, 1, 1);
        QSpinBox* yearBox = child<QSpinBox>(window, "年编辑框");
        // One step down from 1 skips the shown 0: the box shows -1 and the stored year is 0. One
        // step up goes straight back to 1.
        yearBox->stepDown();
        QCOMPARE(yearBox->value(), -1);
        QCOMPARE(m_ctx->calendar.state.year, 0);
        QCOMPARE(window->detailText().value(0), QStringLiteral("公元前1年1月"));
        yearBox->stepUp();
        QCOMPARE(yearBox->value(), 1);
        QCOMPARE(m_ctx->calendar.state.year, 1);

        // 今天 from far away goes back to today's month and day.
        QTest::mouseClick(child<QPushButton>(window, "今天按钮"), Qt::LeftButton);
        QCOMPARE(m_ctx->calendar.state.year, 2000);
        QCOMPARE(m_ctx->calendar.state.day, 1);
    }

    // October 1582 has 21 days because the 5th to the 14th are absent. The day box still allows up
    // to 31, so typed values can be mapped onto the days that exist.
    void october1582() {
        CalendarWindow* window = open();
        QVERIFY(window);
        window->showDay(1582, 10, 1);
        const calendar::MonthCalendar& month = m_ctx->calendar.month;
        QCOMPARE(month.dayCount, 21);
        auto* grid = child<cw::DateGrid>(window, "日期画板");
        auto* dayBox = child<cw::DaySpinBox>(window, "日编辑框");
        QCOMPARE(dayBox->maximum(), 31);

        // The cell after the 4th is the 15th; the cell after the last is empty.
        const int w0 = month.firstWeekday;
        QTest::mouseClick(grid, Qt::LeftButton, {}, cellCentre(w0 + 4));
        QCOMPARE(dayBox->value(), 15);
        QCOMPARE(window->detailText().value(1), QStringLiteral("15"));
        QTest::mouseClick(grid, Qt::LeftButton, {}, cellCentre(w0 + 3));
        QCOMPARE(dayBox->value(), 4);
        QTest::mouseClick(grid, Qt::LeftButton, {}, cellCentre(w0 + 21));
        QCOMPARE(dayBox->value(), 4);
        QCOMPARE(cw::dayAtGridPoint(1, 1, 462, 360, w0, 1582, 10), std::nullopt);

        // The spinner passes over the missing days; a typed 5..14 reads as 15..24.
        dayBox->stepUp();
        QCOMPARE(dayBox->value(), 15);
        dayBox->stepDown();
        QCOMPARE(dayBox->value(), 4);
        dayBox->setValue(7);
        QCOMPARE(dayBox->value(), 17);
        QCOMPARE(m_ctx->calendar.state.day, 17);

        // No arrow-key moves in this month.
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(dayBox->value(), 17);

        // Coming from September 10th, a missing day selects the 1st.
        window->showDay(1582, 9, 10);
        QTest::mouseClick(child<QPushButton>(window, "下月按钮"), Qt::LeftButton);
        QCOMPARE(dayBox->value(), 1);
    }

    // Down adds 7 days, Up subtracts 7 and Right adds 1. From 30 May, Down would give 37, which
    // May does not have, so it is ignored; Up gives 23 and Right then gives 24.
    void arrowKeys() {
        CalendarWindow* window = open();
        QVERIFY(window);
        window->showDay(2024, 5, 30);
        auto* grid = child<cw::DateGrid>(window, "日期画板");
        auto* dayBox = child<cw::DaySpinBox>(window, "日编辑框");
        QTest::keyClick(grid, Qt::Key_Down); // the 37th does not exist
        QCOMPARE(dayBox->value(), 30);
        QTest::keyClick(grid, Qt::Key_Up);
        QCOMPARE(dayBox->value(), 23);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(dayBox->value(), 24);
        // October 2022 starts on a Saturday: its 31st is in the sixth row.
        window->showDay(2022, 10, 1);
        QTest::mouseClick(grid, Qt::LeftButton, {}, cellCentre(36));
        QCOMPARE(dayBox->value(), 31);
        // A day kept past the end of a shorter month becomes its last day.
        window->showDay(2024, 1, 31);
        QTest::mouseClick(child<QPushButton>(window, "下月按钮"), Qt::LeftButton);
        QCOMPARE(dayBox->value(), 29);
    }

    void dayDetailOfJanuary2000() {
        // A lunar entry (十一月廿五) listed first still follows the Gregorian one.
        m_ctx->settings.marks.anniversaries.push_back({2, 11, 25, "1950", 711000, "爷爷生日"});
        m_ctx->settings.marks.anniversaries.push_back({1, 1, 1, "1990", 726468, "公司成立"});
        m_ctx->settings.marks.anniversaries.push_back({1, 1, 1, "2001", 730486, "还没开始"});
        CalendarWindow* window = open();
        QVERIFY(window);
        const QStringList text = window->detailText();
        // The first six lines always come in this order: month heading, day number, weekday with
        // week and zodiac sign, lunar date, sexagenary date, then the Hijri date.
        QCOMPARE(text.mid(0, 6),
                 (QStringList{QStringLiteral("公元2000年1月"), QStringLiteral("1"),
                              QStringLiteral("星期六 （第1周） 摩羯座"),
                              QStringLiteral("农历 己卯[兔]年 十一月大 廿五"),
                              QStringLiteral("己卯年 丙子月 戊午日"), QStringLiteral("回历 1420年9月24日")}));
        QVERIFY(text.contains(QStringLiteral("二九第2天")));
        QVERIFY(text.contains(QStringLiteral("元旦")));
        // The 1990 line must come after the heading, and the 1950 line, although it was added
        // first, must come directly after it.
        const qsizetype company = text.indexOf(QStringLiteral("公司成立(1990年)"));
        QVERIFY(company > 0);
        QCOMPARE(text.value(company + 1), QStringLiteral("爷爷生日(1950年)"));
        QVERIFY(!text.join(QString()).contains(QStringLiteral("还没开始")));
        QVERIFY(text.contains(QStringLiteral("五行 天上火  星宿 胃")));
        // The double hours close the page: four lines of three when the text above is short.
        QCOMPARE(text.value(text.size() - 4), QStringLiteral("23-01壬子时 01-03癸丑时 03-05甲寅时"));
        QCOMPARE(text.last(), QStringLiteral("17-19辛酉时 19-21壬戌时 21-23癸亥时"));

        // Colours: the seasonal count without a lunar festival, and the solar festival, in red.
        const std::vector<cw::DetailLine> lines =
            cw::calendarPageLines(m_ctx->calendar.month, 1, m_ctx->settings.marks.anniversaries);
        const auto lineOf = [&lines](const QString& wanted) {
            return *std::find_if(lines.begin(), lines.end(),
                                 [&wanted](const cw::DetailLine& l) { return l.plainText() == wanted; });
        };
        QCOMPARE(lineOf(QStringLiteral("二九第2天")).runs.front().colour, cw::kRed);
        QCOMPARE(lineOf(QStringLiteral("元旦")).runs.front().colour, cw::kRed);
        // The month heading is 12 point and bold; the day number is 26 point.
        QCOMPARE(lines.front().pointSize, 12);
        QVERIFY(lines.front().bold);
        QCOMPARE(lines[1].pointSize, 26);
    }

    void cellTexts_data() {
        QTest::addColumn<int>("lunarDay");
        QTest::addColumn<QString>("fields"); // field=value;... of the record
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("termMark");
        // Each row sets only the record fields named in fields and expects what the grid cell
        // shows. Together the rows rank the texts: an anniversary over festivals, a festival over
        // a term, dog days over the nines, and any of these over the lunar day name. Only the
        // first day of a nine replaces the lunar day; later days fall back to it.
        QTest::newRow("lunar day, weekday colour") << 5 << ""
                                                   << "初五" << cw::kBlack << false;
        QTest::newRow("first day of a month") << 1 << "leap=闰"
                                              << "闰二月小" << cw::kTermBlue << false;
        QTest::newRow("first day of a nine") << 5 << "nines=三九第1天"
                                             << "三九" << cw::kTermBlue << false;
        QTest::newRow("later day of a nine") << 5 << "nines=三九第2天"
                                             << "初五" << cw::kBlack << false;
        QTest::newRow("dog days over the nine") << 5 << "dog=中伏第1天"
                                                << "中伏" << cw::kTermBlue << false;
        // The term mark appears only where a term and its instant are both set and nothing
        // displaces the term text; in the last row a long anniversary text takes the cell without
        // the mark.
        QTest::newRow("term with its instant") << 5 << "term=清明;instant=清明"
                                               << "清明" << cw::kTermBlue << true;
        QTest::newRow("festival over the term") << 5 << "term=清明;solar=植树节"
                                                << "植树节" << cw::kFestivalBlue << false;
        QTest::newRow("anniversary wins") << 1 << "solar=元旦;lunar=春节;anniversary=结婚纪念日"
                                          << "结婚纪念日" << cw::kFestivalBlue << false;
        QTest::newRow("no mark before a long text") << 5 << "instant=冬至;anniversary=爷爷奶奶金婚"
                                                    << "爷爷奶奶金婚" << cw::kFestivalBlue << false;
    }
    void cellTexts() {
        QFETCH(int, lunarDay);
        QFETCH(QString, fields);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(bool, termMark);
        // The weekday, lunar month name and month size are fixed, so only the fields vary; the
        // first-day row combines them into 闰二月小.
        calendar::DayRecord r;
        r.weekday = 3;
        r.lunarDay = lunarDay;
        r.lunarDayName = calendar::lunarDayName(lunarDay);
        r.lunarMonthName = "二";
        r.monthSize = "小";
        // section(…, 1) keeps everything after the first '=', and empty segments are skipped, so
        // an empty fields string leaves the record as it was built above.
        for (const QString& field : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const std::string value = field.section(QLatin1Char('='), 1).toStdString();
            const QString name = field.section(QLatin1Char('='), 0, 0);
            // Each name is mapped to the record string it fills. An unknown name yields null and
            // fails through QVERIFY2 with the name as the message.
            std::string* target = name == "leap"          ? &r.leapMark
                                  : name == "nines"       ? &r.winterNinesText
                                  : name == "dog"         ? &r.dogDaysText
                                  : name == "term"        ? &r.termOfDay
                                  : name == "instant"     ? &r.termName
                                  : name == "solar"       ? &r.solarFestival
                                  : name == "lunar"       ? &r.lunarFestival
                                  : name == "anniversary" ? &r.anniversary
                                                          : nullptr;
            QVERIFY2(target, qPrintable(name));
            *target = value;
        }
        const cw::CellText cell = cw::cellText(r);
        QCOMPARE(cell.text, text);
        QCOMPARE(cell.colour, colour);
        QCOMPARE(cell.termMark, termMark);
    }

    void marksFollowTheSwitch() {
        calendar::DayRecord r;
        r.noteMark = "5";
        r.scheduleText = "开会\r\n";
        // With the switch on, a note mark plus schedule text gives Both; with it off, None
        // whatever the record holds; without the note mark only Schedule is left.
        QCOMPARE(cw::dayMark(r, true), cw::DayMark::Both);
        QCOMPARE(cw::dayMark(r, false), cw::DayMark::None);
        r.noteMark.clear();
        QCOMPARE(cw::dayMark(r, true), cw::DayMark::Schedule);

        // 显示标记 "1" opens with the marks hidden; the switch shows them again.
        QVERIFY(SettingsRecord::write(m_ctx->db, {{"显示标记", "1"}}));
        CalendarWindow* window = open();
        QVERIFY(window);
        QVERIFY(!window->marksShown());
        // The caption of the action always offers the opposite of the current state, so triggering
        // it flips both marksShown and the caption.
        auto* marks = child<QAction>(window, "窗口日期板显示菜单");
        QCOMPARE(marks->text(), QString::fromUtf8(kShowMarksCaption));
        marks->trigger();
        QVERIFY(window->marksShown());
        QCOMPARE(marks->text(), QString::fromUtf8(kHideMarksCaption));
    }

    void placeChoiceIsStored() {
        CalendarWindow* window = open();
        QVERIFY(window);
        auto* provinces = child<QComboBox>(window, "省组合框");
        auto* places = child<QComboBox>(window, "地市组合框");
        auto* label = child<QLabel>(window, "经纬度标签");
        auto* riseSet = child<QPlainTextEdit>(window, "升降超级编辑框");
        // With nothing stored, the place defaults to 天安门; the rise and set times are for the fixed
        // date and take exactly two lines.
        QCOMPARE(places->currentText(), QStringLiteral("天安门"));
        QCOMPARE(label->text(), QStringLiteral("东经: 116°23'  北纬: 39°54'"));
        QVERIFY2(riseSet->toPlainText().startsWith(QStringLiteral("日出 07:36  日落 16:59")),
                 qPrintable(riseSet->toPlainText()));
        QCOMPARE(riseSet->toPlainText().count(QLatin1Char('\n')), 1);
        // Opening did not write the place; choosing one does.
        QCOMPARE(SettingsRecord::read(m_ctx->db)->raw("其他1"), std::string());

        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is emitted by hand to act as a user pick. A new province resets the place list to
        // index 0.
        provinces->setCurrentIndex(1);
        emit provinces->activated(1);
        QCOMPARE(places->currentIndex(), 0);
        places->setCurrentIndex(2);
        emit places->activated(2);
        // The province index is stored in 其他1 and the place index in 其他2.
        const auto stored = SettingsRecord::read(m_ctx->db);
        QCOMPARE(stored->raw("其他1"), std::string("1"));
        QCOMPARE(stored->raw("其他2"), std::string("2"));
        const QString chosen = places->currentText();
        QVERIFY(label->text() != QStringLiteral("东经: 116°23'  北纬: 39°54'"));

        // Closing and flushing deferred deletes makes the second open build a new window, which
        // must restore both choices from the stored settings.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window = open();
        QCOMPARE(child<QComboBox>(window, "省组合框")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>(window, "地市组合框")->currentText(), chosen);
    }

    void openingNeedsTheSettingsRow() {
        // With every settings row deleted, opening returns null and shows a warning message
        // instead of a window.
        QVERIFY(m_ctx->db.execute("delete from 设置"));
        QCOMPARE(openCalendarWindow(*m_ctx), nullptr);
        QCOMPARE(m_ui->last()->text, QStringLiteral("读取设置失败，不能打开万年历！"));
        QCOMPARE(m_ui->last()->icon, MsgIcon::Warning);
    }

    void notesPageBehindTheGate() {
        const int today = calendar::dayValue({2000, 1, 1});
        QVERIFY(m_ctx->db.execute(
            "insert into 记事(日期值,记事年,记事月,记事日,标题,内容) values (?,1,1,1,'t',?)",
            {std::int64_t{today}, std::string("新千年的第一天")}));
        // The note row and the noteDays entry are both set up for today. With a login password set
        // and the state Locked, the notes page needs the login gate; m_fx->unlocked = false makes
        // the gate refuse.
        m_ctx->settings.marks.noteDays.push_back(today);
        m_ctx->settings.loginPassword = "secret";
        m_ctx->settings.lockState = LockState::Locked;
        m_fx->unlocked = false;
        CalendarWindow* window = open();
        QVERIFY(window);
        auto* notesButton = child<cw::PageButton>(window, "记事安排图形按钮");
        auto* calendarButton = child<cw::PageButton>(window, "日历图形按钮");

        // The gate refused (a wrong password): the calendar page stays.
        QTest::mouseClick(notesButton, Qt::LeftButton);
        // The gate is asked exactly once. The page stays on the calendar, and the disabled button
        // is the one for the page now shown.
        QCOMPARE(m_fx->count("loginGate"), 1);
        QCOMPARE(window->page(), CalendarPage::Calendar);
        QVERIFY(notesButton->isEnabled());
        QVERIFY(!calendarButton->isEnabled());

        // Both the gate answer and the stored lock state change before the second click, which
        // then opens the notes page.
        m_fx->unlocked = true;
        m_ctx->settings.lockState = LockState::Unlocked;
        QTest::mouseClick(notesButton, Qt::LeftButton);
        QCOMPARE(window->page(), CalendarPage::Notes);
        QVERIFY(!notesButton->isEnabled());
        // With no schedule for the day, the page holds only the blank line, the notes heading and
        // the note text.
        QCOMPARE(window->detailText(),
                 (QStringList{QString(), QStringLiteral("============【本日记事】============"),
                              QStringLiteral("新千年的第一天")}));

        // Locked again (the panel was hidden): the page falls back to the calendar.
        m_ctx->settings.lockState = LockState::Locked;
        // refreshMonth checks the lock state again and falls back to the calendar page, since it
        // is locked once more.
        window->refreshMonth();
        QCOMPARE(window->page(), CalendarPage::Calendar);
        QCOMPARE(window->detailText().value(0), QStringLiteral("公元2000年1月"));

        window->close();
        // Closing asks for exactly one relock, and the provider from init has checked that the
        // window was already hidden by then.
        QCOMPARE(m_relocks, 1);
    }

    // Notes and anniversaries changed in other windows reach the open day's details on
    // either page as soon as the change is announced.
    void dayDetailsFollowChangesMadeElsewhere() {
        // Each change is made directly in the settings or the database and then announced with
        // marksChanged; the test expects the details to follow each announcement.
        CalendarWindow* window = open();
        QVERIFY(window);
        const std::int64_t today = calendar::dayValue({2000, 1, 1});
        m_ctx->settings.marks.anniversaries.push_back({1, 1, 1, "1990", 726468, "公司成立"});
        emit m_ctx->events.marksChanged(MarkKind::Anniversaries);
        QVERIFY(window->detailText().contains(QStringLiteral("公司成立(1990年)")));

        QTest::mouseClick(child<cw::PageButton>(window, "记事安排图形按钮"), Qt::LeftButton);
        QCOMPARE(window->page(), CalendarPage::Notes);
        // The expected notes page: a blank line, the notes heading, then the note text.
        const auto noteLines = [](const char* text) {
            return QStringList{QString(), QStringLiteral("============【本日记事】============"),
                               QString::fromUtf8(text)};
        };
        QVERIFY(m_ctx->db.execute("insert into 记事(日期值,记事年,记事月,记事日,内容) values (?,2000,1,1,?)",
                                  {today, std::string("新千年的第一天")}));
        m_ctx->settings.marks.noteDays.push_back(today);
        emit m_ctx->events.marksChanged(MarkKind::Notes);
        QCOMPARE(window->detailText(), noteLines("新千年的第一天"));
        QVERIFY(m_ctx->db.execute("update 记事 set 内容=? where 日期值=?", {std::string("改过了"), today}));
        emit m_ctx->events.marksChanged(MarkKind::Notes);
        QCOMPARE(window->detailText(), noteLines("改过了"));
        // After the row is deleted and noteDays is cleared, the old note text must be gone from
        // every line.
        QVERIFY(m_ctx->db.execute("delete from 记事 where 日期值=?", {today}));
        m_ctx->settings.marks.noteDays.clear();
        emit m_ctx->events.marksChanged(MarkKind::Notes);
        QVERIFY(!window->detailText().join(QString()).contains(QStringLiteral("改过了")));
    }

    void notesPageText() {
        // Headings on their own lines; the text wrapped at 36 bytes, cut after 26 lines.
        const QStringList lines = cw::notesPageLines("开会\r\n", std::string(40, 'a') + "\r\n" + "第二行");
        QCOMPARE(lines, (QStringList{QString(), QStringLiteral("============【本日安排】============"),
                                     QStringLiteral("开会"), QString(),
                                     QStringLiteral("============【本日记事】============"),
                                     QString(36, QLatin1Char('a')), QStringLiteral("aaaa"),
                                     QStringLiteral("第二行")}));
        const QStringList long_ = cw::notesPageLines({}, QString(30 * 18, QChar(0x5B57)).toStdString());
        QCOMPARE(long_.size(), 27);
        QCOMPARE(long_.value(25), QString(18, QChar(0x5B57)));
        QCOMPARE(long_.last(), QStringLiteral(" ----------更多内容请右击----------"));
        // Counting 2 for each of these characters and 1 for a space or dot, 宜 祭祀. takes 8. Adding
        // 进人口. would reach 15, more than 12, so the line breaks after the first dot; 进人口.纳财 takes
        // 11 and fits.
        QCOMPARE(cw::wrapAtSeparators(QStringLiteral("宜 祭祀.进人口.纳财"), 12, QLatin1Char('.')),
                 (QStringList{QStringLiteral("宜 祭祀."), QStringLiteral("进人口.纳财")}));
    }
};

// Creates the application and runs the private slots in order. The moc include is needed because
// this Q_OBJECT class is defined in the .cpp file.
QTEST_MAIN(CalendarWindowTest)
#include "calendar_window_test.moc"
