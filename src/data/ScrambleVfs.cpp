#include "data/ScrambleVfs.h"

#include "data/VfsShim.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace bramblet {
namespace {

// The key stream for the header, computed once per key.
std::array<std::uint8_t, kScrambledHeaderBytes> g_stream{};

// XORs the part of [offset, offset + amount) that lies inside the header.
void xorHeader(std::uint8_t* buffer, sqlite3_int64 offset, sqlite3_int64 amount) {
    const sqlite3_int64 end = std::min<sqlite3_int64>(offset + amount, kScrambledHeaderBytes);
    for (sqlite3_int64 at = offset; at < end; ++at)
        buffer[at - offset] ^= g_stream[static_cast<size_t>(at)];
}

int readUnscrambled(sqlite3_file* below, bool mainDb, void* buffer, int amount, sqlite3_int64 offset) {
    const int rc = below->pMethods->xRead(below, buffer, amount, offset);
    if (!mainDb || offset >= static_cast<sqlite3_int64>(kScrambledHeaderBytes))
        return rc;
    if (rc == SQLITE_OK) {
        xorHeader(static_cast<std::uint8_t*>(buffer), offset, amount);
    } else if (rc == SQLITE_IOERR_SHORT_READ) {
        // Only the bytes that really came from the file carry the scramble; the rest
        // is SQLite's zero fill and must stay zero.
        sqlite3_int64 size = 0;
        if (below->pMethods->xFileSize(below, &size) == SQLITE_OK && size > offset)
            xorHeader(static_cast<std::uint8_t*>(buffer), offset,
                      std::min<sqlite3_int64>(amount, size - offset));
    }
    return rc;
}

int writeScrambled(sqlite3_file* below, bool mainDb, const void* buffer, int amount, sqlite3_int64 offset) {
    if (!mainDb || offset >= static_cast<sqlite3_int64>(kScrambledHeaderBytes))
        return below->pMethods->xWrite(below, buffer, amount, offset);
    std::string copy(static_cast<const char*>(buffer), static_cast<size_t>(amount));
    xorHeader(reinterpret_cast<std::uint8_t*>(copy.data()), offset, amount);
    return below->pMethods->xWrite(below, copy.data(), amount, offset);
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
    VfsShimHooks hooks;
    hooks.read = readUnscrambled;
    hooks.write = writeScrambled;
    installVfsShim(kScrambleVfsName, hooks, false);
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

} // namespace bramblet
