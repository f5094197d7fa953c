#pragma once
// 网络校时: the server list, 连接/校对, the local and server time, the difference and the status.
// The exchange and every text are NetworkTimeSession's; 本地时钟 ticks it once a second.
// Closed during a check, the window only hides and goes once the check has ended.

#include "modules/net/NetSettings.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace bramblet {

struct AppContext;

namespace net {
class NetworkTimeSession;
class SystemClock;
} // namespace net

class NetworkTimeWindow : public QWidget {
    Q_OBJECT
public:
    /// `clock` is the computer's clock (tests pass a fake); it must outlive the window.
    NetworkTimeWindow(AppContext& ctx, const net::NetSettings& settings, net::SystemClock& clock);

    net::NetworkTimeSession& session() { return *m_session; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showView();
    void goWhenIdle();

    net::NetworkTimeSession* m_session = nullptr;
    QTimer* m_clockTimer = nullptr;
    QComboBox* m_servers = nullptr;
    QPushButton* m_button = nullptr;
    QLabel* m_local = nullptr;
    QLabel* m_server = nullptr;
    QLabel* m_difference = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace bramblet
