#pragma once
// The painted parts of the calendar window: the month grid 日期画板, the day detail 日历画板
// (drawn off-screen, then shown), the two page buttons and the day box's spinner.

#include "modules/perpetual/CalendarWindowRules.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QSpinBox>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

namespace bramblet::calendarwindow {

/// The 7 × 6 month grid. It paints the records of the month it is given and reports clicks,
/// double clicks and arrow keys; the window decides what they mean.
class DateGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 66;
    static constexpr int kCellHeight = 60;

    explicit DateGrid(QWidget* parent = nullptr);

    /// The month to paint (kept by pointer, read at every paint), the selected record and
    /// whether note and schedule marks are drawn.
    void setMonth(const calendar::MonthCalendar* month, int selectedRecord, bool marksShown);
    /// Paints the grid into `target` (also used by the benchmark and tests).
    void paintGrid(QPainter& painter) const;

signals:
    void clickedAt(QPointF position);
    void doubleClicked();
    void arrowPressed(ArrowKey key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintCell(QPainter& painter, int i) const;

    const calendar::MonthCalendar* m_month = nullptr;
    int m_selected = 0;
    bool m_marksShown = true;
    std::array<QPixmap, 4> m_moons;
    std::array<QPixmap, 3> m_marks; ///< schedule, note, both
};

/// The day detail: the lines of one page drawn off-screen (画板1) and shown as a picture
/// (日历画板). A right click is reported for the notes page's editor hand-off.
class DetailCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DetailCanvas(QWidget* parent = nullptr);

    /// The 日 历 page: `lines` from the top, the double hours (12 entries) at the bottom.
    void drawCalendarPage(const std::vector<DetailLine>& lines, const QStringList& doubleHours);
    /// The 安排与记事 page: plain lines from the top.
    void drawNotesPage(const QStringList& lines);

    /// What was drawn last, line by line (for tests).
    const QStringList& drawnText() const { return m_drawnText; }
    const QPixmap& picture() const { return m_picture; }

signals:
    void rightClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void beginPicture();
    void renderCalendarPage();
    void renderNotesPage();

    enum class Shown { Nothing, CalendarPage, NotesPage };
    Shown m_shown = Shown::Nothing; ///< what a resize draws again
    std::vector<DetailLine> m_lines;
    QStringList m_doubleHours;
    QStringList m_notesLines;
    QPixmap m_picture;
    QStringList m_drawnText;
};

/// A page button: a tall, narrow tab with its caption written top to bottom. The button of
/// the page shown is disabled and drawn as the raised, open tab.
class PageButton : public QAbstractButton {
    Q_OBJECT
public:
    PageButton(const QString& caption, const QString& iconPath, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPixmap m_icon;
};

/// The day box: its spinner steps through the days of the month with a stepping rule
/// (October 1582 passes from the 4th to the 15th).
class DaySpinBox : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;
    void setStepper(std::function<int(int value, int steps)> stepper) { m_stepper = std::move(stepper); }
    void stepBy(int steps) override;

private:
    std::function<int(int, int)> m_stepper;
};

} // namespace bramblet::calendarwindow
