#pragma once
// The anniversaries: the window 添加纪念日, opened from the perpetual calendar (service
// openAnniversaries, behind the login gate). Every change emits marksChanged(MarkKind::Anniversaries).

namespace bramblet {

struct AppContext;
class AnniversaryWindow;

/// Provides openAnniversaries.
void installAnniversaries(AppContext& ctx);

/// Opens 添加纪念日, or raises it when it is open. The caller passes the login gate.
AnniversaryWindow* openAnniversaryWindow(AppContext& ctx);
/// The open 添加纪念日, or nullptr.
AnniversaryWindow* openedAnniversaryWindow();

} // namespace bramblet
