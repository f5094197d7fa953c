#pragma once
// The built-in places for sun and moon times: provinces in table order, each with its places and
// their coordinates (decoded from the 4-character codes of the location table).

#include <optional>
#include <string_view>
#include <vector>

namespace bramblet::calendar {

struct Place {
    std::string_view name;
    int latitudeDegrees = 0; ///< north
    int latitudeMinutes = 0;
    int longitudeDegrees = 0; ///< east
    int longitudeMinutes = 0;

    double latitude() const { return latitudeDegrees + latitudeMinutes / 60.0; }    ///< degrees north
    double longitude() const { return longitudeDegrees + longitudeMinutes / 60.0; } ///< degrees east
};

struct Province {
    std::string_view name;
    std::vector<Place> places;
};

/// The 32 provinces of the location table in its order (北京市 first, its first place 天安门).
const std::vector<Province>& provinces();

/// A place code and name such as "dshN天安门"; empty when the code is not 4 digits of 0-9A-Za-z
/// or the minutes exceed 59.
std::optional<Place> decodePlace(std::string_view codeAndName);

/// The place of that name in that province, if any.
std::optional<Place> findPlace(std::string_view province, std::string_view place);

} // namespace bramblet::calendar
