/*
 * Paints the calendar window's own widgets: the month grid, the day detail canvas, the upright
 * page tabs and the day box's stepping. DateGrid keeps a pointer to the month given by setMonth
 * and draws every cell from its day records. It turns left clicks, double clicks and arrow keys
 * into signals. DetailCanvas keeps the last lines it was handed and renders them into a pixmap,
 * again on every resize. Its paintEvent only copies that pixmap and adds a border. m_drawnText
 * always holds the text of the latest render. A PageButton paints itself as the open tab while it
 * is disabled.
 */
#include "modules/perpetual/CalendarWindowCanvases.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace bramblet::calendarwindow {

namespace {

const QColor kGridLine(192, 197, 206);
const QColor kSeparator(152, 161, 174);
const QColor kTabInk(61, 68, 81);
const QColor kTabFace(228, 231, 236);
const QColor kTabLight(247, 245, 239);
const QColor kTabBorder(152, 161, 174);
const QColor kTabAccent(58, 120, 200);

// Moon and mark icons are square at this size; the mark's vertical centring on the day number also
// uses it.
constexpr int kIconSize = 14;
constexpr int kDetailMargin = 8;
// The day number takes the top 36 pixels of a cell, and the cell text starts below them.
constexpr int kCellTextTop = 36;
constexpr int kDetailLineGap = 3;

// Copies the base font, so weight is set either way: bold defaults to false and clears a bold
// base.
QFont sizedFont(const QFont& base, int pointSize, bool bold = false) {
    QFont font = base;
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QPixmap renderIcon(const QString& path, qreal dpr) {
    return artwork::pixmap(path, QSize(kIconSize, kIconSize), dpr);
}

} // namespace

// ---- DateGrid ------------------------------------------------------------------------------

DateGrid::DateGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("日期画板"));
    setFixedSize(kCellWidth * kGridColumns, kCellHeight * kGridRows);
    // Strong focus lets the grid take focus, so the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Opaque painting is correct because paintGrid first fills the whole rectangle white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const qreal dpr = devicePixelRatioF();
    const artwork::MoonPhase phases[] = {artwork::MoonPhase::New, artwork::MoonPhase::FirstQuarter,
                                         artwork::MoonPhase::Full, artwork::MoonPhase::LastQuarter};
    // paintCell indexes m_moons by the phase's underlying value, so this order of phases has to
    // match that value.
    for (std::size_t k = 0; k < m_moons.size(); ++k)
        m_moons[k] = renderIcon(artwork::moonPhasePath(phases[k]), dpr);
    // Order is schedule, note, both: paintCell looks up a mark at its DayMark value minus one and
    // never draws None.
    m_marks = {renderIcon(artwork::kMarkSchedule, dpr), renderIcon(artwork::kMarkNote, dpr),
               renderIcon(artwork::kMarkBoth, dpr)};
}

// Only the pointer is kept, so the MonthCalendar must stay alive until the next setMonth; update()
// only schedules a repaint.
void DateGrid::setMonth(const calendar::MonthCalendar* month, int selectedRecord, bool marksShown) {
    m_month = month;
    m_selected = selectedRecord;
    m_marksShown = marksShown;
    update();
}

void DateGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGrid(painter);
}

void DateGrid::paintGrid(QPainter& painter) const {
    painter.fillRect(rect(), Qt::white);
    // The highlight is drawn first, under the lines and text, and only for a record from 1 to
    // dayCount; any other value draws no selection.
    if (m_month && m_selected >= 1 && m_selected <= m_month->dayCount) {
        const int cell = cellOfRecord(m_selected, m_month->firstWeekday);
        painter.fillRect((cell % kGridColumns) * kCellWidth, (cell / kGridColumns) * kCellHeight, kCellWidth,
                         kCellHeight, kSelectedFill);
    }
    painter.setPen(kGridLine);
    for (int c = 0; c <= kGridColumns; ++c) {
        // The last line would fall at width(), just outside the widget, so it is clamped to
        // width() - 1 to keep the right border visible.
        const int x = std::min(c * kCellWidth, width() - 1);
        painter.drawLine(x, 0, x, height() - 1);
    }
    for (int r = 0; r <= kGridRows; ++r) {
        const int y = std::min(r * kCellHeight, height() - 1);
        painter.drawLine(0, y, width() - 1, y);
    }
    // With no month set, the grid shows only its empty lines.
    if (!m_month)
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int i = 1; i <= m_month->dayCount; ++i)
        paintCell(painter, i);
}

