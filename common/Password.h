#pragma once

#include <string>
#include <string_view>

namespace velmora::common {

// Operator and user passwords in FLD_PASSWORD. New passwords are stored as Argon2id hashes. Rows written
// by older versions hold the scrambled form (character i XOR i, counted from 0, on the Windows-1251
// bytes); they are still accepted, and the caller replaces them with a hash after a successful check.

struct PasswordCheck {
    bool ok = false;
    // The stored form is the legacy one or an outdated hash: store hashPassword(plain) now.
    bool needsRehash = false;
};

// An Argon2id hash string ("$argon2id$...") of the UTF-8 password. Throws std::runtime_error when the
// hashing cannot get its memory.
std::string hashPassword(std::string_view plain);
// Checks a typed password against the stored form. An empty stored value is an empty password of the
// old programs: only an empty typed password matches it, and it needs a rehash.
PasswordCheck verifyPassword(std::string_view stored, std::string_view plain);
// The legacy scrambled form of a UTF-8 password, as UTF-8 (it may contain control characters).
std::string legacyScramble(std::string_view plainUtf8);

} // namespace velmora::common
