#pragma once
// The two stored forms of a password-box password (密码箱.密码):
//  - the older form: RC4 with the password-field key, decimal values each followed by "?"
//    (encipherPasswordField). Anyone with the program can read it; it is kept for files
//    that have no vault password.
//  - the sealed form, used once the user sets a vault password: "BV1$" + base64 of a
//    24-byte nonce and the XChaCha20-Poly1305 ciphertext of the UTF-8 text. The key comes
//    from the vault password through Argon2id; the salt and the cost live in the verifier.
// The two never look alike: the older form holds only digits and "?".
//
// Keys are zeroed when dropped. Nothing here logs or writes a file.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bramblet {

/// The start of every sealed password field.
inline constexpr std::string_view kSealedFieldPrefix = "BV1$";
/// The start of a stored verifier.
inline constexpr std::string_view kVaultVerifierPrefix = "BVK1$";

/// The cost of the key derivation (Argon2id), stored in the verifier so a later change of
/// the default does not lock out older vaults.
struct VaultKdfCost {
    unsigned long long opsLimit = 3;
    std::size_t memLimit = std::size_t{64} << 20; ///< bytes
};

/// A key derived from a vault password. Move-only; the bytes are wiped on destruction.
class VaultKey {
public:
    static constexpr std::size_t kBytes = 32;

    VaultKey(VaultKey&& other) noexcept;
    VaultKey& operator=(VaultKey&& other) noexcept;
    VaultKey(const VaultKey&) = delete;
    VaultKey& operator=(const VaultKey&) = delete;
    ~VaultKey();

    /// The sealed form of a text (a fresh random nonce each time).
    std::string seal(std::string_view plainUtf8) const;
    /// The text of a sealed form; empty when it is not sealed, damaged, or sealed with
    /// another key.
    std::optional<std::string> open(std::string_view sealed) const;

private:
    friend struct VaultKeyAccess;
    VaultKey() = default;
    std::array<unsigned char, kBytes> m_bytes{};
};

/// A new vault password: its key and the verifier text to store.
struct NewVaultKey {
    VaultKey key;
    std::string verifier;
};
/// Derives a key from a new password with a fresh salt. Empty when the password is empty
/// or the derivation fails (out of memory).
std::optional<NewVaultKey> createVaultKey(std::string_view password, VaultKdfCost cost = {});

enum class VaultUnlockStatus {
    Unlocked,
    WrongPassword,
    DamagedVerifier, ///< the stored verifier cannot be read (or asks for an absurd cost)
    Failed,          ///< the derivation failed (out of memory)
    LockedOut,       ///< too many wrong passwords in a row: not tried (VaultGate)
};
struct VaultUnlockResult {
    VaultUnlockStatus status = VaultUnlockStatus::Failed;
    std::optional<VaultKey> key;
};
/// Derives the key of `password` with the verifier's salt and cost and checks it.
VaultUnlockResult unlockVaultKey(std::string_view verifier, std::string_view password);

/// Whether a stored password field is in the sealed form.
bool isSealedPasswordField(std::string_view stored);
/// A password as stored: sealed with `key` when there is one, else the older form.
std::string writePasswordField(std::string_view plainUtf8, const VaultKey* key);
/// A stored password as text. The older form always reads (with the password-field key);
/// a sealed one needs the right key: without it, or when damaged, the result is empty.
/// An empty field reads as the empty text.
std::optional<std::string> readPasswordField(std::string_view stored, const VaultKey* key);

} // namespace bramblet
