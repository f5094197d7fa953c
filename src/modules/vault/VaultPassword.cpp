/*
 * Reads the vault verifier from 辅助 and counts wrong passwords in VaultGate. It also re-writes
 * every stored password when the vault password is set, changed or removed. changeVaultPassword
 * first opens every 密码 with the current key. It derives the new key only after all of them have
 * opened. It then writes the fields and the verifier row and commits, all in one transaction. Each
 * early return keeps the default WriteFailed unless a status was set.
 */
#include "modules/vault/VaultPassword.h"

#include <sodium.h>

#include <vector>

namespace bramblet {

// Takes the lowest-ID row carrying the marker, so any further row with the same marker is ignored.
std::optional<std::string> storedVaultVerifier(Database& db) {
    RecordSet rs =
        db.query("select ggg from 辅助 where aaa=? order by ID", {std::string(kVaultVerifierMarker)});
    rs.moveFirst();
    if (rs.atEnd())
        return std::nullopt;
    return rs.readField("ggg").text();
}

VaultGate::Attempt VaultGate::tryUnlock(Database& db, std::string_view password, TimePoint now) {
    Attempt attempt;
    // While locked, an attempt before m_lockedUntil returns LockedOut with the seconds left
    // rounded up (1.2 s left gives 2). The first attempt after the lock starts a fresh count of
    // five.
    if (m_failures >= kAttempts) {
        if (now < m_lockedUntil) {
            attempt.status = VaultUnlockStatus::LockedOut;
            attempt.attemptsLeft = 0;
            attempt.wait = std::chrono::ceil<std::chrono::seconds>(m_lockedUntil - now);
            return attempt;
        }
        m_failures = 0;
    }
    const auto verifier = storedVaultVerifier(db);
    // No verifier: the attempt stays Failed, and the count is untouched.
    if (!verifier)
        return attempt;
    VaultUnlockResult result = unlockVaultKey(*verifier, password);
    attempt.status = result.status;
    if (result.status == VaultUnlockStatus::Unlocked) {
        m_failures = 0;
        attempt.key = std::move(result.key);
    } else if (result.status == VaultUnlockStatus::WrongPassword) {
        ++m_failures;
        attempt.attemptsLeft = kAttempts - m_failures;
        if (m_failures >= kAttempts) {
            m_lockedUntil = now + kLockout;
            attempt.wait = kLockout;
        }
    }
    return attempt;
}

VaultPasswordChange changeVaultPassword(Database& db, const VaultKey* current, std::string_view newPassword,
                                        VaultKdfCost cost) {
    using Status = VaultPasswordChange::Status;
    VaultPasswordChange change;
    // With a vault password set, the sealed fields cannot be read without the current key.
    if (hasVaultPassword(db) && !current) {
        change.status = Status::NotUnlocked;
        return change;
    }

    // Every record's password in clear first: nothing is written unless all of them open.
    struct Row {
        std::int64_t id;
        std::string plain;
    };
    std::vector<Row> rows;
    // Wipes every clear-text password on each return, early or not.
    struct Wipe {
        std::vector<Row>& rows;
        ~Wipe() {
            for (Row& row : rows)
                sodium_memzero(row.plain.data(), row.plain.size());
        }
    } wipe{rows};
    RecordSet rs = db.query("select ID,密码 from 密码箱 where 类别='1' order by ID");
    if (!rs.isOpen())
        return change;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        const std::int64_t id = rs.readField("ID").toInt();
        auto plain = readPasswordField(rs.readField("密码").text(), current);
        if (!plain) {
            change.status = Status::UnreadableRecord;
            change.recordId = id;
            return change;
        }
        rows.push_back({id, std::move(*plain)});
    }

    std::optional<NewVaultKey> next;
    // An empty new password removes the vault password. nextKey stays null, and writePasswordField
    // then writes the older form.
    if (!newPassword.empty()) {
        next = createVaultKey(newPassword, cost);
        if (!next) {
            change.status = Status::KeyFailed;
            return change;
        }
    }
    const VaultKey* nextKey = next ? &next->key : nullptr;

    // Every return before commit leaves the transaction uncommitted with status WriteFailed, so no
    // partial re-write is committed.
    Transaction tx(db);
    if (!tx.active())
        return change;
    for (const Row& row : rows) {
        if (!db.execute("update 密码箱 set 密码=? where ID=" + std::to_string(row.id),
                        {writePasswordField(row.plain, nextKey)}))
            return change;
    }
    // The old verifier row is always deleted. A new one is inserted only when a new key exists,
    // which leaves no row once the password is removed.
    if (!db.execute("delete from 辅助 where aaa=?", {std::string(kVaultVerifierMarker)}))
        return change;
    if (next && !db.execute("insert into 辅助(aaa,ggg) values (?,?)",
                            {std::string(kVaultVerifierMarker), next->verifier}))
        return change;
    if (!tx.commit())
        return change;

    change.status = Status::Done;
    change.records = static_cast<int>(rows.size());
    if (next)
        change.key = std::move(next->key);
    return change;
}

} // namespace bramblet
