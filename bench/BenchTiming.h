#pragma once
// The median of several timed runs, as wall time and as this process's CPU time (the
// machine is shared, so the CPU time says more about our own work when others are busy).

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace bramblet::bench {

struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

/// Runs `prepare` (untimed) and `measured` (timed) `runs` times.
inline Timing medianTiming(int runs, const std::function<void()>& prepare,
                           const std::function<void()>& measured) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        measured();
        cpu.push_back(1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

} // namespace bramblet::bench
