// Renders Bramblet's SVG artwork with QSvgRenderer, the renderer the program itself uses, so the
// committed PNGs and the contact sheet show exactly what users will see.
//
//   render-artwork png IN.svg SIZE OUT.png         SIZE is N or WxH
//   render-artwork sheet MANIFEST ROOT OUT.png     lays out the contact sheet described by MANIFEST
//
// Manifest lines (paths relative to ROOT; '#' starts a comment):
//   title TEXT
//   section SIZES BACKGROUNDS TITLE   SIZES like 32,16 or 170x170; BACKGROUNDS like white,hover,selected
//   item PATH LABEL
//   clock FACE HOUR MINUTE SECOND DOT RRGGBB Y1 Y2 Y3 Y4   a face with hands at 10:08:37 and sample text
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

QSize parseSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'));
    const int w = parts.value(0).toInt();
    const int h = parts.size() > 1 ? parts.value(1).toInt() : w;
    return {w, h};
}

bool renderSvg(QPainter& painter, const QString& path, const QRectF& target) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-artwork: cannot read %s\n", qPrintable(path));
        return false;
    }
    renderer.render(&painter, target);
    return true;
}

QImage renderImage(const QString& path, QSize size, bool* ok) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    *ok = renderSvg(painter, path, QRectF(QPointF(0, 0), size));
    return image;
}

QColor background(const QString& name) {
    if (name == QLatin1String("hover"))
        return QColor(255, 231, 169); // the command list's row under the mouse
    if (name == QLatin1String("selected"))
        return QColor(253, 200, 38); // the command list's selected row
    if (name == QLatin1String("dark"))
        return QColor(0x3a, 0x3f, 0x47); // a dark tray or menu
    if (name == QLatin1String("grey"))
        return QColor(0xef, 0xef, 0xef); // a tool bar
    return Qt::white;
}

struct Item {
    QString path;
    QString label;
};

struct Clock {
    QStringList files; // face, hour, minute, second, dot
    QColor colour;
    std::vector<int> rows;
};

struct Section {
    QString title;
    std::vector<QSize> sizes;
    QStringList backgrounds;
    std::vector<Item> items;
    std::vector<Clock> clocks;
};

constexpr int kWidth = 1720;
constexpr int kMargin = 16;
constexpr int kLabelHeight = 16;
constexpr int kBandLabel = 84; // the band's own caption on the left
constexpr int kGroupGap = 24;  // between the runs of two sizes on one line

int cellWidth(QSize size) {
    return std::max(size.width() + 14, 70);
}

struct Cell {
    QSize size;
    int item;
};
using Line = std::vector<Cell>;

