/*
 * These tests cover password storage. hashPassword makes an argon2id string with its own salt, and
 * legacyScramble reproduces an older per-position XOR form. verifyPassword accepts either form, or
 * an empty stored value, and returns ok together with needsRehash so a caller can replace old or
 * weak forms after a successful check. One test calls libsodium directly to make a hash weaker
 * than hashPassword's.
 */
#include "common/Password.h"
#include "common/Text.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <string>

using namespace velmora::common;

TEST(PasswordTest, HashVerifiesOnlyTheSamePassword) {
    const std::string hash = hashPassword("Тайна-123");
    // The result is libsodium's encoded string, which names its algorithm at the start.
    EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;

    const PasswordCheck right = verifyPassword(hash, "Тайна-123");
    EXPECT_TRUE(right.ok);
    EXPECT_FALSE(right.needsRehash);
    // The wrong inputs are the other case, one character short, one character more, empty, and
    // SQL-like text.
    for (const char* wrong : {"тайна-123", "Тайна-12", "Тайна-1234", "", "' or 1=1 --"})
        EXPECT_FALSE(verifyPassword(hash, wrong).ok) << wrong;

    // Two hashes of the same password differ, which shows each hash carries its own salt.
    EXPECT_NE(hashPassword("Тайна-123"), hash); // every hash has its own salt
}

TEST(PasswordTest, WeakerHashIsAcceptedButAsksForRehash) {
    // sodium_init must succeed before crypto_pwhash_str. Any value of 0 or more means the library
    // is ready.
    ASSERT_GE(sodium_init(), 0);
    char weak[crypto_pwhash_STRBYTES];
    // The minimum time and memory limits give a valid hash that is weaker than hashPassword's. The
    // 4 is the length of "1234".
    ASSERT_EQ(crypto_pwhash_str(weak, "1234", 4, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    const PasswordCheck check = verifyPassword(weak, "1234");
    EXPECT_TRUE(check.ok);
    EXPECT_TRUE(check.needsRehash);
}

TEST(PasswordTest, ScramblesLikeTheOldPrograms) {
    EXPECT_EQ(legacyScramble("1234"), "1317"); // '2'^1, '3'^2, '4'^3
    EXPECT_EQ(legacyScramble("Аа"), "Аб");     // 0xC0, 0xE0^1 = 0xE1 in Windows-1251
    EXPECT_EQ(legacyScramble(""), "");

    // Positions past 255 wrap as a byte does.
    const std::string scrambled = toCp1251(legacyScramble(std::string(300, 'z')));
    // legacyScramble returns UTF-8, so the result is converted to single bytes before each
    // position is checked.
    ASSERT_EQ(scrambled.size(), 300u);
    // Each byte is 'z' XOR the low 8 bits of its position. For example, position 256 XORs with 0
    // and gives 'z' again.
    for (std::size_t i = 0; i < scrambled.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(scrambled[i]), ('z' ^ (i & 0xFF))) << i;
}

TEST(PasswordTest, LegacyFormIsAcceptedAndAsksForRehash) {
    // These cases include Cyrillic letters, XOR results that land on control characters or an
    // unassigned byte, and a password longer than 255.
    const std::string passwords[] = {
        "1234",
        "parola",
        "Парола",
        "aB3$ Ё",
        std::string(32, 'x') + "!", // '!' ^ 32 is a control character
        std::string(24, 'a') + "Ђ", // 'Ђ' (0x80) ^ 24 is 0x98, the byte Windows-1251 leaves unassigned
        std::string(300, 'z'),
    };
    // For each password, its scrambled form must be accepted and flagged for rehash. One character
    // added, or the first one dropped, must be refused.
    for (const std::string& plain : passwords) {
        SCOPED_TRACE(plain);
        const std::string stored = legacyScramble(plain);
        const PasswordCheck check = verifyPassword(stored, plain);
        EXPECT_TRUE(check.ok);
        EXPECT_TRUE(check.needsRehash);
        EXPECT_FALSE(verifyPassword(stored, plain + "x").ok);
        EXPECT_FALSE(verifyPassword(stored, plain.substr(1)).ok);
    }
    // The legacy form keeps letter case, so the same word in capitals does not match.
    EXPECT_FALSE(verifyPassword(legacyScramble("парола"), "ПАРОЛА").ok);
}

TEST(PasswordTest, AnEmptyStoredValueIsAnEmptyPasswordAndNothingElse) {
    // An empty stored value matches only an empty password, and it still asks for a proper hash.
    EXPECT_TRUE(verifyPassword("", "").ok);
    EXPECT_TRUE(verifyPassword("", "").needsRehash);
    EXPECT_FALSE(verifyPassword("", "x").ok);
    EXPECT_FALSE(verifyPassword("", " ").ok);
}

TEST(PasswordTest, NothingMatchesABrokenStoredValue) {
    // A string that starts like an argon2id hash but cannot be parsed matches nothing.
    EXPECT_FALSE(verifyPassword("$argon2id$v=19$garbage", "x").ok);
    // Typed characters the old programs could not have stored must not match their '?' stand-ins.
    EXPECT_FALSE(verifyPassword(legacyScramble("a?"), "a😀").ok);
}

TEST(PasswordTest, InjectionTextIsJustAWrongPassword) {
    const char* attack = "' or 1=1 --";
    EXPECT_FALSE(verifyPassword(legacyScramble("secret"), attack).ok);
    // The same text used as both the stored value and the typed password still fails.
    EXPECT_FALSE(verifyPassword(attack, attack).ok);
    EXPECT_FALSE(verifyPassword(hashPassword("secret"), attack).ok);
}
