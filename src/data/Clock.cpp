#include "data/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace bramblet {
namespace {

LocalDateTime fromTm(const std::tm& t) {
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday};
}

class SystemClock : public Clock {
public:
    SystemClock() {
        // A fixed start instant for screenshots and demonstrations.
        const char* fixed = std::getenv("BRAMBLET_NOW");
        std::tm t{};
        if (fixed && std::sscanf(fixed, "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                                 &t.tm_min, &t.tm_sec) == 6) {
            t.tm_year -= 1900;
            t.tm_mon -= 1;
            t.tm_isdst = -1;
            const std::time_t wanted = std::mktime(&t);
            if (wanted != static_cast<std::time_t>(-1))
                m_offset = wanted - std::time(nullptr);
        }
    }
    LocalDateTime now() const override {
        const std::time_t at = std::time(nullptr) + m_offset;
        std::tm t{};
        localtime_r(&at, &t);
        return fromTm(t);
    }

private:
    std::time_t m_offset = 0;
};

std::mutex g_mutex;
std::shared_ptr<const Clock> g_clock;

} // namespace

const Clock& clock() {
    std::lock_guard lock(g_mutex);
    if (!g_clock)
        g_clock = std::make_shared<SystemClock>();
    return *g_clock;
}

void setClock(std::shared_ptr<const Clock> replacement) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(replacement);
}

} // namespace bramblet
