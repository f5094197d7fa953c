#pragma once
// The network services: 网络校时 (command 9), 天气预报 (command 10) and 检查新版本 (command 17),
// none behind the login gate. Each window exists at most once; the settings are read from
// Data/network.ini each time a window opens.

namespace bramblet {

struct AppContext;
class NetworkTimeWindow;
class UpdateWindow;
class WeatherWindow;

/// Attaches commands 9, 10 and 17 and the test commands show-weather, show-time-check and
/// show-update.
void installNet(AppContext& ctx);

WeatherWindow* openWeatherWindow(AppContext& ctx);
NetworkTimeWindow* openNetworkTimeWindow(AppContext& ctx);
UpdateWindow* openUpdateWindow(AppContext& ctx);

} // namespace bramblet