void DateGrid::paintCell(QPainter& painter, int i) const {
    const calendar::DayRecord& record = m_month->record(i);
    const int cell = cellOfRecord(i, m_month->firstWeekday);
    if (cell < 0 || cell >= kGridColumns * kGridRows)
        return;
    const QRect box((cell % kGridColumns) * kCellWidth, (cell / kGridColumns) * kCellHeight, kCellWidth,
                    kCellHeight);

    // The day number, bold, in the upper part of the cell.
    const QFont numberFont = sizedFont(font(), 17, true);
    painter.setFont(numberFont);
    painter.setPen(weekdayColour(record.weekday));
    // The number shown comes from displayDay, which need not equal the record index i.
    const QString number = QString::number(m_month->displayDay(i));
    const QRect numberBox(box.x(), box.y() + 1, box.width(), kCellTextTop - 1);
    painter.drawText(numberBox, Qt::AlignCenter, number);

    if (const auto phase = moonPhaseOf(record))
        painter.drawPixmap(box.x() + 3, box.y() + 3, m_moons[static_cast<std::size_t>(*phase)]);

    const DayMark mark = dayMark(record, m_marksShown);
    if (mark != DayMark::None) {
        const int numberWidth = QFontMetrics(numberFont).horizontalAdvance(number);
        // The mark sits 3 px right of the number's right edge; e.g. a centre at x 40 and a number
        // 20 wide give x = 53.
        const int x = box.center().x() + numberWidth / 2 + 3;
        const int y = numberBox.center().y() - kIconSize / 2;
        painter.drawPixmap(x, y, m_marks[static_cast<std::size_t>(static_cast<int>(mark) - 1)]);
    }

    // The cell text, with the term mark before it, centred under the number.
    const CellText text = cellText(record);
    const QFont textFont = sizedFont(font(), 9);
    const QFontMetrics metrics(textFont);
    const QString prefix = text.termMark ? QStringLiteral("◎") : QString();
    const int prefixWidth = prefix.isEmpty() ? 0 : metrics.horizontalAdvance(prefix);
    // Elided to fit beside the prefix with 2 px spare on each side; left then centres prefix and
    // body together, e.g. box 80, prefix 12, body 40 gives left = box.x() + 14.
    const QString body = metrics.elidedText(text.text, Qt::ElideRight, box.width() - 4 - prefixWidth);
    const int bodyWidth = metrics.horizontalAdvance(body);
    const int left = box.x() + (box.width() - prefixWidth - bodyWidth) / 2;
    const QRect textBox(left, box.y() + kCellTextTop, prefixWidth + bodyWidth,
                        box.height() - kCellTextTop - 2);
    painter.setFont(textFont);
    if (!prefix.isEmpty()) {
        painter.setPen(kTermBlue);
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, prefix);
    }
    painter.setPen(text.colour);
    painter.drawText(textBox.adjusted(prefixWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, body);
}

void DateGrid::mousePressEvent(QMouseEvent* event) {
    // A click gives the grid focus, so the arrow keys work right after choosing a day with the
    // mouse.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        emit clickedAt(event->position());
}

void DateGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void DateGrid::keyPressEvent(QKeyEvent* event) {
    static constexpr std::pair<int, ArrowKey> kArrows[] = {{Qt::Key_Left, ArrowKey::Left},
                                                           {Qt::Key_Right, ArrowKey::Right},
                                                           {Qt::Key_Up, ArrowKey::Up},
                                                           {Qt::Key_Down, ArrowKey::Down}};
    for (const auto& [key, arrow] : kArrows) {
        if (event->key() == key) {
            emit arrowPressed(arrow);
            return;
        }
    }
    // Keys other than arrows go to QWidget, so they are not swallowed here.
    QWidget::keyPressEvent(event);
}

// ---- DetailCanvas --------------------------------------------------------------------------

