#include "artwork/Artwork.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <array>

// Q_INIT_RESOURCE declares the registration function in the enclosing namespace, so it has to be
// called from the global one.
static void registerBrambletResources() {
    Q_INIT_RESOURCE(bramblet);
}

namespace bramblet::artwork {

namespace {

// File-name slugs of the 22 commands, in command order.
constexpr std::array<const char*, kCommandCount> kCommandSlugs = {
    "notes",         "ledger", "contacts", "favourites",    "vault-memo", "calendar",
    "schedule",      "alarm",  "timesync", "weather",       "settings",   "desktop-shortcut",
    "menu-shortcut", "backup", "restore",  "compact",       "upgrade",    "exit",
    "change-style",  "about",  "help",     "release-notes",
};

// Sizes at which icon() pre-renders: menus, tool bars, the command list, large views.
constexpr std::array<int, 5> kIconSizes = {16, 22, 24, 32, 48};

// The app icon's committed PNG renderings (resources/app/png).
constexpr std::array<int, 8> kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace

void init() {
    static const bool done = [] {
        registerBrambletResources();
        return true;
    }();
    (void)done;
}

QString commandIconPath(int command) {
    if (command < 1 || command > kCommandCount)
        return {};
    return QStringLiteral(":/icons/commands/cmd%1-%2.svg")
        .arg(command, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kCommandSlugs[command - 1]));
}

QIcon commandIcon(int command) {
    const QString path = commandIconPath(command);
    return path.isEmpty() ? QIcon() : icon(path);
}

QPixmap pixmap(const QString& svgPath, QSize size, qreal devicePixelRatio) {
    init();
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon icon(const QString& svgPath) {
    // Rendered once per picture: a tree of ten thousand nodes asks for the same few icons
    // over and over (icons are shared values, so handing out copies costs nothing).
    static QHash<QString, QIcon> rendered;
    if (const auto found = rendered.constFind(svgPath); found != rendered.constEnd())
        return *found;
    QIcon result;
    for (int size : kIconSizes) {
        const QPixmap picture = pixmap(svgPath, QSize(size, size));
        if (picture.isNull())
            return {};
        result.addPixmap(picture);
    }
    rendered.insert(svgPath, result);
    return result;
}

void paintRotated(QPainter& painter, const QString& svgPath, const QRectF& target, double degrees) {
    init();
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.center());
    painter.rotate(degrees);
    renderer.render(&painter,
                    QRectF(-target.width() / 2, -target.height() / 2, target.width(), target.height()));
    painter.restore();
}

QIcon appIcon() {
    init();
    QIcon result;
    for (int size : kAppIconSizes)
        result.addFile(QStringLiteral(":/app/png/bramblet-%1.png").arg(size), QSize(size, size));
    return result;
}

QString moonPhasePath(MoonPhase phase) {
    switch (phase) {
    case MoonPhase::New:
        return QStringLiteral(":/icons/marks/moon-new.svg");
    case MoonPhase::FirstQuarter:
        return QStringLiteral(":/icons/marks/moon-first-quarter.svg");
    case MoonPhase::Full:
        return QStringLiteral(":/icons/marks/moon-full.svg");
    case MoonPhase::LastQuarter:
        return QStringLiteral(":/icons/marks/moon-last-quarter.svg");
    }
    return {};
}

QString toolbarIconPath(const QString& name) {
    return QStringLiteral(":/icons/toolbar/tb-%1.svg").arg(name);
}

QString weatherIconPath(int number) {
    if (number < 0 || number > 31)
        return {};
    return QStringLiteral(":/icons/weather/weather-%1.svg").arg(number, 2, 10, QLatin1Char('0'));
}

QString treeIconPath(const QString& name) {
    return QStringLiteral(":/icons/tree/tree-%1.svg").arg(name);
}

QString groupIconPath(int number) {
    if (number < 0 || number >= kGroupIconCount)
        number = 0;
    return QStringLiteral(":/icons/tree/group-%1.svg").arg(number, 2, 10, QLatin1Char('0'));
}

ClockFace clockFace(int style) {
    const QString prefix = style == 2 ? QStringLiteral(":/clock/style2-") : QStringLiteral(":/clock/style1-");
    ClockFace face;
    face.face = prefix + QStringLiteral("face.svg");
    face.hour = prefix + QStringLiteral("hour.svg");
    face.minute = prefix + QStringLiteral("minute.svg");
    face.second = prefix + QStringLiteral("second.svg");
    face.dot = prefix + QStringLiteral("dot.svg");
    if (style == 2) {
        face.size = QSize(150, 190);
        face.textColour = QColor(0x1f, 0x4a, 0x85); // the frame's deep blue
    } else {
        face.size = QSize(170, 170);
        face.textColour = QColor(128, 128, 0);
    }
    return face;
}

} // namespace bramblet::artwork
