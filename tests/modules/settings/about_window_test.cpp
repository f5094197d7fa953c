// The about window: its two modes with their titles, texts and button places, switching in
// place, and closing with 确定 or Enter.

#include "modules/settings/AboutWindow.h"

#include <QFrame>
#include <QLabel>
#include <QTextBrowser>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace bramblet::settings;

// Each slot runs on its own window, which is created with new and never deleted by the test:
// closing it is expected to delete it.
class AboutWindowTest : public QObject {
    Q_OBJECT
private slots:
    // The window starts in About mode. The same 确定 button and notes frame are then checked through
    // a switch to ReleaseNotes and back.
    void modesShowTheirTextsAndMoveTheButton() {
        auto* window = new AboutWindow;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Children are found by their object names, so renaming a widget breaks these lookups and
        // the dereferences after them.
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("确定"));
        auto* notes = window->findChild<QFrame*>(QStringLiteral("外形框1"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("标签1"))->text(), QStringLiteral("Brambletv1.6"));
        QCOMPARE(window->windowTitle(), QStringLiteral("关于"));
        QVERIFY(!notes->isVisible());
        // The button's top in About mode is kept so the switch back can be checked to restore it
        // exactly, not just approximately.
        const int buttonTopAbout = ok->y();

        window->setMode(AboutMode::ReleaseNotes);
        QCOMPARE(window->windowTitle(), QStringLiteral("更新说明"));
        QVERIFY(notes->isVisible());
        // Showing the notes frame must push the button down by more than 200 pixels.
        QVERIFY(ok->y() > buttonTopAbout + 200);
        const QString text = window->findChild<QTextBrowser*>()->toPlainText();
        QVERIFY2(text.startsWith(QStringLiteral("V1.6（")), qPrintable(text.left(40)));
        QVERIFY(text.contains(QStringLiteral("CC BY-SA 3.0")));
        QVERIFY(text.contains(QStringLiteral("数据来源")));
        // A screenshot is saved only when BRAMBLET_TEST_SHOTS names a folder, and it goes into
        // that folder.
        if (!qEnvironmentVariableIsEmpty("BRAMBLET_TEST_SHOTS"))
            window->grab().save(qEnvironmentVariable("BRAMBLET_TEST_SHOTS") + QStringLiteral("/about-notes.png"));

        window->setMode(AboutMode::About);
        QVERIFY(!notes->isVisible());
        QCOMPARE(ok->y(), buttonTopAbout);

        // The QPointer turns null once the window is deleted, so it reports the deletion without
        // touching a dangling raw pointer.
        QPointer<AboutWindow> guard(window);
        QTest::keyClick(ok, Qt::Key_Return);
        QTRY_VERIFY(guard.isNull()); // closed and deleted
    }
};

QTEST_MAIN(AboutWindowTest)
#include "about_window_test.moc"
