// Provinces and places of the location table.
#include "calendar/Locations.h"

#include "calendar/tables/LocationTable.h"

namespace bramblet::calendar {

namespace {

constexpr std::string_view kCodeDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kFirstLongitude = 73; // the code stores longitude degrees - 73
constexpr std::size_t kCodeLength = 4;

std::vector<Province> parseTable() {
    std::vector<Province> result;
    std::string_view rest = tables::kLocationTableText;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string_view entry = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        Province province;
        std::size_t blank = entry.find(' ');
        province.name = entry.substr(0, blank);
        while (blank != std::string_view::npos) {
            entry.remove_prefix(blank + 1);
            blank = entry.find(' ');
            if (const auto place = decodePlace(entry.substr(0, blank))) {
                province.places.push_back(*place);
            }
        }
        result.push_back(std::move(province));
    }
    return result;
}

} // namespace

const std::vector<Province>& provinces() {
    static const std::vector<Province> table = parseTable();
    return table;
}

std::optional<Place> decodePlace(std::string_view codeAndName) {
    if (codeAndName.size() <= kCodeLength) {
        return std::nullopt;
    }
    int digits[kCodeLength];
    for (std::size_t i = 0; i < kCodeLength; ++i) {
        const std::size_t v = kCodeDigits.find(codeAndName[i]);
        if (v == std::string_view::npos) {
            return std::nullopt;
        }
        digits[i] = static_cast<int>(v);
    }
    if (digits[1] > 59 || digits[3] > 59) {
        return std::nullopt;
    }
    return Place{codeAndName.substr(kCodeLength), digits[0], digits[1], digits[2] + kFirstLongitude,
                 digits[3]};
}

std::optional<Place> findPlace(std::string_view province, std::string_view place) {
    for (const auto& p : provinces()) {
        if (p.name != province) {
            continue;
        }
        for (const auto& candidate : p.places) {
            if (candidate.name == place) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

} // namespace bramblet::calendar
