#pragma once
// The one place that reads the wall clock, so tests and screenshots can fix "now".

#include <chrono>
#include <memory>

namespace bramblet {

/// A local civil date and time (proleptic Gregorian), second resolution.
struct LocalDateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4; ///< 0 = Sunday
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
};

/// The clock every reader uses. Starts as the system's local time, shifted by
/// BRAMBLET_NOW ("YYYY-MM-DDTHH:MM:SS") when that is set, so the clock still ticks
/// but from a fixed starting instant.
const Clock& clock();

/// Replaces the clock (tests); pass nullptr to return to the system clock.
void setClock(std::shared_ptr<const Clock> replacement);

/// A clock that always answers the same instant (tests).
class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime at) : m_at(at) {}
    LocalDateTime now() const override { return m_at; }
    void set(LocalDateTime at) { m_at = at; }

private:
    LocalDateTime m_at;
};

} // namespace bramblet
