#include "data/ScrambleVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace bramblet {
namespace {

// The key stream for the header, computed once per key.
std::array<std::uint8_t, kScrambledHeaderBytes> g_stream{};
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs{};

struct FaultState {
    bool armed = false;
    vfsfault::Op op = vfsfault::Op::Write;
    int countdown = 0;
    bool persistent = false;
    int injected = 0;
    int writeDelayMicros = 0;
};
FaultState g_fault;

bool faultHits(vfsfault::Op op) {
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

// The file object: our methods first, the default layer's file right after it.
struct ScrambleFile {
    sqlite3_file base;
    bool mainDb;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ScrambleFile* self(sqlite3_file* f) {
    return reinterpret_cast<ScrambleFile*>(f);
}

// XORs the part of [offset, offset + amount) that lies inside the header.
void xorHeader(std::uint8_t* buffer, sqlite3_int64 offset, sqlite3_int64 amount) {
    const sqlite3_int64 end = std::min<sqlite3_int64>(offset + amount, kScrambledHeaderBytes);
    for (sqlite3_int64 at = offset; at < end; ++at)
        buffer[at - offset] ^= g_stream[static_cast<size_t>(at)];
}

int xClose(sqlite3_file* f) {
    return self(f)->real()->pMethods->xClose(self(f)->real());
}

int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = self(f)->real();
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    if (!self(f)->mainDb || offset >= static_cast<sqlite3_int64>(kScrambledHeaderBytes))
        return rc;
    if (rc == SQLITE_OK) {
        xorHeader(static_cast<std::uint8_t*>(buffer), offset, amount);
    } else if (rc == SQLITE_IOERR_SHORT_READ) {
        // Only the bytes that really came from the file carry the scramble; the rest
        // is SQLite's zero fill and must stay zero.
        sqlite3_int64 size = 0;
        if (real->pMethods->xFileSize(real, &size) == SQLITE_OK && size > offset)
            xorHeader(static_cast<std::uint8_t*>(buffer), offset,
                      std::min<sqlite3_int64>(amount, size - offset));
    }
    return rc;
}

int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (g_fault.writeDelayMicros > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(g_fault.writeDelayMicros));
    if (faultHits(vfsfault::Op::Write))
        return SQLITE_IOERR_WRITE;
    sqlite3_file* real = self(f)->real();
    if (!self(f)->mainDb || offset >= static_cast<sqlite3_int64>(kScrambledHeaderBytes))
        return real->pMethods->xWrite(real, buffer, amount, offset);
    std::string copy(static_cast<const char*>(buffer), static_cast<size_t>(amount));
    xorHeader(reinterpret_cast<std::uint8_t*>(copy.data()), offset, amount);
    return real->pMethods->xWrite(real, copy.data(), amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return self(f)->real()->pMethods->xTruncate(self(f)->real(), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (faultHits(vfsfault::Op::Sync))
        return SQLITE_IOERR_FSYNC;
    return self(f)->real()->pMethods->xSync(self(f)->real(), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return self(f)->real()->pMethods->xFileSize(self(f)->real(), size);
}
int xLock(sqlite3_file* f, int level) {
    return self(f)->real()->pMethods->xLock(self(f)->real(), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return self(f)->real()->pMethods->xUnlock(self(f)->real(), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return self(f)->real()->pMethods->xCheckReservedLock(self(f)->real(), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return self(f)->real()->pMethods->xFileControl(self(f)->real(), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return self(f)->real()->pMethods->xSectorSize(self(f)->real());
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return self(f)->real()->pMethods->xDeviceCharacteristics(self(f)->real());
}
int xShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    return self(f)->real()->pMethods->xShmMap(self(f)->real(), page, pageSize, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return self(f)->real()->pMethods->xShmLock(self(f)->real(), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    self(f)->real()->pMethods->xShmBarrier(self(f)->real());
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return self(f)->real()->pMethods->xShmUnmap(self(f)->real(), deleteFlag);
}

// Version 2: keeps the shared-memory calls for WAL and has no xFetch, so memory-mapped
// reads can never bypass xRead and see the scrambled header.
const sqlite3_io_methods g_methods = {2,
                                      xClose,
                                      xRead,
                                      xWrite,
                                      xTruncate,
                                      xSync,
                                      xFileSize,
                                      xLock,
                                      xUnlock,
                                      xCheckReservedLock,
                                      xFileControl,
                                      xSectorSize,
                                      xDeviceCharacteristics,
                                      xShmMap,
                                      xShmLock,
                                      xShmBarrier,
                                      xShmUnmap,
                                      nullptr,
                                      nullptr};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ScrambleFile* file = self(f);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_base->xOpen(g_base, name, file->real(), flags, outFlags);
    // Our methods only when the real file opened: SQLite calls xClose on any non-null
    // pMethods, and a failed real open must not be closed twice.
    file->base.pMethods = file->real()->pMethods ? &g_methods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_base->xDelete(g_base, name, syncDir);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_base->xAccess(g_base, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_base->xFullPathname(g_base, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return g_base->xDlOpen(g_base, name);
}
void xDlError(sqlite3_vfs*, int n, char* out) {
    g_base->xDlError(g_base, n, out);
}
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_base->xDlSym(g_base, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) {
    g_base->xDlClose(g_base, handle);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return g_base->xRandomness(g_base, n, out);
}
int xSleep(sqlite3_vfs*, int micros) {
    return g_base->xSleep(g_base, micros);
}
int xCurrentTime(sqlite3_vfs*, double* out) {
    return g_base->xCurrentTime(g_base, out);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_base->xGetLastError(g_base, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_base->xCurrentTimeInt64(g_base, out);
}

bool transformFileHeader(const std::string& path, std::string_view keyBytes, bool wantPlain) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    std::string header(kScrambledHeaderBytes, '\0');
    file.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<size_t>(file.gcount()));
    file.clear();
    const bool plain = header.size() >= kSqliteSignature.size() &&
                       std::string_view(header).substr(0, kSqliteSignature.size()) == kSqliteSignature;
    if (plain != wantPlain) {
        // scrambleHeader acts on plain files, unscrambleHeader on the others.
        const std::string changed = rc4Transform(header, keyBytes);
        file.seekp(0);
        file.write(changed.data(), static_cast<std::streamsize>(changed.size()));
        file.flush();
    }
    return static_cast<bool>(file);
}

} // namespace

std::string rc4Transform(std::string_view bytes, std::string_view key) {
    std::string out(bytes);
    if (key.empty() || out.empty())
        return out;
    std::array<std::uint8_t, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<std::uint8_t>(key[static_cast<size_t>(i) % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    int i = 0;
    int j = 0;
    for (char& c : out) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

void installScrambleVfs(std::string_view keyBytes) {
    const std::string stream = rc4Transform(std::string(kScrambledHeaderBytes, '\0'), keyBytes);
    std::memcpy(g_stream.data(), stream.data(), kScrambledHeaderBytes);
    if (g_base)
        return;
    g_base = sqlite3_vfs_find(nullptr);
    g_vfs.iVersion = std::min(g_base->iVersion, 3);
    g_vfs.szOsFile = static_cast<int>(sizeof(ScrambleFile)) + g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = kScrambleVfsName;
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&g_vfs, 0);
    if (const char* delay = std::getenv("BRAMBLET_TEST_IO_DELAY_US"))
        g_fault.writeDelayMicros = std::atoi(delay);
}

bool hasSqliteSignature(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string head(kSqliteSignature.size(), '\0');
    if (!file.read(head.data(), static_cast<std::streamsize>(head.size())))
        return false;
    return head == kSqliteSignature;
}

bool scrambleHeader(const std::string& path, std::string_view keyBytes) {
    return transformFileHeader(path, keyBytes, false);
}

bool unscrambleHeader(const std::string& path, std::string_view keyBytes) {
    return transformFileHeader(path, keyBytes, true);
}

namespace vfsfault {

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

} // namespace vfsfault

} // namespace bramblet
