/*
 * Wraps a DateFieldState in a QAbstractSpinBox so that the line edit only displays the state. Key
 * presses become virtual-key codes for the state, spinner and wheel steps become spin(±1), and
 * left clicks on the line edit reach click() through the event filter. After each change refresh()
 * copies the state's text and selection into the line edit. dateEdited() is emitted for key and
 * spin edits, but not for clicks, focus changes or setDate. Read-only mode stops every user-input
 * path from changing the state.
 */
#include "ui/DateEdit.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSpinBox>

namespace bramblet {

// The CJK monospace families come first and generic monospace last; the TypeWriter hint steers
// font matching towards a fixed-pitch face if none of the families is present.
QFont dateCellFont(const QFont& base) {
    QFont font = base;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// Digits map linearly, so Qt::Key_5 gives vk::kDigit0 + 5 = 53. Any key not listed gives 0, which
// keyPressEvent treats as no key while still swallowing the press.
int virtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return vk::kDigit0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Minus:
        return vk::kMinus;
    case Qt::Key_Left:
        return vk::kLeft;
    case Qt::Key_Up:
        return vk::kUp;
    case Qt::Key_Right:
        return vk::kRight;
    case Qt::Key_Down:
        return vk::kDown;
    default:
        return 0;
    }
}

DateEdit::DateEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setFont(dateCellFont(font()));
    setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    // Mouse events on the inner line edit pass through eventFilter first, so a click selects a
    // whole part instead of only placing the caret.
    lineEdit()->installEventFilter(this);
    setAccelerated(false);
    setKeyboardTracking(false);
    refresh();
}

void DateEdit::setDate(int year, int month, int day) {
    m_state.setDate(year, month, day);
    refresh();
}

void DateEdit::setDateText(const QString& text) {
    // Each part is parsed and the whole date is reformatted, so a lone "-" year becomes -1 and an
    // unreadable part 0. A year of 0 is then shown as -1.
    m_state.setDate(datePartValue(dateFieldYear(text)), datePartValue(dateFieldMonth(text)),
                    datePartValue(dateFieldDay(text)));
    refresh();
}

void DateEdit::clearText() {
    // Only the display is emptied; dateText() and year()/month()/day() still report the state, and
    // the next refresh() brings the text back.
    const QSignalBlocker block(lineEdit());
    lineEdit()->clear();
}

void DateEdit::refresh() {
    const QSignalBlocker block(lineEdit());
    lineEdit()->setText(m_state.text());
    if (m_state.selectionLength() > 0)
        lineEdit()->setSelection(m_state.selectionStart(), m_state.selectionLength());
    else
        lineEdit()->setCursorPosition(m_state.selectionStart());
}

void DateEdit::spin(int delta) {
    if (isReadOnly())
        return;
    setFocus(Qt::OtherFocusReason);
    m_state.spin(delta);
    refresh();
    emit dateEdited();
}

void DateEdit::stepBy(int steps) {
    // Any step count becomes exactly one step in its direction.
    if (steps != 0)
        spin(steps > 0 ? 1 : -1);
}

QSize DateEdit::sizeHint() const {
    // Room for the widest text (" -4600年12月31日") and the spinner.
    ensurePolished();
    const int textWidth = fontMetrics().horizontalAdvance(QStringLiteral(" -4600年12月31日")) + 8;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize content(textWidth, lineEdit()->sizeHint().height());
    // The style adds its frame and spinner buttons around the measured text width plus an 8-pixel
    // margin.
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QAbstractSpinBox::StepEnabled DateEdit::stepEnabled() const {
    // Both directions stay enabled while the field is editable, because spinning wraps instead of
    // stopping at a limit.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const int key = virtualKeyOf(*event);
    // The base handler is never called and every key is accepted, even one that does nothing.
    // Typed characters therefore never edit the line edit directly.
    if (!isReadOnly() && key != 0 && m_state.key(key)) {
        refresh();
        emit dateEdited();
    }
    event->accept();
}

void DateEdit::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void DateEdit::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    // Only the sign of the vertical delta counts, so one notch and a fast scroll both give a
    // single step.
    if (dy != 0)
        spin(dy > 0 ? 1 : -1);
    event->accept();
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusInEvent(event);
    if (isReadOnly())
        return;
    m_state.focusGained();
    refresh();
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    // When rebuilding is on, the text is rewritten from the parts' values; for example, a year
    // left as "-" becomes "-1".
    if (isReadOnly() || !m_rebuildOnFocusOut)
        return;
    m_state.focusLost();
    refresh();
}

void DateEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lineEdit())
        return QAbstractSpinBox::eventFilter(watched, event);
    switch (event->type()) {
    // Only a left release feeds the state, where the character under the pointer decides which
    // part is selected. Double clicks are swallowed so that the line edit cannot make a selection
    // of its own.
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && !isReadOnly()) {
            m_state.click(lineEdit()->cursorPositionAt(mouse->position().toPoint()));
            refresh();
        }
        // The right button is consumed too, so that no context menu appears.
        return mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QAbstractSpinBox::eventFilter(watched, event);
    }
}

} // namespace bramblet
