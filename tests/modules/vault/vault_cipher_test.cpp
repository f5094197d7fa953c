// The two stored forms of a password-box password and the optional vault password: the
// older form against vectors computed apart from the program (make_field_vectors.py), the
// sealed form's round trips and refusals, the verifier, the five-attempt gate, and the
// re-writing of every record when the password is set, changed or removed.

#include "data/PasswordCipher.h"
#include "modules/vault/VaultCipher.h"
#include "modules/vault/VaultPassword.h"
#include "support/DataFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sodium.h>

using namespace bramblet;
using bramblet::test::TempDir;

namespace {

// The cheapest cost Argon2id accepts keeps the tests fast; the stored verifier carries
// its cost, so nothing else depends on it.
constexpr VaultKdfCost kCheap{1, 8192};

// Holds one tab-separated line of the vectors file: label, key, plain text and stored form, the
// last taking the rest of the line.
struct FieldVector {
    std::string label, key, plain, stored;
};

// The path comes from BRAMBLET_SOURCE_DIR, so the vectors are read from the source tree. A missing
// file yields no vectors, which the count check of six catches.
std::vector<FieldVector> fieldVectors() {
    std::ifstream in(BRAMBLET_SOURCE_DIR "/tests/modules/vault/field_cipher_vectors.txt");
    std::vector<FieldVector> out;
    for (std::string line; std::getline(in, line);) {
        FieldVector v;
        std::size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
        v.label = line.substr(0, a);
        v.key = line.substr(a + 1, b - a - 1);
        v.plain = line.substr(b + 1, c - b - 1);
        v.stored = line.substr(c + 1);
        out.push_back(v);
    }
    return out;
}

// Derives a key with the cheap cost; each call draws a new salt, so two keys from the same
// password differ. A failed derivation fails the test through EXPECT_TRUE.
VaultKey cheapKey(const std::string& password) {
    auto made = createVaultKey(password, kCheap);
    EXPECT_TRUE(made);
    return std::move(made->key);
}

TEST(PasswordFieldForms, OlderFormMatchesIndependentVectors) {
    const auto vectors = fieldVectors();
    ASSERT_EQ(vectors.size(), 6u);
    for (const auto& v : vectors) {
        EXPECT_EQ(encipherPasswordField(v.plain, v.key), v.stored) << v.label;
        EXPECT_EQ(decipherPasswordField(v.stored, v.key), v.plain) << v.label;
        // With the default key "brm", writing with no vault key gives the older form. Reading
        // accepts the older form whether or not a vault key is given.
        if (v.key == "brm") { // our default field key: what the password box writes without a vault password
            EXPECT_EQ(writePasswordField(v.plain, nullptr), v.stored) << v.label;
            EXPECT_EQ(readPasswordField(v.stored, nullptr), v.plain) << v.label;
            const VaultKey key = cheapKey("unrelated");
            EXPECT_EQ(readPasswordField(v.stored, &key), v.plain)
                << "older form with a vault key: " << v.label;
        }
    }
    EXPECT_EQ(encipherPasswordField("a", "brm"), "67?"); // one character: one value and "?"
}

TEST(PasswordFieldForms, SealedFormRoundTripsAndRefusesOtherKeys) {
    const VaultKey key = cheapKey("主口令");
    const VaultKey other = cheapKey("主口令"); // same password, another salt: another key
    for (const auto& v : fieldVectors()) {
        if (v.key != "brm")
            continue;
        // Only the default-key vectors are sealed; their plain texts serve as sample inputs.
        const std::string sealed = writePasswordField(v.plain, &key);
        ASSERT_TRUE(isSealedPasswordField(sealed)) << v.label;
        EXPECT_FALSE(isSealedPasswordField(v.stored)) << v.label;
        // The older form is made of digits and '?', as in "67?", so a sealed field must start with
        // another character.
        EXPECT_EQ(sealed.find_first_not_of("0123456789?"), 0u) << "never mistaken for the older form";
        // Layout: prefix, then base64 of a 24-byte nonce, the UTF-8 text and a 16-byte tag.
        std::vector<unsigned char> raw(sealed.size());
        std::size_t length = 0;
        // The first 4 characters are the prefix, and the rest decodes to nonce, text and tag, e.g.
        // 24 + 1 + 16 = 41 bytes for a one-byte text. size() counts UTF-8 bytes, and a buffer as
        // long as the encoded text is large enough because decoding shrinks.
        ASSERT_EQ(sodium_base642bin(raw.data(), raw.size(), sealed.data() + 4, sealed.size() - 4, nullptr,
                                    &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
                  0);
        EXPECT_EQ(length, 24 + v.plain.size() + 16) << v.label;

        EXPECT_EQ(readPasswordField(sealed, &key), v.plain) << v.label;
        EXPECT_NE(writePasswordField(v.plain, &key), sealed) << "a fresh nonce each time";
        EXPECT_EQ(readPasswordField(sealed, nullptr), std::nullopt) << v.label;
        EXPECT_EQ(readPasswordField(sealed, &other), std::nullopt) << v.label;
        std::string tampered = sealed;
        // Index 10 lies inside the encoded nonce, past the 4-character prefix, so swapping A and B
        // there makes authentication fail. Cutting 4 characters off the end damages the tag, and
        // both read as no value.
        tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
        EXPECT_EQ(readPasswordField(tampered, &key), std::nullopt) << v.label;
        EXPECT_EQ(readPasswordField(sealed.substr(0, sealed.size() - 4), &key), std::nullopt) << v.label;
    }
}

TEST(VaultVerifier, RightWrongAndDamaged) {
    auto made = createVaultKey("开门 sesame", kCheap);
    ASSERT_TRUE(made);
    // The verifier carries the prefix, and the password's text does not appear in it.
    EXPECT_TRUE(made->verifier.starts_with(kVaultVerifierPrefix));
    EXPECT_EQ(made->verifier.find("开门"), std::string::npos);

    VaultUnlockResult right = unlockVaultKey(made->verifier, "开门 sesame");
    ASSERT_EQ(right.status, VaultUnlockStatus::Unlocked);
    const std::string sealed = made->key.seal("x");
    EXPECT_EQ(right.key->open(sealed), "x") << "the unlocked key is the created one";
    // The check is case-sensitive and an empty attempt is simply wrong; creating a key from an
    // empty password is refused.
    EXPECT_EQ(unlockVaultKey(made->verifier, "开门 Sesame").status, VaultUnlockStatus::WrongPassword);
    EXPECT_EQ(unlockVaultKey(made->verifier, "").status, VaultUnlockStatus::WrongPassword);
    EXPECT_FALSE(createVaultKey("", kCheap)) << "an empty vault password is no password";

    // The search starts at index 10 to pass the '$' signs of the leading fields. For a verifier
    // starting BVK1$1$8192$, as the damaged forms below mimic, it finds the '$' at index 11 and
    // keeps everything after it.
    const std::string salt = made->verifier.substr(made->verifier.find('$', 10) + 1);
    // Each damaged form must be told apart from a wrong password. The forms are a bare prefix,
    // missing fields, text in the older form, a zero first field, a far too large second field, a
    // field that is not base64 and a field that is not a number.
    for (const std::string& damaged :
         {std::string("BVK1$"), std::string("BVK1$1$8192$"), std::string("123?45?"), "BVK1$0$8192$" + salt,
          "BVK1$1$1099511627776$" + salt, "BVK1$1$8192$!!!!$" + salt, "BVK1$x$8192$" + salt}) {
        EXPECT_EQ(unlockVaultKey(damaged, "开门 sesame").status, VaultUnlockStatus::DamagedVerifier)
            << damaged;
    }
}

class VaultDataTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::openNewDataFile(dir.file("home"), db)) << db.lastError(); }
    // Inserts a record row directly, bypassing the box, with its title and stored password bound
    // as parameters, and returns its new ID.
    std::int64_t addRecord(const std::string& title, const std::string& storedPassword) {
        EXPECT_TRUE(db.execute("insert into 密码箱(路径,类别,标题,密码,图片) values ('9','1',?,?,'3')",
                               {title, storedPassword}));
        return db.lastInsertId();
    }
    std::string stored(std::int64_t id) {
        RecordSet rs = db.query("select 密码 from 密码箱 where ID=" + std::to_string(id));
        rs.moveFirst();
        return rs.readField("密码").text();
    }
    TempDir dir;
    Database db;
};

