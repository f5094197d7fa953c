// Planted: one module includes another.
#include "data/Database.h"
#include "modules/ledger/Ledger.h"
