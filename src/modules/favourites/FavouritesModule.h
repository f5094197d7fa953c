#pragma once
// The favourites: 收藏夹 (command 4, behind the login gate) and the test commands of its
// imports and exports.

namespace bramblet {

struct AppContext;
class FavouritesWindow;

/// Attaches command 4 and registers the test commands.
void installFavourites(AppContext& ctx);

/// Opens 收藏夹, or raises it when it is open. The caller passes the login gate.
FavouritesWindow* openFavouritesWindow(AppContext& ctx);
/// The open 收藏夹, or nullptr.
FavouritesWindow* openedFavouritesWindow();

} // namespace bramblet