TEST_F(VaultDataTest, SetChangeAndRemoveRewriteEveryRecord) {
    // A file written before the option existed: older forms, and a group row that has no password.
    ASSERT_TRUE(db.execute("insert into 密码箱(路径,类别,目录名称,图片) values ('-1','2','网络账户','1')"));
    // Covers an empty password, one character, multibyte text and a 255-character text.
    const std::vector<std::string> plains = {"", "a", "银行卡密码：六个八", std::string(255, 'z')};
    std::vector<std::int64_t> ids;
    for (const auto& p : plains)
        ids.push_back(addRecord("r" + std::to_string(ids.size()), encipherPasswordField(p)));
    EXPECT_FALSE(hasVaultPassword(db));

    auto set = changeVaultPassword(db, nullptr, "第一口令", kCheap);
    ASSERT_EQ(set.status, VaultPasswordChange::Status::Done);
    EXPECT_EQ(set.records, 4);
    ASSERT_TRUE(set.key);
    ASSERT_TRUE(hasVaultPassword(db));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(isSealedPasswordField(stored(ids[i])));
        EXPECT_EQ(readPasswordField(stored(ids[i]), &*set.key), plains[i]);
    }

    // Changing an existing vault password without the current key is refused as NotUnlocked.
    EXPECT_EQ(changeVaultPassword(db, nullptr, "第二口令", kCheap).status,
              VaultPasswordChange::Status::NotUnlocked);
    auto changed = changeVaultPassword(db, &*set.key, "第二口令", kCheap);
    ASSERT_EQ(changed.status, VaultPasswordChange::Status::Done);
    // The default time point is enough here, since this test makes only one wrong and one right
    // attempt.
    VaultGate gate;
    EXPECT_EQ(gate.tryUnlock(db, "第一口令", {}).status, VaultUnlockStatus::WrongPassword);
    auto unlocked = gate.tryUnlock(db, "第二口令", {});
    ASSERT_EQ(unlocked.status, VaultUnlockStatus::Unlocked);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(readPasswordField(stored(ids[i]), &*set.key), std::nullopt) << "old key no longer opens it";
        EXPECT_EQ(readPasswordField(stored(ids[i]), &*unlocked.key), plains[i]);
    }

    // An empty new password removes the vault password: no key comes back, and each record returns
    // to exactly the older form it had at the start.
    auto removed = changeVaultPassword(db, &*unlocked.key, "", kCheap);
    ASSERT_EQ(removed.status, VaultPasswordChange::Status::Done);
    EXPECT_FALSE(removed.key);
    EXPECT_FALSE(hasVaultPassword(db));
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(stored(ids[i]), encipherPasswordField(plains[i])) << "back to the older form";
}

