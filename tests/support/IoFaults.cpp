#include "support/IoFaults.h"

#include "data/VfsShim.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace bramblet::iofaults {
namespace {

struct FaultState {
    bool armed = false;
    Op op = Op::Write;
    int countdown = 0;
    bool persistent = false;
    int injected = 0;
    int writeDelayMicros = 0;
};
FaultState g_fault;

bool faultHits(Op op) {
    if (!g_fault.armed || g_fault.op != op)
        return false;
    if (g_fault.countdown > 1) {
        --g_fault.countdown;
        return false;
    }
    // countdown reached: this call fails; later ones only when persistent.
    if (g_fault.countdown == 1 || g_fault.persistent) {
        g_fault.countdown = 0;
        ++g_fault.injected;
        return true;
    }
    return false;
}

int write(sqlite3_file* below, bool, const void* buffer, int amount, sqlite3_int64 offset) {
    if (g_fault.writeDelayMicros > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(g_fault.writeDelayMicros));
    if (faultHits(Op::Write))
        return SQLITE_IOERR_WRITE;
    return below->pMethods->xWrite(below, buffer, amount, offset);
}

int sync(sqlite3_file* below, int flags) {
    if (faultHits(Op::Sync))
        return SQLITE_IOERR_FSYNC;
    return below->pMethods->xSync(below, flags);
}

// Linked into a test, the layer is in place before main.
[[maybe_unused]] const bool g_installed = (install(), true);

} // namespace

void install() {
    static bool done = false;
    if (done)
        return;
    done = true;
    VfsShimHooks hooks;
    hooks.write = write;
    hooks.sync = sync;
    installVfsShim("bramblet-test-faults", hooks, true);
    if (const char* delay = std::getenv("BRAMBLET_TEST_IO_DELAY_US"))
        g_fault.writeDelayMicros = std::atoi(delay);
}

void arm(Op op, int nth, bool persistent) {
    g_fault.armed = true;
    g_fault.op = op;
    g_fault.countdown = std::max(nth, 1);
    g_fault.persistent = persistent;
    g_fault.injected = 0;
}

void disarm() {
    g_fault.armed = false;
    g_fault.countdown = 0;
}

int injected() {
    return g_fault.injected;
}

void setWriteDelayMicros(int micros) {
    g_fault.writeDelayMicros = micros;
}

} // namespace bramblet::iofaults
