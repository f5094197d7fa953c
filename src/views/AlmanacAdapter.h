#pragma once
// The one place the day query reads a day's suited and unsuited activities (almanacLine of
// the calendar engine's almanac). Until the almanac is part of the build, every day has
// none and almanacAvailable() says so.

#include "calendar/MonthCalendar.h"

#include <string_view>

#if __has_include("calendar/Almanac.h")
#include "calendar/Almanac.h"
#define BRAMBLET_HAS_ALMANAC 1
#else
#define BRAMBLET_HAS_ALMANAC 0
#endif

namespace bramblet {

struct AlmanacHalves {
    std::string_view suited;   ///< 宜
    std::string_view unsuited; ///< 忌
};

inline constexpr bool almanacAvailable() {
    return BRAMBLET_HAS_ALMANAC != 0;
}

inline AlmanacHalves almanacHalves([[maybe_unused]] const calendar::DayRecord& record) {
#if BRAMBLET_HAS_ALMANAC
    const calendar::AlmanacLine line = calendar::almanacLine(record);
    return {line.suited, line.unsuited};
#else
    return {};
#endif
}

} // namespace bramblet
