/*
 * Stacks a pass-through SQLite VFS over whichever VFS is the default at install time.
 * installVfsShim allocates a Shim that holds the registered sqlite3_vfs record, the lower VFS and
 * the hooks, and points pAppData at it, so every VFS-level function reaches the lower layer
 * through shimOf and belowOf. xOpen puts a ShimFile header in front of the lower layer's file
 * inside the one block SQLite allocates, records whether the file is a main database, and installs
 * g_methods. Each file method then forwards to the lower file, except read, write and sync, which
 * go to their hook when it is set.
 */
#include "data/VfsShim.h"

#include <algorithm>
#include <memory>

namespace bramblet {
namespace {

// Never freed once registered: SQLite keeps using `vfs` by address, and its pAppData points back
// at this Shim.
struct Shim {
    sqlite3_vfs vfs{};
    sqlite3_vfs* below = nullptr;
    VfsShimHooks hooks;
};

// The file object: our methods first, the layer below's file right after it.
struct ShimFile {
    // Must stay the first member, so that the sqlite3_file pointer SQLite hands back can be cast
    // to ShimFile and back.
    sqlite3_file base;
    const Shim* shim;
    bool mainDb;
    // The lower layer's file starts right after this header; szOsFile reserves room for both, so
    // this address lies inside SQLite's allocation.
    sqlite3_file* below() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* self(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f);
}
sqlite3_file* below(sqlite3_file* f) {
    return self(f)->below();
}
const Shim* shimOf(sqlite3_vfs* vfs) {
    return static_cast<const Shim*>(vfs->pAppData);
}
sqlite3_vfs* belowOf(sqlite3_vfs* vfs) {
    return shimOf(vfs)->below;
}

// Only forwards: the ShimFile header lives in SQLite's block and needs no cleanup of its own.
int xClose(sqlite3_file* f) {
    return below(f)->pMethods->xClose(below(f));
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    // A set hook replaces the lower call entirely, so it must do the read itself; mainDb lets it
    // treat the main database apart from journals, WAL and temporary files.
    if (const auto hook = self(f)->shim->hooks.read)
        return hook(below(f), self(f)->mainDb, buffer, amount, offset);
    return below(f)->pMethods->xRead(below(f), buffer, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (const auto hook = self(f)->shim->hooks.write)
        return hook(below(f), self(f)->mainDb, buffer, amount, offset);
    return below(f)->pMethods->xWrite(below(f), buffer, amount, offset);
}
int xSync(sqlite3_file* f, int flags) {
    if (const auto hook = self(f)->shim->hooks.sync)
        return hook(below(f), flags);
    return below(f)->pMethods->xSync(below(f), flags);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return below(f)->pMethods->xTruncate(below(f), size);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return below(f)->pMethods->xFileSize(below(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return below(f)->pMethods->xLock(below(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return below(f)->pMethods->xUnlock(below(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return below(f)->pMethods->xCheckReservedLock(below(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return below(f)->pMethods->xFileControl(below(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return below(f)->pMethods->xSectorSize(below(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return below(f)->pMethods->xDeviceCharacteristics(below(f));
}
int xShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    return below(f)->pMethods->xShmMap(below(f), page, pageSize, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return below(f)->pMethods->xShmLock(below(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    below(f)->pMethods->xShmBarrier(below(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return below(f)->pMethods->xShmUnmap(below(f), deleteFlag);
}

// Version 2: keeps the shared-memory calls for WAL and has no xFetch, so memory-mapped reads can
// never bypass xRead (the scrambled header must always pass through its hook).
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

// SQLite sizes `f` by szOsFile, so the lower file fits behind the header. SQLITE_OPEN_MAIN_DB is
// set only for a main database, so journals and WAL files get mainDb false.
int xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* file = self(f);
    file->shim = shimOf(vfs);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    sqlite3_vfs* lower = belowOf(vfs);
    // The lower open fills in the lower file, including its pMethods, which the next line tests;
    // outFlags passes straight through.
    const int rc = lower->xOpen(lower, name, file->below(), flags, outFlags);
    // Our methods only when the file below opened: SQLite calls xClose on any non-null
    // pMethods, and a failed open must not be closed twice.
    file->base.pMethods = file->below()->pMethods ? &g_methods : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return belowOf(vfs)->xDelete(belowOf(vfs), name, syncDir);
}
int xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return belowOf(vfs)->xAccess(belowOf(vfs), name, flags, out);
}
int xFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return belowOf(vfs)->xFullPathname(belowOf(vfs), name, n, out);
}
void* xDlOpen(sqlite3_vfs* vfs, const char* name) {
    return belowOf(vfs)->xDlOpen(belowOf(vfs), name);
}
void xDlError(sqlite3_vfs* vfs, int n, char* out) {
    belowOf(vfs)->xDlError(belowOf(vfs), n, out);
}
void (*xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return belowOf(vfs)->xDlSym(belowOf(vfs), handle, symbol);
}
void xDlClose(sqlite3_vfs* vfs, void* handle) {
    belowOf(vfs)->xDlClose(belowOf(vfs), handle);
}
int xRandomness(sqlite3_vfs* vfs, int n, char* out) {
    return belowOf(vfs)->xRandomness(belowOf(vfs), n, out);
}
int xSleep(sqlite3_vfs* vfs, int micros) {
    return belowOf(vfs)->xSleep(belowOf(vfs), micros);
}
int xCurrentTime(sqlite3_vfs* vfs, double* out) {
    return belowOf(vfs)->xCurrentTime(belowOf(vfs), out);
}
int xGetLastError(sqlite3_vfs* vfs, int n, char* out) {
    return belowOf(vfs)->xGetLastError(belowOf(vfs), n, out);
}
int xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return belowOf(vfs)->xCurrentTimeInt64(belowOf(vfs), out);
}

} // namespace

// The first registration of a name wins, and the hooks of a later call with that name are ignored.
// The lower layer is whatever is the default right now, so the order of installs decides the
// stacking.
sqlite3_vfs* installVfsShim(const char* name, VfsShimHooks hooks, bool makeDefault) {
    if (sqlite3_vfs* existing = sqlite3_vfs_find(name))
        return existing;
    // A null name asks SQLite for the current default VFS.
    sqlite3_vfs* lower = sqlite3_vfs_find(nullptr);
    // Lives as long as SQLite may use it: to the end of the process.
    auto* shim = new Shim;
    shim->below = lower;
    shim->hooks = hooks;
    sqlite3_vfs& vfs = shim->vfs;
    // Never claims a higher version than the lower layer, so SQLite calls no function the lower
    // record lacks: a version-1 lower layer keeps xCurrentTimeInt64 here unused.
    vfs.iVersion = std::min(lower->iVersion, 3);
    // If ShimFile took 24 bytes and the lower file 100, SQLite would allocate 124 per open file.
    vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + lower->szOsFile;
    vfs.mxPathname = lower->mxPathname;
    // Only the pointer is stored, so `name` must stay valid for the life of the process.
    vfs.zName = name;
    vfs.pAppData = shim;
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // As the default, a later installVfsShim finds this layer through sqlite3_vfs_find(nullptr)
    // and stacks on it.
    sqlite3_vfs_register(&vfs, makeDefault ? 1 : 0);
    return &vfs;
}

} // namespace bramblet