TEST_F(VaultDataTest, AFailedRewriteChangesNothing) {
    auto set = changeVaultPassword(db, nullptr, "口令", kCheap);
    ASSERT_EQ(set.status, VaultPasswordChange::Status::Done);
    const auto first = addRecord("甲", writePasswordField("p1", &*set.key));
    const auto second = addRecord("乙", writePasswordField("p2", &*set.key));
    const std::string verifier = *storedVaultVerifier(db);
    const std::string before1 = stored(first), before2 = stored(second);

    // The second update fails inside the transaction.
    ASSERT_TRUE(db.execute("create trigger refuse before update on 密码箱 when old.ID=" +
                           std::to_string(second) + " begin select raise(abort, 'refused'); end"));
    // The rewrite is refused as WriteFailed. The first record is unchanged afterwards too, so
    // record updates and the verifier change are undone together.
    EXPECT_EQ(changeVaultPassword(db, &*set.key, "新口令", kCheap).status,
              VaultPasswordChange::Status::WriteFailed);
    EXPECT_EQ(stored(first), before1);
    EXPECT_EQ(stored(second), before2);
    EXPECT_EQ(storedVaultVerifier(db), verifier);

    // A record sealed with a key that is not the vault's: refused before anything is written.
    ASSERT_TRUE(db.execute("drop trigger refuse"));
    // A record sealed with a key from another salt cannot be read with the vault key. The change
    // stops with UnreadableRecord, names that record's ID and writes nothing, so the vault
    // password stays in place.
    const VaultKey stray = cheapKey("别的");
    const auto strange = addRecord("丙", writePasswordField("p3", &stray));
    auto refused = changeVaultPassword(db, &*set.key, "", kCheap);
    EXPECT_EQ(refused.status, VaultPasswordChange::Status::UnreadableRecord);
    EXPECT_EQ(refused.recordId, strange);
    EXPECT_EQ(stored(first), before1);
    EXPECT_TRUE(hasVaultPassword(db));
}