// Flows the items at each size along lines; a size's run starts a new line when it does not fit.
std::vector<Line> layout(const Section& s) {
    const int avail = kWidth - 2 * kMargin - kBandLabel;
    std::vector<Line> lines;
    Line current;
    int x = 0;
    for (QSize size : s.sizes) {
        const int run = int(s.items.size()) * cellWidth(size);
        if (!current.empty() && x + run > avail) {
            lines.push_back(current);
            current.clear();
            x = 0;
        }
        for (int i = 0; i < int(s.items.size()); ++i) {
            if (!current.empty() && x + cellWidth(size) > avail) {
                lines.push_back(current);
                current.clear();
                x = 0;
            }
            current.push_back({size, i});
            x += cellWidth(size);
        }
        x += kGroupGap;
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

int lineHeight(const Line& line) {
    int h = 0;
    for (const Cell& c : line)
        h = std::max(h, c.size.height());
    return h + kLabelHeight + 18;
}

int sectionHeight(const Section& s) {
    int h = 34;
    for (const Line& line : layout(s))
        h += lineHeight(line) * int(s.backgrounds.size()) + 6;
    if (!s.clocks.empty())
        h += 230;
    return h + 10;
}

// Draws a clock the way the panel will: face, then the text rows, then the hands about the face centre.
bool drawClock(QPainter& p, const QString& root, const Clock& c, QPoint origin) {
    QSvgRenderer face(root + QLatin1Char('/') + c.files[0]);
    if (!face.isValid())
        return false;
    const QSize fs = face.defaultSize();
    p.save();
    p.translate(origin);
    face.render(&p, QRectF(QPointF(0, 0), fs));
    const QStringList texts = {QStringLiteral("2024年5月12日"), QStringLiteral("星期日 母亲节"),
                               QStringLiteral("农历甲辰[龙]年"), QStringLiteral("四月初五")};
    for (int i = 0; i < 4 && i < int(c.rows.size()); ++i) {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(i == 0 ? 13 : 12);
        p.setFont(font);
        p.setPen(c.colour);
        p.drawText(QRect(0, c.rows[i], fs.width(), 16), Qt::AlignHCenter | Qt::AlignTop, texts[i]);
    }
    const QPointF centre(fs.width() / 2.0, fs.height() / 2.0);
    const double angles[3] = {(10 + 8 / 60.0) * 30, (8 + 37 / 60.0) * 6, 37 * 6};
    for (int i = 1; i <= 4; ++i) {
        QSvgRenderer hand(root + QLatin1Char('/') + c.files[i]);
        if (!hand.isValid())
            return false;
        const QSizeF hs = hand.defaultSize();
        p.save();
        p.translate(centre);
        if (i <= 3)
            p.rotate(angles[i - 1]);
        hand.render(&p, QRectF(-hs.width() / 2, -hs.height() / 2, hs.width(), hs.height()));
        p.restore();
    }
    p.restore();
    return true;
}

int makeSheet(const QString& manifest, const QString& root, const QString& out) {
    QFile file(manifest);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "render-artwork: cannot open %s\n", qPrintable(manifest));
        return 1;
    }
    QString title;
    std::vector<Section> sections;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f[0] == QLatin1String("title")) {
            title = line.mid(6);
        } else if (f[0] == QLatin1String("section") && f.size() >= 4) {
            Section s;
            for (const QString& size : f[1].split(QLatin1Char(',')))
                s.sizes.push_back(parseSize(size));
            s.backgrounds = f[2].split(QLatin1Char(','));
            s.title = f.mid(3).join(QLatin1Char(' '));
            sections.push_back(s);
        } else if (f[0] == QLatin1String("item") && f.size() >= 2 && !sections.empty()) {
            sections.back().items.push_back({f[1], f.mid(2).join(QLatin1Char(' '))});
        } else if (f[0] == QLatin1String("clock") && f.size() >= 11 && !sections.empty()) {
            Clock c{f.mid(1, 5), QColor(QLatin1Char('#') + f[6]), {}};
            for (int i = 7; i < f.size(); ++i)
                c.rows.push_back(f[i].toInt());
            sections.back().clocks.push_back(c);
        } else {
            std::fprintf(stderr, "render-artwork: bad manifest line: %s\n", qPrintable(line));
            return 1;
        }
    }

    int height = 60;
    for (const Section& s : sections)
        height += sectionHeight(s);
    QImage sheet(kWidth, height, QImage::Format_RGB32);
    sheet.fill(QColor(0xf6, 0xf6, 0xf6));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont titleFont(QStringLiteral("WenQuanYi Micro Hei"));
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    QFont headFont = titleFont;
    headFont.setPixelSize(15);
    QFont labelFont = titleFont;
    labelFont.setBold(false);
    labelFont.setPixelSize(11);
    p.setPen(Qt::black);
    p.setFont(titleFont);
    p.drawText(kMargin, 36, title);

    int y = 60;
    bool ok = true;
    for (const Section& s : sections) {
        p.setFont(headFont);
        p.setPen(QColor(0x33, 0x33, 0x33));
        p.drawText(kMargin, y + 20, s.title);
        y += 30;
        for (const Line& line : layout(s)) {
            const int bh = lineHeight(line);
            for (const QString& bg : s.backgrounds) {
                p.fillRect(QRect(kMargin, y, kWidth - 2 * kMargin, bh), background(bg));
                p.setFont(labelFont);
                p.setPen(bg == QLatin1String("dark") ? Qt::white : QColor(0x55, 0x55, 0x55));
                p.drawText(QRect(kMargin + 6, y, kBandLabel - 6, bh), Qt::AlignVCenter | Qt::AlignLeft, bg);
                int x = kMargin + kBandLabel;
                QSize previous = line.front().size;
                for (const Cell& c : line) {
                    if (c.size != previous)
                        x += kGroupGap;
                    previous = c.size;
                    const int cw = cellWidth(c.size);
                    bool itemOk = true;
                    const QImage img =
                        renderImage(root + QLatin1Char('/') + s.items[c.item].path, c.size, &itemOk);
                    ok = ok && itemOk;
                    p.drawImage(x + (cw - c.size.width()) / 2,
                                y + 8 + (bh - kLabelHeight - 18 - c.size.height()), img);
                    p.drawText(QRect(x, y + bh - kLabelHeight - 6, cw, kLabelHeight), Qt::AlignCenter,
                               s.items[c.item].label);
                    x += cw;
                }
                y += bh;
            }
            y += 6;
        }
        int x = kMargin;
        for (const Clock& c : s.clocks) {
            p.fillRect(QRect(x, y, 220, 220), Qt::white);
            ok = drawClock(p, root, c, QPoint(x + 20, y + 10)) && ok;
            x += 240;
        }
        if (!s.clocks.empty())
            y += 230;
        y += 10;
    }
    p.end();
    if (!sheet.save(out)) {
        std::fprintf(stderr, "render-artwork: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    // Needs no display: fonts and painting work on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("png")) {
        bool ok = true;
        const QImage image = renderImage(args[2], parseSize(args[3]), &ok);
        if (!ok || !image.save(args[4])) {
            std::fprintf(stderr, "render-artwork: failed to render %s\n", qPrintable(args[2]));
            return 1;
        }
        return 0;
    }
    if (args.size() == 5 && args[1] == QLatin1String("sheet"))
        return makeSheet(args[2], args[3], args[4]);
    std::fprintf(stderr, "usage: render-artwork png IN.svg SIZE OUT.png | sheet MANIFEST ROOT OUT.png\n");
    return 2;
}
