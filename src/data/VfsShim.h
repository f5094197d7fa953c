#pragma once
// A file layer ("VFS") stacked on the one below it: every call passes through, except reads,
// writes and syncs, which go to hooks when they are given. The scrambled header is one such layer
// (ScrambleVfs.cpp); tests stack their fault and slow-write layer the same way, under it.

#include <sqlite3.h>

namespace bramblet {

struct VfsShimHooks {
    /// Each hook gets the layer below's file and whether it is a main database file, and does
    /// the call itself (or refuses it); a missing hook passes the call through.
    int (*read)(sqlite3_file* below, bool mainDb, void* buffer, int amount, sqlite3_int64 offset) = nullptr;
    int (*write)(sqlite3_file* below, bool mainDb, const void* buffer, int amount,
                 sqlite3_int64 offset) = nullptr;
    int (*sync)(sqlite3_file* below, int flags) = nullptr;
};

/// Registers a layer named `name` over the default layer of this moment, with `hooks`. With
/// `makeDefault` it becomes the default layer itself (a layer registered later then stacks on
/// it). Registering a name twice keeps the first. The layer lives until the process ends.
sqlite3_vfs* installVfsShim(const char* name, VfsShimHooks hooks, bool makeDefault);

} // namespace bramblet