TEST_F(VaultDataTest, FiveWrongPasswordsLockTheGateForFiveMinutes) {
    ASSERT_EQ(changeVaultPassword(db, nullptr, "对的", kCheap).status, VaultPasswordChange::Status::Done);
    VaultGate gate;
    // Times are passed in, so the test moves the clock without waiting; t0 is any fixed point.
    const auto t0 = VaultGate::TimePoint{} + std::chrono::hours(1);
    for (int i = 1; i <= 4; ++i) {
        auto a = gate.tryUnlock(db, "错的", t0);
        EXPECT_EQ(a.status, VaultUnlockStatus::WrongPassword);
        // Each wrong attempt before the fifth reports the attempts left, 4 down to 1, and no wait.
        EXPECT_EQ(a.attemptsLeft, 5 - i);
        EXPECT_EQ(a.wait.count(), 0);
    }
    auto fifth = gate.tryUnlock(db, "错的", t0);
    EXPECT_EQ(fifth.status, VaultUnlockStatus::WrongPassword);
    // The fifth wrong attempt starts a 300-second lockout. At 299 seconds even the right password
    // is refused with 1 second left and no key, and at 300 it unlocks.
    EXPECT_EQ(fifth.wait, std::chrono::seconds(300));
    auto during = gate.tryUnlock(db, "对的", t0 + std::chrono::seconds(299));
    EXPECT_EQ(during.status, VaultUnlockStatus::LockedOut) << "even the right password waits";
    EXPECT_EQ(during.wait, std::chrono::seconds(1));
    EXPECT_FALSE(during.key);
    auto after = gate.tryUnlock(db, "对的", t0 + std::chrono::seconds(300));
    EXPECT_EQ(after.status, VaultUnlockStatus::Unlocked);
    // After the lockout and the successful unlock, a wrong attempt starts again at 4 left.
    EXPECT_EQ(gate.tryUnlock(db, "错的", t0 + std::chrono::seconds(301)).attemptsLeft, 4) << "a fresh count";

    VaultGate none;
    ASSERT_EQ(changeVaultPassword(db, &*after.key, "", kCheap).status, VaultPasswordChange::Status::Done);
    // Once the vault password is removed, unlocking reports Failed rather than WrongPassword.
    EXPECT_EQ(none.tryUnlock(db, "对的", t0).status, VaultUnlockStatus::Failed) << "no vault password set";
}

} // namespace
