/*
 * Derives a vault key from a password with libsodium's Argon2id and keeps a verifier text: the
 * cost, the salt and a fixed check text sealed under the key. unlockVaultKey rebuilds the key from
 * that text and proves the password by opening the check. Password fields are sealed with
 * XChaCha20-Poly1305 under a random nonce, stored as a prefix plus base64, and bound by associated
 * data to their use. readPasswordField and writePasswordField choose between this sealed form and
 * the older PasswordCipher form. VaultKey wipes its bytes on move and destruction.
 */
#include "modules/vault/VaultCipher.h"

#include "data/PasswordCipher.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace bramblet {

// Lets the free functions below fill a key without a public constructor.
struct VaultKeyAccess {
    // Returns a key whose bytes deriveKey then overwrites through bytes before it is used.
    static VaultKey make() { return VaultKey(); }
    static unsigned char* bytes(VaultKey& key) { return key.m_bytes.data(); }
};

namespace {

// Associated data that binds a ciphertext to its use: a field can not pass for the
// verifier's check text, nor the other way round.
constexpr std::string_view kFieldContext = "bramblet vault field v1";
constexpr std::string_view kCheckContext = "bramblet vault check v1";
constexpr std::string_view kCheckText = "bramblet vault";

// XChaCha20-Poly1305 uses a 24-byte nonce and a 16-byte tag, so each sealed value is 40 bytes
// longer than its plaintext.
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr std::size_t kSaltBytes = crypto_pwhash_SALTBYTES;

// A stored cost beyond these is treated as damage: a changed file must not make the
// program allocate gigabytes or spin for minutes.
constexpr unsigned long long kMaxOpsLimit = 64;
// 1 GiB; together with an ops limit of 64 this bounds the work an unlock can be made to do.
constexpr std::size_t kMaxMemLimit = std::size_t{1} << 30;

bool sodiumReady() {
    // sodium_init returns 1 when already initialised, so any non-negative result counts as ready;
    // the static caches the answer after the first call.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a terminating NUL: a 16-byte salt gives 25, trimmed to 24
    // characters.
    out.resize(out.size() - 1); // the terminating zero
    return out;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text) {
    // An upper bound for the decoded size: 24 characters give a 21-byte buffer, of which a padded
    // 16-byte salt uses 16.
    std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // No characters are ignored, and the decoder must consume the whole text, so trailing bytes
    // make the value invalid.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(length);
    return out;
}

// nonce || ciphertext || tag
std::vector<unsigned char> sealBytes(const unsigned char* key, std::string_view plain,
                                     std::string_view context) {
    std::vector<unsigned char> out(kNonceBytes + plain.size() + kTagBytes);
    // A fresh random nonce per call makes sealing the same text twice give different results.
    randombytes_buf(out.data(), kNonceBytes);
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.data() + kNonceBytes, &written, bytesOf(plain),
                                               plain.size(), bytesOf(context), context.size(), nullptr,
                                               out.data(), key);
    out.resize(kNonceBytes + written);
    return out;
}

std::optional<std::string> openBytes(const unsigned char* key, const std::vector<unsigned char>& sealed,
                                     std::string_view context) {
    // Anything shorter than nonce plus tag, 40 bytes, cannot hold a valid tag.
    if (sealed.size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    std::string plain(sealed.size() - kNonceBytes - kTagBytes, '\0');
    unsigned long long length = 0;
    // Fails on a wrong key, a changed byte or a different context string, since the tag covers all
    // of them.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, sealed.data() + kNonceBytes,
            sealed.size() - kNonceBytes, bytesOf(context), context.size(), sealed.data(), key) != 0)
        return std::nullopt;
    plain.resize(length);
    return plain;
}

bool deriveKey(unsigned char* out, std::string_view password, const unsigned char* salt, VaultKdfCost cost) {
    // On failure, for example when the memory limit cannot be allocated, the caller gets false and
    // discards the key.
    return crypto_pwhash(out, VaultKey::kBytes, password.data(), password.size(), salt, cost.opsLimit,
                         cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) == 0;
}

template <typename Number> std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Requires the whole text to be a number: "", "12x" and, for these unsigned types, "-1" are
    // rejected.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

struct Verifier {
    VaultKdfCost cost;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> check;
};

