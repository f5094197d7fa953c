#include "modules/vault/VaultWidgets.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>

namespace bramblet {

RevealLineEdit::RevealLineEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
}

void RevealLineEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setEchoMode(QLineEdit::Normal);
    QLineEdit::mousePressEvent(event);
}

void RevealLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setEchoMode(QLineEdit::Password);
    QLineEdit::mouseReleaseEvent(event);
}

void RevealLineEdit::focusOutEvent(QFocusEvent* event) {
    // A release outside the box (the button held while leaving it) still hides the text.
    setEchoMode(QLineEdit::Password);
    QLineEdit::focusOutEvent(event);
}

PasswordClipboard::PasswordClipboard(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMs);
    connect(&m_timer, &QTimer::timeout, this, &PasswordClipboard::takeBack);
    // A program that ends within the 30 seconds takes its copy back first.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PasswordClipboard::takeBack);
}

PasswordClipboard::~PasswordClipboard() {
    m_copied.fill(QLatin1Char(' '));
}

void PasswordClipboard::copy(const QString& password) {
    auto* data = new QMimeData;
    data->setText(password);
    // Klipper and other clipboard histories keep no copy of data marked this way.
    data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
    m_copied = password;
    m_timer.start();
}

void PasswordClipboard::takeBack() {
    m_timer.stop();
    if (m_copied.isEmpty())
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->text() == m_copied)
        clipboard->clear();
    m_copied.fill(QLatin1Char(' '));
    m_copied.clear();
}

} // namespace bramblet
