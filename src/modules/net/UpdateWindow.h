#pragma once
// 检查新版本: the message, the progress of a file, 确定 and 取消. The check, the signed files and
// the hand-off are UpdateSession's. Closing acts as 取消; a hidden window goes once no fetch
// reads any more (新版本时钟).

#include "modules/net/NetSettings.h"
#include "modules/net/UpdateCheck.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace bramblet {

struct AppContext;

class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    /// `endProgram` runs once the new program has been started (the data file is closed and
    /// the program ends there).
    UpdateWindow(AppContext& ctx, const net::NetSettings& settings, net::UpdateEnvironment environment,
                 std::function<void()> endProgram);

    net::UpdateSession& session() { return *m_session; }
    /// Starts the check (opening the window).
    void start();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showView();
    void cancel();

    AppContext& m_ctx;
    std::function<void()> m_endProgram;
    net::UpdateSession* m_session = nullptr;
    QTimer* m_timer = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_progressLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_boxOpen = false;
    bool m_closing = false;
};

} // namespace bramblet
