#pragma once
// A 小年 setting that counts how often the calendar reads it.

#include <string>

#include "calendar/Festivals.h"

namespace bramblet::calendar {

class CountingSettingsReader : public FestivalSettingsReader {
public:
    explicit CountingSettingsReader(std::string value) : m_value(std::move(value)) {}
    std::string smallNewYear() override {
        ++reads;
        return m_value;
    }
    int reads = 0;

private:
    std::string m_value;
};

} // namespace bramblet::calendar
