#pragma once
// The message window "Bramblet提醒：": it rises from the bottom edge of the screen's work area
// in the bottom-right corner until it stands on the task bar, shows one text and "确定", and
// slides down out of sight when 确定 or its close box is pressed.

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace bramblet {

inline constexpr const char* kReminderPopupTitle = "Bramblet提醒：";

class ReminderPopup : public QWidget {
    Q_OBJECT
public:
    /// `stepMs` is the period of one step (1 pixel up, 3 pixels down).
    explicit ReminderPopup(const QString& text, int stepMs = 10);

    QString text() const;
    /// Another reminder came while this one shows: its text goes below.
    void addText(const QString& more);
    /// Slides out as 确定 does, then the window deletes itself.
    void dismiss();
    bool isDismissing() const { return m_leaving; }

signals:
    /// The window has slid out and is about to be deleted.
    void dismissed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void step();
    QRect workArea() const;

    QLabel* m_label = nullptr;
    QPushButton* m_ok = nullptr;
    QTimer* m_timer = nullptr;
    bool m_leaving = false;
    bool m_gone = false;
};

} // namespace bramblet
