// Planted: rules that include a widget header.
#include "calendar/Dates.h"

#include <QWidget>
