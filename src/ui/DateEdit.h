#pragma once
// The date-entry field as a widget: a spin box whose text is never edited directly. Keys,
// the spinner, the wheel, clicks and focus go through DateFieldState; the widget only
// shows its text and selection.

#include "ui/DateField.h"

#include <QAbstractSpinBox>

namespace bramblet {

class DateEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    void setDate(int year, int month, int day);
    /// Shows a date text as it stands (e.g. another field's text).
    void setDateText(const QString& text);
    QString dateText() const { return m_state.text(); }
    /// Shows nothing (a browser with no note selected); the state keeps its date.
    void clearText();
    const DateFieldState& state() const { return m_state; }
    int year() const { return m_state.year(); }
    int month() const { return m_state.month(); }
    int day() const { return m_state.day(); }

    /// Whether losing the focus rewrites the text in its normal form (default on).
    void setRebuildOnFocusOut(bool rebuild) { m_rebuildOnFocusOut = rebuild; }

    void stepBy(int steps) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void dateEdited();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void spin(int delta);

    DateFieldState m_state;
    bool m_rebuildOnFocusOut = true;
};

/// `base` in a face whose ASCII glyphs take one cell and Chinese ones two, so that date
/// texts line up in columns (date fields and lists of date texts).
QFont dateCellFont(const QFont& base);

/// The Windows virtual-key code of a Qt key event as the field knows them, or 0.
int virtualKeyOf(const QKeyEvent& event);

} // namespace bramblet
