// Release signing for the update server: makes the release key pair and writes the
// detached signature "<file>.sig" that the update window checks before using a file.
//
//   bramblet-update-sign keygen SECRET-KEY-FILE   prints the public key (base64) to build in
//   bramblet-update-sign sign SECRET-KEY-FILE FILE...
//
// The secret key file is written owner-only; keep it away from the update server.

#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Encodes as standard padded base64; the length macro counts a trailing NUL, which the resize
// trims, so a 32-byte key is given 45 bytes and comes back as 44 characters.
std::string base64(const unsigned char* bytes, size_t size) {
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.find('\0'));
    return out;
}

// Reads the whole file as raw bytes; an empty file still succeeds with an empty string.
bool readFile(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

int keygen(const char* secretPath) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    // O_EXCL makes keygen fail rather than overwrite an existing key file, and 0600 keeps it
    // owner-only.
    const int fd = ::open(secretPath, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        std::perror(secretPath);
        return 1;
    }
    // A short write counts as failure; the key is wiped before the check so neither path leaves it
    // in memory.
    const bool written = ::write(fd, sk, sizeof sk) == static_cast<ssize_t>(sizeof sk);
    sodium_memzero(sk, sizeof sk);
    if (::close(fd) != 0 || !written) {
        std::fprintf(stderr, "%s: could not be written\n", secretPath);
        return 1;
    }
    // The public key is printed only after the secret key has been fully stored and closed.
    std::printf("%s\n", base64(pk, sizeof pk).c_str());
    return 0;
}

int sign(const char* secretPath, int count, char** files) {
    std::string sk;
    // Any file of the wrong length is rejected before it is used as a key.
    if (!readFile(secretPath, sk) || sk.size() != crypto_sign_SECRETKEYBYTES) {
        std::fprintf(stderr, "%s: not a secret key file\n", secretPath);
        return 1;
    }
    // Files are signed in order and the run stops at the first failure, leaving earlier signatures
    // in place.
    for (int i = 0; i < count; ++i) {
        std::string message;
        if (!readFile(files[i], message)) {
            std::perror(files[i]);
            return 1;
        }
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                             reinterpret_cast<const unsigned char*>(sk.data()));
        // An existing signature for the file is replaced.
        std::ofstream out(std::string(files[i]) + ".sig", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(sig), sizeof sig);
        if (!out.flush()) {
            std::fprintf(stderr, "%s.sig: could not be written\n", files[i]);
            return 1;
        }
    }
    sodium_memzero(sk.data(), sk.size());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // No other libsodium call may run before this succeeds.
    if (sodium_init() < 0)
        return 1;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "keygen" && argc == 3)
        return keygen(argv[2]);
    // For example, "sign key a b" gives argc 5, so two files are signed.
    if (command == "sign" && argc >= 4)
        return sign(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "usage: %s keygen SECRET-KEY-FILE | sign SECRET-KEY-FILE FILE...\n", argv[0]);
    return 2;
}
