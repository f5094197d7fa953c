// The announcement clips as compiled in: each one is present, loads in QSoundEffect, says
// something (sox measures level and length) and fits the pause after it, so that a broken
// or silent voice cannot ship unnoticed.

#include "clips/Clips.h"
#include "modules/settings/Announcement.h"
#include "modules/settings/SpokenTime.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace bramblet;
using namespace bramblet::settings;

namespace {

struct Measure {
    double seconds = 0;
    double peakDb = -200;
    double rmsDb = -200;
};

// `sox FILE -n [effects] stats` prints its figures on stderr.
Measure measure(const QString& file, const QStringList& effects = {}) {
    QProcess sox;
    sox.start(QStringLiteral("sox"), QStringList{file, QStringLiteral("-n")} + effects + QStringList{QStringLiteral("stats")});
    sox.waitForFinished(10000);
    const QString out = QString::fromUtf8(sox.readAllStandardError());
    const auto figure = [&](const QString& name) {
        const auto m = QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("\\s+(-?[0-9.]+|-inf)")).match(out);
        return m.hasMatch() && m.captured(1) != QStringLiteral("-inf") ? m.captured(1).toDouble() : -200.0;
    };
    return {figure(QStringLiteral("Length s")), figure(QStringLiteral("Pk lev dB")), figure(QStringLiteral("RMS lev dB"))};
}

int pauseAfter(Clip clip) {
    return clip == Clip::Intro1 || clip == Clip::Intro2 ? kIntroPauseMs : kWordPauseMs;
}

} // namespace

class ClipsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty(),
                 "sox measures the clips (tools/install-deps.sh installs it)");
        QVERIFY(m_dir.isValid());
        // The sound client keeps its runtime folder and a link to it in folders of this test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    }

    void clipsSpeakAndFitTheirPause_data() {
        QTest::addColumn<int>("clip");
        QTest::addColumn<QString>("file");
        for (const ClipFile& c : clipFiles())
            QTest::newRow(c.file.data()) << static_cast<int>(c.clip) << QString::fromUtf8(c.file.data(), c.file.size());
    }
    void clipsSpeakAndFitTheirPause() {
        QFETCH(int, clip);
        QFETCH(QString, file);
        const QString copy = m_dir.filePath(file);
        QVERIFY2(QFile::copy(clips::clipPath(file), copy), qPrintable(clips::clipPath(file) + " is not compiled in"));

        const Measure whole = measure(copy);
        QVERIFY2(whole.seconds > 0.1, qPrintable(QStringLiteral("%1 s").arg(whole.seconds)));
        QVERIFY2(whole.seconds * 1000 <= pauseAfter(static_cast<Clip>(clip)),
                 qPrintable(QStringLiteral("%1 s is longer than the pause after it").arg(whole.seconds)));
        // Levelled to -3 dBFS, and speech rather than a click in silence.
        QVERIFY2(whole.peakDb > -4 && whole.peakDb < -2, qPrintable(QStringLiteral("peak %1 dB").arg(whole.peakDb)));
        QVERIFY2(whole.rmsDb > -28, qPrintable(QStringLiteral("RMS %1 dB").arg(whole.rmsDb)));
        // The word starts at once (a quiet consonant such as the f of 分 takes a few tens of
        // milliseconds to reach 1 %, a voice that pads its words takes far longer).
        const Measure trimmed = measure(copy, {QStringLiteral("silence"), QStringLiteral("1"), QStringLiteral("0.002"),
                                               QStringLiteral("1%")});
        QVERIFY2(whole.seconds - trimmed.seconds < 0.06,
                 qPrintable(QStringLiteral("%1 s of silence first").arg(whole.seconds - trimmed.seconds)));
    }

    void soundEffectLoadsEveryClip() {
        for (const ClipFile& c : clipFiles()) {
            QSoundEffect effect;
            effect.setSource(clips::clipUrl(QString::fromUtf8(c.file.data(), c.file.size())));
            QTRY_VERIFY_WITH_TIMEOUT(effect.status() != QSoundEffect::Loading && effect.status() != QSoundEffect::Null, 5000);
            QCOMPARE(effect.status(), QSoundEffect::Ready);
        }
    }

    void spokenTimeSpeaksOneAnnouncementAtATime() {
        bool music = false;
        settings::SpokenTime spoken({[] { return QTime(12, 30, 0); }, [&] { return music; }}, 100);
        QList<Clip> played;
        connect(&spoken, &settings::SpokenTime::clipStarted, [&](Clip c) { played << c; });
        QSignalSpy finished(&spoken, &settings::SpokenTime::finished);

        music = true;
        QVERIFY(!spoken.announce()); // reminder music plays: nothing
        QVERIFY(!spoken.running());
        music = false;
        QVERIFY(spoken.announce());
        QVERIFY(spoken.running());
        QVERIFY(!spoken.announce()); // already speaking
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(!spoken.running());
        QList<Clip> expected;
        for (const ClipStep& step : announcementClips(12, 30))
            expected << step.clip;
        QCOMPARE(played, expected);
        QVERIFY(spoken.announce()); // free again once finished
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(ClipsTest)
#include "clips_test.moc"
