#pragma once
// The address book: 通讯簿 (command 3, behind the login gate) with its dialog 通讯簿管理, and the
// test commands that run every import and export of the window headless (src/app/TestDriver.h).

namespace bramblet {

struct AppContext;

namespace contacts {
class AddressBookWindow;
}

/// Attaches command 3 and registers the address book's test commands.
void installContacts(AppContext& ctx);

/// Opens 通讯簿, or raises it when it is open. The caller passes the login gate.
contacts::AddressBookWindow* openAddressBook(AppContext& ctx);
/// The open 通讯簿, or nullptr.
contacts::AddressBookWindow* openedAddressBook();

} // namespace bramblet
