#pragma once
// The data file's scrambled header. A file layer ("VFS", VfsShim.h) wraps SQLite's default one and
// XORs bytes 0..159 of every main database file it opens with the RC4 key stream of the
// header key, on every read and write. The data file therefore never begins with SQLite's
// signature on disk, neither at rest nor while open, and neither do backups or compacted
// copies made through a connection that uses it. Journal and temporary files pass through.
//
// The whole-file helpers (scrambleHeader, unscrambleHeader) act on closed files, for
// files that come from or go to other tools.

#include <cstddef>
#include <string>
#include <string_view>

namespace bramblet {

inline constexpr const char* kScrambleVfsName = "bramblet-scramble";
inline constexpr std::size_t kScrambledHeaderBytes = 160;
/// The first 16 bytes of every plain SQLite 3 file.
inline constexpr std::string_view kSqliteSignature{"SQLite format 3\0", 16};

/// RC4: key scheduling with the key bytes repeated over 256 positions, then the output
/// generator from its start, XORed over `bytes`. The same call scrambles and unscrambles;
/// an empty input gives an empty result. An empty key leaves the bytes unchanged.
std::string rc4Transform(std::string_view bytes, std::string_view key);

/// Registers the file layer under kScrambleVfsName (once) and keys it with `keyBytes`.
/// Database::open calls it with the key in force; calling it again re-keys.
void installScrambleVfs(std::string_view keyBytes);

/// True when the file's first 16 bytes are SQLite's signature (a plain file).
bool hasSqliteSignature(const std::string& path);

/// Scrambles the first 160 bytes in place if the file is plain; otherwise leaves it.
/// False only when the file could not be read or written.
bool scrambleHeader(const std::string& path, std::string_view keyBytes);
/// Unscrambles the first 160 bytes in place if the file is not plain; otherwise leaves it.
bool unscrambleHeader(const std::string& path, std::string_view keyBytes);

} // namespace bramblet
