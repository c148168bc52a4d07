#include "common/Password.h"

#include "common/Text.h"

#include <sodium.h>

#include <stdexcept>

namespace velmora::common {

namespace {

constexpr std::string_view HashPrefix = "$argon2";

// sodium_init is safe to call repeatedly, but a function-local static makes the first call happen once
// even when several threads check passwords at the same time.
void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

// Character i XOR i on Windows-1251 bytes; applying it twice gives the original back.
std::string scrambleBytes(std::string bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ (i & 0xFF));
    return bytes;
}

} // namespace

std::string hashPassword(std::string_view plain) {
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.data(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return hash;
}

PasswordCheck verifyPassword(std::string_view stored, std::string_view plain) {
    // Older programs stored an empty password as nothing at all: only an empty password matches it,
    // and it is stored hashed from then on.
    if (stored.empty()) return {plain.empty(), plain.empty()};
    ensureSodium();
    if (stored.starts_with(HashPrefix)) {
        const std::string hash(stored); // libsodium wants it terminated
        if (crypto_pwhash_str_verify(hash.c_str(), plain.data(), plain.size()) != 0) return {};
        const bool outdated = crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                             crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0;
        return {true, outdated};
    }
    const std::string expected = scrambleBytes(toCp1251(stored));
    const std::string typed = toCp1251(plain);
    // A character outside Windows-1251 could never have been typed into the old programs; without this,
    // every such character would match a stored '?'.
    if (fromCp1251(typed) != plain) return {};
    // The length is no secret (the scrambled form keeps it); the characters are compared in constant time.
    if (expected.size() != typed.size() || sodium_memcmp(expected.data(), typed.data(), typed.size()) != 0)
        return {};
    return {true, true};
}

std::string legacyScramble(std::string_view plainUtf8) {
    return fromCp1251(scrambleBytes(toCp1251(plainUtf8)));
}

} // namespace velmora::common
