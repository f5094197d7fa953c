// The panel's rules without a window: edge docking and auto-hide (one step of the 200 ms
// timer), the announcement moments, the style rotation and the roll-up menu's geometry.

#include "app/PanelRules.h"

#include <QtTest>

using namespace bramblet;

class PanelRulesTest : public QObject {
    Q_OBJECT

private slots:
    void dockStep_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("panel");
        QTest::addColumn<QPoint>("mouse");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1280, 800);
        const QPoint away(-1000, -1000); // the pointer somewhere else
        // clang-format off
        // Pointer away from the panel: slide behind the edge it touches, 2 pixels stay.
        QTest::newRow("free")                << screen << QPoint(500, 100)    << away << QPoint(500, 100);
        QTest::newRow("top")                 << screen << QPoint(500, 0)      << away << QPoint(500, -598);
        QTest::newRow("above the top")       << screen << QPoint(500, -40)    << away << QPoint(500, -598);
        QTest::newRow("top-left corner")     << screen << QPoint(0, 0)        << away << QPoint(1, -598);
        QTest::newRow("top-right corner")    << screen << QPoint(1070, 0)     << away << QPoint(1071, -598);
        QTest::newRow("top, past the right") << screen << QPoint(1100, -5)    << away << QPoint(1071, -598);
        QTest::newRow("bottom")              << screen << QPoint(500, 200)    << away << QPoint(500, 798);
        QTest::newRow("bottom-left corner")  << screen << QPoint(-10, 250)    << away << QPoint(1, 798);
        QTest::newRow("bottom-right corner") << screen << QPoint(1075, 210)   << away << QPoint(1071, 798);
        QTest::newRow("right")               << screen << QPoint(1070, 100)   << away << QPoint(1278, 100);
        QTest::newRow("past the right")      << screen << QPoint(1200, 100)   << away << QPoint(1278, 100);
        QTest::newRow("left")                << screen << QPoint(0, 100)      << away << QPoint(-208, 100);
        QTest::newRow("past the left")       << screen << QPoint(-50, 100)    << away << QPoint(-208, 100);
        QTest::newRow("hidden right stays")  << screen << QPoint(1278, 100)   << away << QPoint(1278, 100);
        QTest::newRow("hidden top stays")    << screen << QPoint(1071, -598)  << away << QPoint(1071, -598);
        QTest::newRow("hidden left stays")   << screen << QPoint(-208, 100)   << away << QPoint(-208, 100);
        // Pointer on the visible strip: back to the edge.
        QTest::newRow("show from the left")   << screen << QPoint(-208, 100)  << QPoint(1, 300)    << QPoint(0, 100);
        QTest::newRow("show from the right")  << screen << QPoint(1278, 100)  << QPoint(1279, 300) << QPoint(1070, 100);
        QTest::newRow("show from the top")    << screen << QPoint(500, -598)  << QPoint(600, 1)    << QPoint(500, 0);
        QTest::newRow("show from the bottom") << screen << QPoint(500, 798)   << QPoint(600, 799)  << QPoint(500, 200);
        QTest::newRow("show top-right corner")<< screen << QPoint(1071, -598) << QPoint(1200, 1)   << QPoint(1071, 0);
        QTest::newRow("show top-left corner") << screen << QPoint(1, -598)    << QPoint(100, 0)    << QPoint(1, 0);
        QTest::newRow("shown, pointer inside")<< screen << QPoint(1070, 100)  << QPoint(1100, 300) << QPoint(1070, 100);
        QTest::newRow("shown top, inside")    << screen << QPoint(500, 0)     << QPoint(600, 300)  << QPoint(500, 0);
        // A second screen to the right of the first: its own edges count.
        QTest::newRow("second screen, right") << QRect(1280, 0, 1920, 1080) << QPoint(2990, 100) << away
                                              << QPoint(3198, 100);
        QTest::newRow("second screen, left")  << QRect(1280, 0, 1920, 1080) << QPoint(1280, 100) << away
                                              << QPoint(1072, 100);
        // clang-format on
    }
    void dockStep() {
        QFETCH(QRect, screen);
        QFETCH(QPoint, panel);
        QFETCH(QPoint, mouse);
        QFETCH(QPoint, expected);
        const QSize size(210, 600);
        const QRect next = bramblet::dockStep(QRect(panel, size), screen, mouse);
        QCOMPARE(next.topLeft(), expected);
        QCOMPARE(next.size(), size);
    }

    void hiddenPanelComesBackAndHidesAgain() {
        // Dragged to the right edge: slides off, returns on the strip, slides off again.
        const QRect screen(0, 0, 1280, 800);
        QRect panel(QPoint(1080, 120), QSize(210, 600));
        panel = bramblet::dockStep(panel, screen, QPoint(10, 10));
        QCOMPARE(panel.left(), 1278);
        panel = bramblet::dockStep(panel, screen, QPoint(1279, 400));
        QCOMPARE(panel.left(), 1070);
        panel = bramblet::dockStep(panel, screen, QPoint(1279, 400)); // still inside: stays
        QCOMPARE(panel.left(), 1070);
        panel = bramblet::dockStep(panel, screen, QPoint(10, 10));
        QCOMPARE(panel.left(), 1278);
    }

    void trayBringsAHiddenPanelBackToItsEdge() {
        // Only a panel hidden behind an edge stays above the other windows; docked but showing,
        // or out in the open, it must not cover what opens over it.
        const QRect screen(0, 0, 1280, 800);
        const QSize size(210, 600);
        const struct {
            QPoint at, expected;
            bool hidden;
        } cases[] = {
            {{1278, 120}, {1070, 120}, true}, // behind the right edge
            {{-208, 120}, {0, 120}, true},    // behind the left edge
            {{300, -598}, {300, 0}, true},    // behind the top
            {{300, 798}, {300, 200}, true},   // behind the bottom
            {{300, 100}, {300, 100}, false},  // not hidden: stays
            {{1070, 0}, {1070, 0}, false},    // docked but showing: stays
            {{1200, 100}, {1200, 100}, false}, // partly off the screen, yet showing most of it
        };
        for (const auto& c : cases) {
            const QRect panel(c.at, size);
            QCOMPARE(bramblet::slidOutOfEdge(panel, screen).topLeft(), c.expected);
            QCOMPARE(bramblet::hiddenBehindEdge(panel, screen), c.hidden);
        }
    }

    void announcementDue_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("due");
        // clang-format off
        QTest::newRow("2 on the hour")      << "2" << 0  << 0 << true;
        QTest::newRow("2 on the half hour") << "2" << 30 << 0 << true;
        QTest::newRow("2 a second late")    << "2" << 0  << 1 << false;
        QTest::newRow("2 quarter")          << "2" << 15 << 0 << false;
        QTest::newRow("1 on the hour")      << "1" << 0  << 0 << true;
        QTest::newRow("1 on the half hour") << "1" << 30 << 0 << false;
        QTest::newRow("empty")              << ""  << 0  << 0 << false;
        QTest::newRow("0")                  << "0" << 0  << 0 << false;
        QTest::newRow("other")              << "3" << 30 << 0 << false;
        // clang-format on
    }
    void announcementDue() {
        QFETCH(QString, mode);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(bool, due);
        QCOMPARE(bramblet::announcementDue(mode.toStdString(), minute, second), due);
    }

    void rollUpGeometry() {
        // A 198 × 538 menu (panel 210 × 596): the four headers take 104 pixels.
        const QSize menu(198, 538);
        for (int open = 0; open < kGroupCount; ++open) {
            const QRect list = commandListRect(open, menu);
            QCOMPARE(list.top(), (open + 1) * kGroupHeaderHeight);
            QCOMPARE(list.height(), 538 - 104);
            QCOMPARE(list.width(), 198);
            QCOMPARE(groupHeaderTop(open, open, menu.height()) + kGroupHeaderHeight, list.top());
            if (open < 3)
                QCOMPARE(groupHeaderTop(open + 1, open, menu.height()), list.bottom() + 1);
        }
        QCOMPARE(groupHeaderTop(3, 0, menu.height()), 538 - 26);
    }
};

QTEST_GUILESS_MAIN(PanelRulesTest)
#include "panel_rules_test.moc"
