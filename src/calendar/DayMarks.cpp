// Festival, mark and seasonal texts of the month's records. Filled in by the festivals work;
// until then the records keep these fields empty.
#include "calendar/DayMarks.h"

#include "calendar/MonthCalendar.h"

namespace bramblet::calendar {

void fillDayMarks(MonthCalendar&, const CalendarMarkLists&, const FestivalSettings&) {}

} // namespace bramblet::calendar
