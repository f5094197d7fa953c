/*
 * Builds the window's widgets, copies UpdateSession's view into them on every changed signal, and
 * turns the session's requests into closing, hiding, a warning box or ending the program. A close
 * is treated as 取消 unless it was requested by the session or the window is already hidden. After
 * hiding, a one-second timer deletes the window once the session has no fetch reading. With
 * WA_DeleteOnClose, a real close deletes it as well.
 */
#include "modules/net/UpdateWindow.h"
#include "ui/FixedSize.h"

#include "host/AppContext.h"
#include "ui/Ui.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace bramblet {
namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

UpdateWindow::UpdateWindow(AppContext& ctx, const net::NetSettings& settings, net::UpdateEnvironment environment,
                           std::function<void()> endProgram)
    : m_ctx(ctx), m_endProgram(std::move(endProgram)) {
    setObjectName(u("检查新版本"));
    setWindowTitle(u("检查新版本"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The session is a child of the window and is deleted with it.
    m_session = new net::UpdateSession(settings, std::move(environment), this);

    m_message = new QLabel(this);
    m_message->setObjectName(u("标签1"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A minimum height of six text lines keeps the wrapped message from resizing the window.
    m_message->setMinimumSize(340, 6 * fontMetrics().height());
    m_progressLabel = new QLabel(this);
    m_progressLabel->setObjectName(u("进度标签1"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u("进度条1"));
    m_progress->setRange(0, 100);
    m_confirm = new QPushButton(u("确定"), this);
    m_confirm->setObjectName(u("确定检查按钮"));
    m_cancel = new QPushButton(u("取消"), this);
    m_cancel->setObjectName(u("取消检查按钮"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message, 1);
    layout->addWidget(m_progressLabel);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    // 新版本时钟: a hidden window goes once no fetch reads any more.
    m_timer = new QTimer(this);
    m_timer->setObjectName(u("新版本时钟"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Deletion waits until the window is hidden and no fetch is reading, so the session
        // outlives a hidden window while a fetch runs.
        if (isHidden() && !m_session->reading())
            deleteLater();
    });
    connect(m_confirm, &QPushButton::clicked, m_session, &net::UpdateSession::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &UpdateWindow::cancel);
    connect(m_session, &net::UpdateSession::changed, this, &UpdateWindow::showView);
    connect(m_session, &net::UpdateSession::closeRequested, this, [this] {
        // m_closing lets closeEvent accept this close instead of treating it as 取消.
        m_closing = true;
        close();
    });
    connect(m_session, &net::UpdateSession::hideRequested, this, [this] {
        hide();
        m_timer->start();
    });
    connect(m_session, &net::UpdateSession::warning, this, [this](const QString& title, const QString& text) {
        // cancel() ignores 取消 and the close button while this flag is set, during the warn call.
        m_boxOpen = true;
        m_ctx.ui.warn(text, title, this);
        m_boxOpen = false;
    });
    connect(m_session, &net::UpdateSession::handedOff, this, [this] {
        // The deletion timer continues at a two-second interval while endProgram runs.
        m_timer->setInterval(2000);
        if (m_endProgram)
            m_endProgram();
    });
    // Before open() runs, the default view shows only 取消.
    showView();
    resize(400, 230);
    keepFixedSize(*this);
}

void UpdateWindow::start() {
    m_session->open();
}

void UpdateWindow::showView() {
    const net::UpdateView& v = m_session->view();
    m_message->setText(v.message);
    m_progressLabel->setText(v.progressLabel);
    m_progressLabel->setVisible(v.progressLabelVisible);
    m_progress->setValue(v.progress);
    m_progress->setVisible(v.progressVisible);
    m_confirm->setVisible(v.confirmVisible);
    m_cancel->setVisible(v.cancelVisible);
    (v.confirmVisible ? m_confirm : m_cancel)->setDefault(true);
}

void UpdateWindow::cancel() {
    if (m_boxOpen)
        return;
    m_session->cancel();
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    // Session-requested closes and closes of a hidden window go through; every other close becomes
    // 取消.
    if (m_closing || isHidden()) {
        event->accept();
        return;
    }
    // The close button acts as 取消.
    event->ignore();
    cancel();
}

} // namespace bramblet
