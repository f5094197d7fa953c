// The compiled-in artwork: complete, registered from the static library, drawable at its display
// sizes, the committed PNGs current, and the sounds in the one format QSoundEffect accepts.
#include "artwork/Artwork.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSoundEffect>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace bramblet;

namespace {

const QString kSourceDir = QStringLiteral(BRAMBLET_RESOURCES_DIR);

QStringList qrcFiles() {
    QFile qrc(kSourceDir + QStringLiteral("/bramblet.qrc"));
    if (!qrc.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    const QRegularExpression entry(QStringLiteral("<file>([^<]+)</file>"));
    for (auto it = entry.globalMatch(QString::fromUtf8(qrc.readAll())); it.hasNext();)
        files << it.next().captured(1);
    return files;
}

// Display size by folder and name, as the README documents them.
QSize expectedSize(const QString& file) {
    if (file.startsWith(QLatin1String("icons/commands/")) || file.startsWith(QLatin1String("icons/weather/")))
        return {32, 32};
    if (file.startsWith(QLatin1String("icons/toolbar/")) || file.contains(QLatin1String("/padlock-")))
        return {24, 24};
    if (file.contains(QLatin1String("/reminder-tray-")) || file == QLatin1String("app/bramblet-small.svg"))
        return {32, 32};
    if (file.startsWith(QLatin1String("icons/marks/")) || file.startsWith(QLatin1String("icons/tree/")))
        return {16, 16};
    if (file.startsWith(QLatin1String("clock/style1-")))
        return {170, 170};
    if (file.startsWith(QLatin1String("clock/style2-")))
        return {150, 190};
    if (file == QLatin1String("app/bramblet.svg"))
        return {64, 64};
    return {};
}

bool hasVisiblePixels(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

int largestDifference(const QImage& a, const QImage& b) {
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

struct WavInfo {
    int format = 0;
    int channels = 0;
    int bits = 0;
    double seconds = 0;
};

// Reads the fmt and data chunks of a RIFF/WAVE file; format 0 when it is not one.
WavInfo readWav(const QByteArray& bytes) {
    WavInfo info;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return info;
    int rate = 0;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const char* body = bytes.constData() + at + 8;
        if (id == "fmt " && size >= 16) {
            info.format = qFromLittleEndian<quint16>(body);
            info.channels = qFromLittleEndian<quint16>(body + 2);
            rate = int(qFromLittleEndian<quint32>(body + 4));
            info.bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data" && rate > 0 && info.channels > 0 && info.bits > 0) {
            info.seconds = double(size) / (rate * info.channels * (info.bits / 8));
        }
        at += 8 + size + (size & 1);
    }
    return info;
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_session;

private slots:
    void initTestCase() { artwork::init(); }

    void everyFileIsCompiledInAndDocumented() {
        const QStringList listed = qrcFiles();
        QVERIFY(!listed.isEmpty());
        QStringList onDisk;
        for (const QString& folder : {QStringLiteral("app"), QStringLiteral("icons"), QStringLiteral("clock"),
                                      QStringLiteral("sounds")}) {
            QDirIterator it(kSourceDir + QLatin1Char('/') + folder, {"*.svg", "*.png", "*.wav"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                onDisk << QDir(kSourceDir).relativeFilePath(it.next());
        }
        onDisk.sort();
        QStringList sorted = listed;
        sorted.sort();
        QCOMPARE(sorted, onDisk);

        QFile readme(kSourceDir + QStringLiteral("/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        for (const QString& file : listed) {
            QFile compiled(QStringLiteral(":/") + file);
            QVERIFY2(compiled.open(QIODevice::ReadOnly), qPrintable(file));
            QCOMPARE(compiled.size(), QFileInfo(kSourceDir + QLatin1Char('/') + file).size());
            const QString name = file.section(QLatin1Char('/'), -1);
            QVERIFY2(text.contains(name), qPrintable(file + QStringLiteral(" is missing from README.md")));
        }
    }

    void everySvgDrawsAtItsDisplaySize() {
        for (const QString& file : qrcFiles()) {
            if (!file.endsWith(QLatin1String(".svg")))
                continue;
            const QString path = QStringLiteral(":/") + file;
            QSvgRenderer renderer(path);
            QVERIFY2(renderer.isValid(), qPrintable(file));
            QCOMPARE(renderer.defaultSize(), expectedSize(file));
            const QPixmap picture = artwork::pixmap(path, renderer.defaultSize());
            QVERIFY2(hasVisiblePixels(picture.toImage()), qPrintable(file));
        }
    }

    void helpersNameExistingPictures() {
        QSet<QString> seen;
        for (int command = 1; command <= artwork::kCommandCount; ++command) {
            const QString path = artwork::commandIconPath(command);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            seen.insert(path);
            QVERIFY(!artwork::commandIcon(command).pixmap(16, 16).isNull());
        }
        QCOMPARE(seen.size(), artwork::kCommandCount);
        QVERIFY(artwork::commandIconPath(0).isEmpty());
        QVERIFY(artwork::commandIconPath(23).isEmpty());
        QVERIFY(artwork::commandIcon(23).isNull());

        const QList<QString> named = {artwork::kAppIconSvg,
                                      artwork::kPadlockLocked,
                                      artwork::kPadlockUnlocked,
                                      artwork::kMarkSchedule,
                                      artwork::kMarkNote,
                                      artwork::kMarkBoth,
                                      artwork::kTermMark,
                                      artwork::kReminderTrayRest,
                                      artwork::kReminderTrayFlash,
                                      artwork::toolbarIconPath(QStringLiteral("prev-year")),
                                      artwork::treeIconPath(QStringLiteral("year"))};
        for (const QString& path : named)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        for (int number = 0; number < artwork::kGroupIconCount; ++number)
            QVERIFY2(QFile::exists(artwork::groupIconPath(number)), qPrintable(artwork::groupIconPath(number)));
        QCOMPARE(artwork::groupIconPath(23), artwork::groupIconPath(0));
        for (auto phase : {artwork::MoonPhase::New, artwork::MoonPhase::FirstQuarter,
                           artwork::MoonPhase::Full, artwork::MoonPhase::LastQuarter})
            QVERIFY(QFile::exists(artwork::moonPhasePath(phase)));
        for (int n = 0; n <= 31; ++n)
            QVERIFY2(QFile::exists(artwork::weatherIconPath(n)), qPrintable(QString::number(n)));
        for (int blank : {-1, 32, 99})
            QVERIFY(artwork::weatherIconPath(blank).isEmpty());

        for (int style : {1, 2}) {
            const artwork::ClockFace face = artwork::clockFace(style);
            for (const QString& part : {face.face, face.hour, face.minute, face.second, face.dot})
                QCOMPARE(QSvgRenderer(part).defaultSize(), face.size);
        }
        QCOMPARE(artwork::clockFace(1).textColour, QColor(128, 128, 0));

        const QList<QSize> sizes = artwork::appIcon().availableSizes();
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    // The PNG set is rendered from the SVGs by tools/make-artwork.sh; an SVG edited without
    // re-running it leaves a stale PNG behind.
    void committedPngsMatchTheirSvg() {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QImage committed(QStringLiteral(":/app/png/bramblet-%1.png").arg(size));
            QCOMPARE(committed.size(), QSize(size, size));
            const QString source =
                size <= 32 ? QStringLiteral(":/app/bramblet-small.svg") : QString(artwork::kAppIconSvg);
            const QImage fresh = artwork::pixmap(source, QSize(size, size)).toImage();
            QVERIFY2(largestDifference(committed, fresh) <= 3, qPrintable(QString::number(size)));
        }
    }

    void soundsAreShort16BitPcm() {
        struct Case {
            QString path;
            double minSeconds;
            double maxSeconds;
        };
        const QList<Case> cases = {{QStringLiteral(":/sounds/click.wav"), 0.02, 0.2},
                                   {QStringLiteral(":/sounds/reminder.wav"), 2.0, 6.0}};
        for (const Case& c : cases) {
            QFile file(c.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const WavInfo info = readWav(file.readAll());
            QCOMPARE(info.format, 1); // PCM
            QCOMPARE(info.bits, 16);
            QCOMPARE(info.channels, 1);
            QVERIFY2(info.seconds >= c.minSeconds && info.seconds < c.maxSeconds, qPrintable(c.path));
        }
    }

    void soundEffectAcceptsTheClick() {
        // The sound server's client library keeps a runtime folder and a link to it under the
        // user's config folder; both go into a folder of this test instead.
        QVERIFY(m_session.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_session.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_session.path()));
        QSoundEffect click;
        click.setSource(artwork::clickSoundUrl());
        QTRY_VERIFY_WITH_TIMEOUT(
            click.status() != QSoundEffect::Loading && click.status() != QSoundEffect::Null, 5000);
        QCOMPARE(click.status(), QSoundEffect::Ready);
    }
};

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
