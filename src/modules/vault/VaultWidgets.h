#pragma once
// Two small pieces the password box's windows share: the password box that shows its text
// only while the left mouse button is held down on it, and the clipboard copy of a password
// that is taken back after 30 seconds when the clipboard still holds it.

#include <QLineEdit>
#include <QObject>
#include <QTimer>

namespace bramblet {

/// A masked line edit that shows its text while the left mouse button is pressed on it.
class RevealLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit RevealLineEdit(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

/// Puts a password on the clipboard (marked as secret for clipboard managers that honour the
/// mark) and clears it after `kHoldMs` unless something else has been copied meanwhile.
class PasswordClipboard : public QObject {
    Q_OBJECT
public:
    static constexpr int kHoldMs = 30000;
    explicit PasswordClipboard(QObject* parent = nullptr);
    ~PasswordClipboard() override;

    void copy(const QString& password);
    /// Clears the clipboard now if it still holds our copy (the timer's work).
    void takeBack();
    bool holding() const { return m_timer.isActive(); }

private:
    QString m_copied;
    QTimer m_timer;
};

} // namespace bramblet
