// Planted: the calendar reaches up into the data layer and uses Qt.
#include "calendar/Dates.h"
#include "data/Database.h"

#include <QString>