// "BVK1$" ops "$" mem "$" base64(salt) "$" base64(nonce || sealed check text)
std::optional<Verifier> parseVerifier(std::string_view text) {
    if (!text.starts_with(kVaultVerifierPrefix))
        return std::nullopt;
    text.remove_prefix(kVaultVerifierPrefix.size());
    std::vector<std::string_view> parts;
    // Only the first three '$' split the text; the remainder becomes the fourth part, the sealed
    // check.
    while (parts.size() < 3) {
        const std::size_t cut = text.find('$');
        if (cut == std::string_view::npos)
            return std::nullopt;
        parts.push_back(text.substr(0, cut));
        text.remove_prefix(cut + 1);
    }
    parts.push_back(text);
    const auto ops = parseNumber<unsigned long long>(parts[0]);
    const auto mem = parseNumber<std::size_t>(parts[1]);
    auto salt = fromBase64(parts[2]);
    auto check = fromBase64(parts[3]);
    // Any bad part or out-of-range cost makes the verifier count as damaged, before any key
    // derivation is attempted.
    if (!ops || !mem || !salt || !check || salt->size() != kSaltBytes || *ops < crypto_pwhash_OPSLIMIT_MIN ||
        *ops > kMaxOpsLimit || *mem < crypto_pwhash_MEMLIMIT_MIN || *mem > kMaxMemLimit)
        return std::nullopt;
    return Verifier{{*ops, *mem}, std::move(*salt), std::move(*check)};
}

} // namespace

// Only the moved-to object keeps the key bytes; the source is wiped.
VaultKey::VaultKey(VaultKey&& other) noexcept : m_bytes(other.m_bytes) {
    sodium_memzero(other.m_bytes.data(), other.m_bytes.size());
}

VaultKey& VaultKey::operator=(VaultKey&& other) noexcept {
    // Without this guard a self-move would wipe the key it had just copied.
    if (this != &other) {
        m_bytes = other.m_bytes;
        sodium_memzero(other.m_bytes.data(), other.m_bytes.size());
    }
    return *this;
}

VaultKey::~VaultKey() {
    sodium_memzero(m_bytes.data(), m_bytes.size());
}

std::string VaultKey::seal(std::string_view plainUtf8) const {
    // The associated data is kFieldContext, so a field can only be opened as a field.
    return std::string(kSealedFieldPrefix) + toBase64(sealBytes(m_bytes.data(), plainUtf8, kFieldContext));
}

std::optional<std::string> VaultKey::open(std::string_view sealed) const {
    if (!isSealedPasswordField(sealed))
        return std::nullopt;
    // Bad base64 after the prefix gives nullopt, as does a wrong key or a changed value in
    // openBytes.
    const auto bytes = fromBase64(sealed.substr(kSealedFieldPrefix.size()));
    if (!bytes)
        return std::nullopt;
    return openBytes(m_bytes.data(), *bytes, kFieldContext);
}

std::optional<NewVaultKey> createVaultKey(std::string_view password, VaultKdfCost cost) {
    if (password.empty() || !sodiumReady())
        return std::nullopt;
    // A new random salt on each call means the same password gives a different key and verifier
    // each time.
    std::vector<unsigned char> salt(kSaltBytes);
    randombytes_buf(salt.data(), salt.size());
    VaultKey key = VaultKeyAccess::make();
    if (!deriveKey(VaultKeyAccess::bytes(key), password, salt.data(), cost))
        return std::nullopt;
    std::string verifier = std::string(kVaultVerifierPrefix) + std::to_string(cost.opsLimit) + "$" +
                           std::to_string(cost.memLimit) + "$" + toBase64(salt) + "$" +
                           toBase64(sealBytes(VaultKeyAccess::bytes(key), kCheckText, kCheckContext));
    return NewVaultKey{std::move(key), std::move(verifier)};
}

VaultUnlockResult unlockVaultKey(std::string_view verifierText, std::string_view password) {
    // The verifier is parsed before libsodium is checked, so damaged text is reported as such even
    // when initialisation fails.
    const auto verifier = parseVerifier(verifierText);
    if (!verifier)
        return {VaultUnlockStatus::DamagedVerifier, std::nullopt};
    if (!sodiumReady())
        return {VaultUnlockStatus::Failed, std::nullopt};
    VaultKey key = VaultKeyAccess::make();
    if (!deriveKey(VaultKeyAccess::bytes(key), password, verifier->salt.data(), verifier->cost))
        return {VaultUnlockStatus::Failed, std::nullopt};
    const auto check = openBytes(VaultKeyAccess::bytes(key), verifier->check, kCheckContext);
    // A wrong password derives a different key, whose tag check fails, so WrongPassword covers
    // both failure to open and a mismatching text.
    if (!check || *check != kCheckText)
        return {VaultUnlockStatus::WrongPassword, std::nullopt};
    return {VaultUnlockStatus::Unlocked, std::move(key)};
}

bool isSealedPasswordField(std::string_view stored) {
    return stored.starts_with(kSealedFieldPrefix);
}

std::string writePasswordField(std::string_view plainUtf8, const VaultKey* key) {
    if (key)
        return key->seal(plainUtf8);
    return encipherPasswordField(plainUtf8);
}

std::optional<std::string> readPasswordField(std::string_view stored, const VaultKey* key) {
    // An empty field is a readable empty password, not a failure.
    if (stored.empty())
        return std::string();
    // Text without the sealed prefix is read in the older form, whether or not a key is given.
    if (!isSealedPasswordField(stored))
        return decipherPasswordField(stored);
    if (!key)
        return std::nullopt;
    return key->open(stored);
}

} // namespace bramblet
