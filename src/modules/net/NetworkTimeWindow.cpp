/*
 * Builds the 网络校时 window around a NetworkTimeSession it owns and only relays between them. The
 * button's clicks and the one-second 本地时钟 timer go to the session, and every changed signal copies
 * the session's whole view into the labels and the button. A close request while the session is
 * busy only hides the window. The session's idle signal then deletes the window if it is still
 * hidden, so a running check is never cut short by closing.
 */
#include "modules/net/NetworkTimeWindow.h"
#include "ui/FixedSize.h"

#include "modules/net/NetworkTime.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bramblet {
namespace {

// Every text and object name here is a UTF-8 literal, so each one goes through fromUtf8.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(170);
    return label;
}

} // namespace

NetworkTimeWindow::NetworkTimeWindow(AppContext&, const net::NetSettings& settings, net::SystemClock& clock) {
    setObjectName(u("网络校时"));
    setWindowTitle(u("网络校时"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The session is a child of the window, so it is destroyed with it, whether WA_DeleteOnClose
    // or goWhenIdle ends the window.
    m_session = new net::NetworkTimeSession(settings, clock, this);

    m_servers = new QComboBox(this);
    m_servers->setObjectName(u("服务器组合框"));
    // The combo box only shows the list. Nothing in this window reads its selection, and the
    // session works from the settings it was given.
    m_servers->addItems(settings.daytimeServers);
    m_servers->setToolTip(u("同时连接列表中的前五个原子钟服务器；都没有回答时询问 NTP 服务器。"));
    m_button = new QPushButton(u(net::timetext::kConnect), this);
    m_button->setObjectName(u("连接按钮"));
    m_button->setDefault(true);
    m_local = valueLabel(u("本地时间标签"), this);
    m_server = valueLabel(u("服务器时间标签"), this);
    m_difference = valueLabel(u("时间差标签"), this);
    QFont bold = m_difference->font();
    bold.setBold(true);
    m_difference->setFont(bold);
    m_status = new QLabel(this);
    m_status->setObjectName(u("状态标签"));
    m_status->setWordWrap(true);
    // Room for three lines, so a long status wraps inside the label.
    m_status->setMinimumHeight(3 * fontMetrics().height());
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u("服务器："), this));
    top->addWidget(m_servers, 1);
    top->addWidget(m_button);
    auto* times = new QFormLayout;
    times->addRow(u("本地时间："), m_local);
    times->addRow(u("服务器时间："), m_server);
    times->addRow(u("时间差："), m_difference);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(times);
    layout->addWidget(m_status);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(u("本地时钟"));
    m_clockTimer->setInterval(1000);
    // All four connections are made before the first tick, so whatever that tick changes already
    // reaches showView. Without the explicit tick, the labels would stay empty until the timer's
    // first timeout a second later.
    connect(m_clockTimer, &QTimer::timeout, m_session, &net::NetworkTimeSession::tick);
    connect(m_button, &QPushButton::clicked, m_session, &net::NetworkTimeSession::press);
    connect(m_session, &net::NetworkTimeSession::changed, this, &NetworkTimeWindow::showView);
    connect(m_session, &net::NetworkTimeSession::idle, this, &NetworkTimeWindow::goWhenIdle);
    m_session->tick();
    m_clockTimer->start();
    resize(380, 210);
    keepFixedSize(*this);
}

// Copies all six view fields each time, so the widgets never keep text from an earlier state.
void NetworkTimeWindow::showView() {
    const net::NetworkTimeView& v = m_session->view();
    m_local->setText(v.localTime);
    m_server->setText(v.serverTime);
    m_difference->setText(v.difference);
    m_status->setText(v.status);
    m_button->setText(v.caption);
    m_button->setEnabled(v.buttonEnabled);
}

// Ignoring the event keeps the widget alive, and WA_DeleteOnClose does not fire. The hidden window
// waits for the session's idle signal.
void NetworkTimeWindow::closeEvent(QCloseEvent* event) {
    if (m_session->busy()) {
        event->ignore();
        hide();
        return;
    }
    event->accept();
}

// Only a hidden, idle window goes; one the user still sees stays. deleteLater is used because idle
// is emitted from inside the session, which is the window's own child.
void NetworkTimeWindow::goWhenIdle() {
    if (isHidden() && !m_session->busy())
        deleteLater();
}

} // namespace bramblet
