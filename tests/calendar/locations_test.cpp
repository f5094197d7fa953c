// The built-in places and their codes.
#include "calendar/Locations.h"

#include <gtest/gtest.h>

namespace bramblet::calendar {
namespace {

TEST(Locations, ProvincesInTableOrderWithTiananmenFirst) {
    const auto& all = provinces();
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front().name, "北京市");
    EXPECT_EQ(all.back().name, "港澳台");
    const Place& first = all.front().places.front();
    EXPECT_EQ(first.name, "天安门");
    EXPECT_EQ(first.latitudeDegrees, 39);
    EXPECT_EQ(first.latitudeMinutes, 54);
    EXPECT_EQ(first.longitudeDegrees, 116);
    EXPECT_EQ(first.longitudeMinutes, 23);
    std::size_t places = 0;
    for (const auto& p : all) {
        EXPECT_FALSE(p.places.empty()) << p.name;
        places += p.places.size();
    }
    EXPECT_EQ(places, 3233u);
}

TEST(Locations, DecodeAndFind) {
    const auto place = decodePlace("dshN天安门");
    ASSERT_TRUE(place);
    EXPECT_NEAR(place->latitude(), 39.9, 1e-9);
    EXPECT_NEAR(place->longitude(), 116 + 23 / 60.0, 1e-9);
    EXPECT_FALSE(decodePlace("ds!N某地")); // not a code digit
    EXPECT_FALSE(decodePlace("dyhN某地")); // 59 minutes at most
    EXPECT_FALSE(decodePlace("dshN"));     // no name
    const auto shanghai = findPlace("上海市", "黄浦区");
    ASSERT_TRUE(shanghai);
    EXPECT_EQ(shanghai->latitudeDegrees, 31);
    EXPECT_FALSE(findPlace("上海市", "天安门"));
}

} // namespace
} // namespace bramblet::calendar
