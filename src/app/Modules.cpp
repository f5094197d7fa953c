#include "app/Modules.h"

#include "modules/anniversaries/AnniversariesModule.h"
#include "modules/contacts/ContactsModule.h"
#include "modules/favourites/FavouritesModule.h"
#include "modules/ledger/LedgerModule.h"
#include "modules/net/NetModule.h"
#include "modules/notes/NotesModule.h"
#include "modules/perpetual/PerpetualModule.h"
#include "modules/schedule/ScheduleModule.h"
#include "modules/settings/SettingsModule.h"
#include "modules/vault/VaultModule.h"

namespace bramblet {

void installModules(AppContext& ctx) {
    // One line per module. A module finds the others' services when it uses them, not here, so
    // the order only decides the order of the listeners of an event.
    installPerpetual(ctx);
    installNotes(ctx);
    installAnniversaries(ctx);
    installContacts(ctx);
    installSettings(ctx);
    installSchedule(ctx);
    installNet(ctx);
    ledger::installLedger(ctx);
    installFavourites(ctx);
    installVault(ctx);
}

} // namespace bramblet
