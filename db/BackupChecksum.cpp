/*
 * Computes a backup's SHA-256 with libsodium, writes it as one sha256sum-style line, and checks a
 * backup against that line. Both write and problemWith go through of, which reads the whole file
 * in 64 KiB blocks. problemWith reads only the first whitespace-separated word of the checksum
 * file, so the name after the hash is never compared.
 */
#include "db/BackupChecksum.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <memory>

#include <sodium.h>

namespace velmora::db::BackupChecksum {

namespace {

// Reads errno, so it must be built right after the failed call, before anything else can change
// errno.
std::runtime_error fileError(const std::string& action, const std::string& file) {
    return std::runtime_error("Cannot " + action + " " + file + ": " + std::strerror(errno));
}

} // namespace

std::string fileFor(const std::string& backup) { return backup + ".sha256"; }

std::string of(const std::string& file) {
    // With fclose as the deleter, the file is closed on every path, the throws included.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
    if (!in)
        throw fileError("read", file);
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<unsigned char, 1 << 16> buffer;
    // fread returns 0 both at the end of the file and on an error; the ferror test after the loop
    // tells the two apart.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;)
        crypto_hash_sha256_update(&state, buffer.data(), n);
    if (std::ferror(in.get()))
        throw fileError("read", file);
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
    crypto_hash_sha256_final(&state, digest.data());
    // 32 digest bytes give 64 hex characters, plus one for the terminating NUL that sodium_bin2hex
    // writes.
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex;
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return hex.data();
}

void write(const std::string& into, const std::string& backup, const std::string& backupName) {
    const std::string line = of(backup) + "  " + backupName + "\n";
    // "wb" truncates a file already there, so an earlier partial checksum is written over.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(into.c_str(), "wb"), std::fclose);
    if (!out)
        throw fileError("create", into);
    // Flushed and closed here, so that a full disk is an error now and not a short file later.
    if (std::fwrite(line.data(), 1, line.size(), out.get()) != line.size() || std::fflush(out.get()) != 0 ||
        std::fclose(out.release()) != 0)
        throw fileError("write", into);
}

std::string problemWith(const std::string& backup) {
    const std::string sumFile = fileFor(backup);
    if (!std::filesystem::exists(sumFile))
        return backup + " has no checksum beside it (" + sumFile + ")";
    std::ifstream in(sumFile);
    std::string expected;
    in >> expected;
    // A checksum file that cannot be opened or is empty leaves `expected` empty, so it fails this
    // 64-character test rather than the comparison below.
    if (expected.size() != crypto_hash_sha256_BYTES * 2)
        return sumFile + " does not hold a SHA-256 checksum";
    // The comparison is exact: of yields lower-case hex, so an upper-case hash written by hand
    // would be reported as a mismatch.
    if (of(backup) != expected)
        return backup + " does not match its checksum in " + sumFile +
               ": the file was changed or cut short after the backup was written";
    return {};
}

} // namespace velmora::db::BackupChecksum
