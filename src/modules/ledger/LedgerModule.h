#pragma once
// The household ledger: 记 账 (command 2, behind the login gate) with its settings and entry
// dialogs, and the test commands of its imports and exports.

class QString;

namespace bramblet {

struct AppContext;

namespace ledger {

class AccountingWindow;

/// Attaches command 2 and registers the test commands (src/app/TestDriver.h lists them).
void installLedger(AppContext& ctx);

/// Opens 记 账, or raises it when it is open. The caller passes the login gate.
AccountingWindow* openAccountingWindow(AppContext& ctx);
/// The open 记 账, or nullptr.
AccountingWindow* openedAccountingWindow();

/// Starts the first desktop calculator found on the search path (gnome-calculator, kcalc,
/// galculator, qalculate-gtk, xcalc) without waiting; false when there is none.
bool launchCalculator();

} // namespace ledger
} // namespace bramblet
