#include "modules/favourites/FavouritesModule.h"

#include "host/AppContext.h"
#include "modules/favourites/FavouritesWindow.h"
#include "ui/SingleWindow.h"

namespace bramblet {
namespace {

SingleWindow<FavouritesWindow> g_window;

/// The window with the node of the words GROUP[:ADDRESS] selected (none: nothing selected);
/// nullptr when that node is not there.
FavouritesWindow* windowOnNode(AppContext& ctx, const QStringList& words) {
    FavouritesWindow* window = openFavouritesWindow(ctx);
    if (words.isEmpty())
        return window;
    return window->selectNode(words.value(0), words.value(1)) ? window : nullptr;
}

void addCommand(AppContext& ctx, const char* name, void (FavouritesWindow::*run)(), bool needsNode = false) {
    ctx.testCommands.add(QString::fromUtf8(name), {[&ctx, run, needsNode](const QStringList& words) {
                             if (needsNode && words.isEmpty())
                                 return false;
                             FavouritesWindow* window = windowOnNode(ctx, words);
                             if (window)
                                 (window->*run)();
                             return window != nullptr;
                         }});
}

// Every import and export of the window, run headless: file and folder dialogs answer
// BRAMBLET_TEST_PATH, questions BRAMBLET_TEST_ASK; the words name the node to select.
void addTestCommands(AppContext& ctx) {
    using W = FavouritesWindow;
    addCommand(ctx, "favourites-import-favorites", &W::importFromFavoritesFolder, true);
    addCommand(ctx, "favourites-import-folder", &W::importFromFolder, true);
    addCommand(ctx, "favourites-import-text", &W::importText);
    addCommand(ctx, "favourites-import-workbook", &W::importWorkbook);
    ctx.testCommands.add(QStringLiteral("favourites-import-bookmarks"), {[&ctx](const QStringList& words) {
                             // The file: the words joined again (a path may hold ':'), else
                             // BRAMBLET_TEST_PATH.
                             const QString file = words.isEmpty() ? qEnvironmentVariable("BRAMBLET_TEST_PATH")
                                                                  : words.join(QLatin1Char(':'));
                             openFavouritesWindow(ctx)->importBookmarkFile(file);
                             return !file.isEmpty();
                         }});
    addCommand(ctx, "favourites-export-favorites-address", &W::exportAddressToFavoritesFolder, true);
    addCommand(ctx, "favourites-export-favorites-group", &W::exportGroupToFavoritesFolder, true);
    addCommand(ctx, "favourites-export-folder-address", &W::exportAddressToFolder, true);
    addCommand(ctx, "favourites-export-folder-group", &W::exportGroupToFolder, true);
    addCommand(ctx, "favourites-export-text-address", &W::exportAddressText, true);
    addCommand(ctx, "favourites-export-text-group", &W::exportGroupText, true);
    addCommand(ctx, "favourites-export-workbook-address", &W::exportAddressWorkbook, true);
    addCommand(ctx, "favourites-export-workbook-group", &W::exportGroupWorkbook, true);
    addCommand(ctx, "favourites-export-bookmarks", &W::exportBookmarkFile);
    // For screenshots: the window on a node, the group expanded.
    ctx.testCommands.add(
        QStringLiteral("show-favourites"),
        {[&ctx](const QStringList& words) { return windowOnNode(ctx, words) != nullptr; }, true});
}

} // namespace

void installFavourites(AppContext& ctx) {
    ctx.commands.setHandler(4, behindLoginGate(ctx, [&ctx] { openFavouritesWindow(ctx); }));
    addTestCommands(ctx);
}

FavouritesWindow* openFavouritesWindow(AppContext& ctx) {
    return g_window.open([&ctx] { return new FavouritesWindow(ctx); });
}

FavouritesWindow* openedFavouritesWindow() {
    return g_window.opened();
}

} // namespace bramblet
