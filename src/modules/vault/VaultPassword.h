#pragma once
// The optional vault password of the password box. Its verifier lives in one row of the
// spare table 辅助 (aaa = "密码箱口令", ggg = the verifier text), so no column of the stored
// format changes its meaning and backups carry it along. Without that row the password
// box works as before: every password in the older form.
//
// Setting, changing or removing the password re-writes every password field of 密码箱 in
// one transaction, so a failure leaves every record readable with the old password.

#include "data/Database.h"
#include "modules/vault/VaultCipher.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bramblet {

/// The marker in 辅助.aaa of the verifier's row.
inline constexpr const char* kVaultVerifierMarker = "密码箱口令";

/// The stored verifier, or empty when no vault password is set.
std::optional<std::string> storedVaultVerifier(Database& db);
inline bool hasVaultPassword(Database& db) {
    return storedVaultVerifier(db).has_value();
}

/// Counts wrong vault passwords: after five in a row the gate refuses every attempt for
/// five minutes, without deriving a key. One gate lives as long as the program.
class VaultGate {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr int kAttempts = 5;
    static constexpr std::chrono::seconds kLockout{300};

    struct Attempt {
        VaultUnlockStatus status = VaultUnlockStatus::Failed;
        std::optional<VaultKey> key;  ///< when unlocked
        int attemptsLeft = kAttempts; ///< after a wrong password
        std::chrono::seconds wait{0}; ///< locked out (also by this attempt): how long still
    };
    /// Tries a password against the stored verifier (no verifier: Failed).
    Attempt tryUnlock(Database& db, std::string_view password, TimePoint now);
    /// Forgets the count (tests).
    void reset() {
        m_failures = 0;
        m_lockedUntil = {};
    }

private:
    int m_failures = 0;
    TimePoint m_lockedUntil{};
};

struct VaultPasswordChange {
    enum class Status {
        Done,
        NotUnlocked,      ///< a vault password is set and no key was given
        UnreadableRecord, ///< a password field does not open with the given key
        KeyFailed,        ///< the new key could not be derived
        WriteFailed,      ///< a statement failed; the transaction was rolled back
    };
    Status status = Status::WriteFailed;
    std::optional<VaultKey> key; ///< the key now in force (none once removed)
    std::int64_t recordId = 0;   ///< the unreadable record
    int records = 0;             ///< password fields re-written
};

/// Sets (no password yet), changes (`current` unlocked) or removes (`newPassword` empty)
/// the vault password and re-writes every record's 密码 in one transaction.
VaultPasswordChange changeVaultPassword(Database& db, const VaultKey* current, std::string_view newPassword,
                                        VaultKdfCost cost = {});

} // namespace bramblet
