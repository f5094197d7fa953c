// Allowed: the ui layer uses the layers below it and Qt widgets.
#include "calendar/Dates.h"
#include "data/Database.h"

#include <QWidget>
