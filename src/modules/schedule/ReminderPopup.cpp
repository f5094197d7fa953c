#include "modules/schedule/ReminderPopup.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace bramblet {

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 170;
constexpr int kStepDown = 3;

QString shown(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

ReminderPopup::ReminderPopup(const QString& text, int stepMs)
    : QWidget(nullptr,
              Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("Bramblet提醒"));
    setWindowTitle(QString::fromUtf8(kReminderPopupTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(kWidth, kHeight);

    m_label = new QLabel(shown(text), this);
    m_label->setObjectName(QStringLiteral("标签1"));
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    QFont font = m_label->font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    m_label->setFont(font);
    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("信息按钮"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ReminderPopup::dismiss);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label, 1);
    layout->addLayout(buttons);

    // Just below the work area, at its right edge; it rises from there.
    const QRect area = workArea();
    move(area.right() + 1 - kWidth, area.bottom() + 1);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("时钟1"));
    m_timer->setInterval(stepMs);
    connect(m_timer, &QTimer::timeout, this, &ReminderPopup::step);
    m_timer->start();
    step();
}

QRect ReminderPopup::workArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QString ReminderPopup::text() const {
    return m_label->text();
}

void ReminderPopup::addText(const QString& more) {
    if (more.isEmpty())
        return;
    m_label->setText(m_label->text() + QLatin1Char('\n') + shown(more));
}

void ReminderPopup::step() {
    const QRect area = workArea();
    const int bottom = area.bottom() + 1;
    // The frame's width is known once the window is shown: keep its right edge on the area's.
    const int left = area.right() + 1 - frameGeometry().width();
    if (x() != left)
        move(left, y());
    if (m_leaving) {
        if (y() >= bottom) {
            m_timer->stop();
            if (!m_gone) {
                m_gone = true;
                hide();
                emit dismissed();
                deleteLater();
            }
            return;
        }
        move(x(), y() + kStepDown);
        return;
    }
    if (y() <= bottom - frameGeometry().height()) {
        m_timer->stop();
        // The panel, on top too, may have come up while the window rose (at start-up it is
        // shown after the reminder): a reminder must not stay hidden behind it.
        raise();
        return;
    }
    move(x(), y() - 1);
}

void ReminderPopup::dismiss() {
    if (m_leaving)
        return;
    m_leaving = true;
    m_ok->setEnabled(false);
    m_timer->start();
}

void ReminderPopup::closeEvent(QCloseEvent* event) {
    // The close box slides the window out like 确定.
    if (!m_gone) {
        event->ignore();
        dismiss();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace bramblet