DetailCanvas::DetailCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("日历画板"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DetailCanvas::beginPicture() {
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels, and its device pixel ratio lets the painter keep
    // working in logical coordinates.
    m_picture = QPixmap(size() * dpr);
    m_picture.setDevicePixelRatio(dpr);
    m_picture.fill(Qt::white);
    m_drawnText.clear();
}

// Lines and double hours are stored so that resizeEvent can render them again at the new size.
void DetailCanvas::drawCalendarPage(const std::vector<DetailLine>& lines, const QStringList& doubleHours) {
    m_shown = Shown::CalendarPage;
    m_lines = lines;
    m_doubleHours = doubleHours;
    renderCalendarPage();
}

void DetailCanvas::renderCalendarPage() {
    const std::vector<DetailLine>& lines = m_lines;
    beginPicture();
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int w = width();

    // Measure first: where the text ends decides the form of the double hours.
    std::vector<int> heights;
    std::vector<int> widths;
    // textEnd sums every line's height from the top margin. The double hours get the full form
    // only when this total stays under kFullDoubleHoursLimit.
    int textEnd = kDetailMargin;
    for (const DetailLine& line : lines) {
        const QFontMetrics metrics(sizedFont(font(), line.pointSize, line.bold));
        heights.push_back(metrics.height() + kDetailLineGap);
        widths.push_back(metrics.horizontalAdvance(line.plainText()));
        textEnd += heights.back();
    }
    const QFont hourFont = sizedFont(font(), 9);
    const int hourHeight = QFontMetrics(hourFont).height() + 1;
    const QStringList hours = doubleHourLines(m_doubleHours, textEnd < kFullDoubleHoursLimit);
    // The double hours sit at the bottom; e.g. height 400, margin 8, line height 15 and 4 lines
    // give hoursTop 332 and the separator at 327.
    const int hoursTop = height() - kDetailMargin - hourHeight * static_cast<int>(hours.size());
    const int separatorY = hoursTop - 5;

    painter.save();
    // Clipping stops long detail text from running into the separator. restore() lifts the clip
    // before the hours are drawn.
    if (!hours.isEmpty())
        painter.setClipRect(0, 0, w, separatorY - 1);
    int y = kDetailMargin;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const DetailLine& line = lines[k];
        int x = (w - widths[k]) / 2;
        if (line.align == LineAlign::Left) {
            x = kDetailMargin;
        } else if (line.align == LineAlign::Block) {
            // The block's lines share the left edge that centres the longest of them.
            std::size_t first = k;
            while (first > 0 && lines[first - 1].align == LineAlign::Block)
                --first;
            int widest = 0;
            for (std::size_t b = first; b < lines.size() && lines[b].align == LineAlign::Block; ++b)
                widest = std::max(widest, widths[b]);
            x = (w - widest) / 2;
        }
        const QFont lineFont = sizedFont(font(), line.pointSize, line.bold);
        painter.setFont(lineFont);
        const QFontMetrics metrics(lineFont);
        // Runs share one baseline and each advances x by its own width, so one line can change
        // colour part way.
        for (const TextRun& run : line.runs) {
            painter.setPen(run.colour);
            painter.drawText(x, y + metrics.ascent(), run.text);
            x += metrics.horizontalAdvance(run.text);
        }
        m_drawnText << line.plainText();
        y += heights[k];
    }
    painter.restore();

    if (!hours.isEmpty()) {
        painter.setPen(kSeparator);
        painter.drawLine(kDetailMargin, separatorY, w - kDetailMargin, separatorY);
        painter.setFont(hourFont);
        painter.setPen(kBlack);
        int hy = hoursTop;
        for (const QString& hourLine : hours) {
            painter.drawText(QRect(0, hy, w, hourHeight), Qt::AlignHCenter | Qt::AlignTop, hourLine);
            m_drawnText << hourLine;
            hy += hourHeight;
        }
    }
    // Only schedules a repaint; paintEvent copies the finished picture.
    update();
}

void DetailCanvas::drawNotesPage(const QStringList& lines) {
    m_shown = Shown::NotesPage;
    m_notesLines = lines;
    renderNotesPage();
}

void DetailCanvas::renderNotesPage() {
    beginPicture();
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The page is wrapped by bytes, so it is written in a face whose Latin letters are half as
    // wide as its Chinese characters; then 36 bytes are always the same width.
    QFont textFont(QStringLiteral("WenQuanYi Micro Hei Mono"), 9);
    // The TypeWriter hint lets Qt fall back to a monospace face when the named family is not
    // installed.
    textFont.setStyleHint(QFont::TypeWriter);
    painter.setFont(textFont);
    painter.setPen(kBlack);
    const QFontMetrics metrics(textFont);
    int y = kDetailMargin;
    // Lines are drawn as given, left-aligned, with no wrapping or clipping here.
    for (const QString& text : m_notesLines) {
        painter.drawText(kDetailMargin, y + metrics.ascent(), text);
        m_drawnText << text;
        y += metrics.height() + kDetailLineGap;
    }
    update();
}

void DetailCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Before any page has been drawn the canvas is plain white; the border is painted over the
    // picture each time.
    if (m_picture.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawPixmap(0, 0, m_picture);
    painter.setPen(kGridLine);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DetailCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // Fires on release and only inside the widget, so dragging out before letting go cancels it.
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint()))
        emit rightClicked();
}

void DetailCanvas::resizeEvent(QResizeEvent*) {
    // Renders the page last drawn at the new size; before any draw nothing is rendered.
    if (m_shown == Shown::CalendarPage)
        renderCalendarPage();
    else if (m_shown == Shown::NotesPage)
        renderNotesPage();
}

// ---- PageButton ----------------------------------------------------------------------------

PageButton::PageButton(const QString& caption, const QString& iconPath, QWidget* parent)
    : QAbstractButton(parent) {
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    // WA_Hover makes Qt repaint on mouse enter and leave, which keeps the underMouse gradient
    // current.
    setAttribute(Qt::WA_Hover);
    m_icon = artwork::pixmap(iconPath, QSize(18, 18), devicePixelRatioF());
}

QSize PageButton::sizeHint() const {
    return {28, 118};
}

void PageButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool open = !isEnabled(); // the page shown
    // Half-pixel insets put the 1 px antialiased border on pixel centres.
    const QRectF tab = QRectF(rect()).adjusted(0.5, 0.5, -1.5, -0.5);
    if (open) {
        painter.setBrush(Qt::white);
    } else {
        QLinearGradient face(tab.topLeft(), tab.topRight());
        face.setColorAt(0, underMouse() ? Qt::white : kTabLight);
        face.setColorAt(1, kTabFace);
        painter.setBrush(face);
    }
    painter.setPen(kTabBorder);
    painter.drawRoundedRect(tab, 4, 4);
    if (open) {
        // The open tab carries an accent strip on its outer edge.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kTabAccent);
        // The accent strip is 3 px wide along the right edge, inset 4 px at top and bottom.
        painter.drawRoundedRect(QRectF(tab.right() - 3, tab.top() + 4, 3, tab.height() - 8), 1.5, 1.5);
    }

    const int iconTop = 6;
    painter.drawPixmap((width() - 18) / 2 - 1, iconTop, m_icon);
    QFont captionFont = font();
    captionFont.setPointSize(10);
    captionFont.setBold(open);
    painter.setFont(captionFont);
    painter.setPen(open ? kTabAccent : kTabInk);
    QString caption = text();
    // Spaces are dropped, so "日 历" stacks as two characters.
    caption.remove(QLatin1Char(' '));
    const QFontMetrics metrics(captionFont);
    const int step = metrics.height();
    int y = iconTop + 18 + 6;
    // Captions are short; their characters run top to bottom, a little apart when there is room.
    const int room = height() - y - 6;
    // Space left below the icon is shared per character and capped at one line height. E.g. height
    // 118 gives y 30 and room 82; with step 16 and 2 characters, (82 - 32) / 2 = 25, capped to 16.
    const int gap = caption.isEmpty() ? 0
                                      : std::max(0, (room - step * static_cast<int>(caption.size())) /
                                                        std::max<int>(1, static_cast<int>(caption.size())));
    const int spacing = std::min(gap, step);
    for (const QChar c : caption) {
        painter.drawText(QRect(0, y, width() - 1, step), Qt::AlignHCenter | Qt::AlignTop, QString(c));
        y += step + spacing;
    }
}

// ---- DaySpinBox ----------------------------------------------------------------------------

void DaySpinBox::stepBy(int steps) {
    // Without a stepper the box steps like a plain QSpinBox; with one, the stepper maps the
    // current value and steps to the new value.
    if (!m_stepper) {
        QSpinBox::stepBy(steps);
        return;
    }
    setValue(m_stepper(value(), steps));
    // The whole text is selected after a step, so typing replaces the day.
    selectAll();
}

} // namespace bramblet::calendarwindow
