// The message window's rise and slide-out, the tray reminder's flashing and menu, and the player
// with files it cannot play.

#include "modules/schedule/ReminderMusic.h"
#include "modules/schedule/ReminderPopup.h"
#include "modules/schedule/TrayReminder.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QAudioDevice>
#include <QGuiApplication>
#include <QLabel>
#include <QMediaDevices>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

using namespace bramblet;

// Each private slot runs as one test case. QTEST_MAIN also creates the QApplication that the
// widgets need.
class ReminderPopupsTest : public QObject {
    Q_OBJECT

private slots:
    void messageWindowRisesOntoTheTaskBarAndSlidesOut() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The QPointer turns null once the popup deletes itself, and the slide-out checks below
        // wait on that.
        QPointer<ReminderPopup> popup = new ReminderPopup(QStringLiteral("开会\r\n带上文件"), 1);
        popup->show();
        QCOMPARE(popup->windowTitle(), QStringLiteral("Bramblet提醒："));
        // The CRLF in the message is shown as a plain newline.
        QCOMPARE(popup->findChild<QLabel*>(QStringLiteral("标签1"))->text(),
                 QStringLiteral("开会\n带上文件"));
        // Right after show() the window sits lower than its resting place. It then rises until its
        // frame's bottom meets the bottom of the available area, at its right edge.
        QVERIFY(popup->y() > area.bottom() - popup->frameGeometry().height());
        QTRY_COMPARE_WITH_TIMEOUT(popup->frameGeometry().bottom(), area.bottom(), 10000);
        QCOMPARE(popup->frameGeometry().right(), area.right());
        popup->addText(QStringLiteral("喝水"));
        QCOMPARE(popup->text(), QStringLiteral("开会\n带上文件\n喝水"));

        int topWhenGone = 0;
        // The lambda records the top edge at the moment dismissed fires. That edge must already be
        // below the area, so the popup has slid out completely before it goes away.
        connect(popup, &ReminderPopup::dismissed, this, [&] { topWhenGone = popup->y(); });
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("信息按钮")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
        QVERIFY(topWhenGone > area.bottom());
    }

    void theCloseBoxSlidesItOutToo() {
        QPointer<ReminderPopup> popup = new ReminderPopup(QStringLiteral("停止播放"), 1);
        popup->show();
        bool dismissed = false;
        connect(popup, &ReminderPopup::dismissed, this, [&] { dismissed = true; });
        // close() does not hide the window at once. The window stays visible while dismissing,
        // deletes itself after sliding out, and fires dismissed.
        popup->close();
        QVERIFY(popup->isVisible());
        QVERIFY(popup->isDismissing());
        QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
        QVERIFY(dismissed);
    }

    void trayIconFlashesAndItsMenuFollowsTheMusic() {
        int plays = 0, stops = 0;
        bool playable = false;
        QPointer<TrayReminder> tray =
            new TrayReminder(QStringLiteral("今日有安排！"), QStringLiteral("/music/a.mp3"),
                             {[&] {
                                  ++plays;
                                  return playable;
                              },
                              [&] { ++stops; }});
        QCOMPARE(tray->icon()->toolTip(), QStringLiteral("Bramblet提醒您：\n今日有安排！"));
        // The icon alternates between two pictures on a timer and starts on the normal one.
        QVERIFY(!tray->showsFlashPicture());
        QTRY_VERIFY_WITH_TIMEOUT(tray->showsFlashPicture(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!tray->showsFlashPicture(), 5000);

        // The flash item toggles. The first trigger stops flashing, leaves the normal picture and
        // changes the caption to 闪动图标. The second trigger starts flashing again.
        tray->flashAction()->trigger();
        QCOMPARE(tray->flashAction()->text(), QStringLiteral("闪动图标"));
        QVERIFY(!tray->isFlashing());
        QVERIFY(!tray->showsFlashPicture());
        tray->flashAction()->trigger();
        QCOMPARE(tray->flashAction()->text(), QStringLiteral("停止闪动"));
        QVERIFY(tray->isFlashing());

        QVERIFY(tray->musicAction()->isVisible());
        // At creation the music counts as playing, so the first trigger calls stop and changes the
        // caption to 播放音乐.
        tray->musicAction()->trigger();
        QCOMPARE(tray->musicAction()->text(), QStringLiteral("播放音乐"));
        QCOMPARE(stops, 1);
        tray->musicAction()->trigger(); // the file does not play: the caption stays
        QCOMPARE(plays, 1);
        QCOMPARE(tray->musicAction()->text(), QStringLiteral("播放音乐"));
        playable = true;
        tray->musicAction()->trigger();
        QCOMPARE(tray->musicAction()->text(), QStringLiteral("停止音乐"));
        tray->musicStoppedElsewhere(); // a message window closed and stopped the player
        QCOMPARE(tray->musicAction()->text(), QStringLiteral("播放音乐"));
        tray->resetMusicItem(); // the schedule window closed
        QCOMPARE(tray->musicAction()->text(), QStringLiteral("停止音乐"));

        QSignalSpy removed(tray.data(), &TrayReminder::removed);
        // Removing calls stop once more, for a total of 2, and emits removed once. The tray is
        // deleted later, which is why the check waits with QTRY.
        tray->removeAction()->trigger();
        QCOMPARE(removed.count(), 1);
        QCOMPARE(stops, 2);
        QTRY_VERIFY(tray.isNull());
    }

    void withoutMusicTheMenuHasNoMusicItemAndLeavesOtherMusicAlone() {
        int stops = 0;
        auto* tray =
            new TrayReminder(QStringLiteral("a"), QString(), {[] { return true; }, [&] { ++stops; }});
        // With an empty music path the music item is hidden, and removal never calls the stop
        // callback.
        QVERIFY(!tray->musicAction()->isVisible());
        tray->removeAction()->trigger();
        QCOMPARE(stops, 0);
    }

    void filesThatCannotPlay() {
        ReminderMusic music;
        QVERIFY(!music.play(QStringLiteral("/no/such/file.mp3")));
        QVERIFY(!music.play(QString()));
        test::TempDir dir;
        const QString junk = QString::fromStdString(dir.file("junk.mp3"));
        // 4096 copies of one byte give a file with an audio name that is not audio. A missing path
        // and an empty path are refused before this point.
        test::writeAll(junk.toStdString(), std::string(4096, '\x5a'));
        if (QMediaDevices::audioOutputs().isEmpty()) {
            QVERIFY(!music.play(junk)); // no sound output: silent, no error
            return;
        }
        QSignalSpy failed(&music, &ReminderMusic::failed);
        // play may first accept the file and report failure later through the failed signal.
        // Either way, nothing is playing afterwards.
        if (music.play(junk))
            QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QVERIFY(!music.isPlaying());
    }
};

QTEST_MAIN(ReminderPopupsTest)
#include "reminder_popups_test.moc"
