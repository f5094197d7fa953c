#pragma once
// The password box and memo book: 密码箱与备忘录 (command 5, behind the login gate), which asks
// for the vault password first when one is set.

#include <QStringList>

namespace bramblet {

struct AppContext;
class VaultGate;
class VaultWindow;

/// Attaches command 5 and registers the test command show-vault.
void installVault(AppContext& ctx);

/// Opens 密码箱与备忘录, or raises it when it is open; with a vault password set it asks for it
/// first (nullptr when it was not given). The caller passes the login gate.
VaultWindow* openVaultWindow(AppContext& ctx);
/// The open window, or nullptr.
VaultWindow* openedVaultWindow();
/// The program's count of wrong vault passwords (tests).
VaultGate& vaultGate();

} // namespace bramblet
