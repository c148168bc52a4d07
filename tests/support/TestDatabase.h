#pragma once

#include <filesystem>
#include <string>

#include "db/ConnectionSettings.h"
#include "db/Database.h"

namespace velmora::test {

// A temporary folder removed with its contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The whole file as it is on disk; empty when there is none.
std::string readFile(const std::string& path);

// A fresh database file for one test. With the schema it is a copy of a database built once per
// test process from the schema scripts; without it, an empty database.
class TestDatabase {
public:
    enum class Content { Empty, Schema, Demo };
    explicit TestDatabase(Content content = Content::Schema, const std::string& fileName = "velmora.fdb");

    const std::string& path() const { return m_path; }
    // The folder holding the file, with a trailing separator.
    std::string folder() const { return m_dir.path().string() + "/"; }
    db::ConnectionSettings settings() const;
    // A new connection to the file.
    db::Database connect() const;

private:
    TempDir m_dir;
    std::string m_path;
};

// Waits (up to 10 s) until another connection's statement that begins with the text is running,
// e.g. blocked on a lock; false when it never shows. Tests of lock waiting use it instead of
// guessing how long the other thread needs on a loaded machine.
bool waitForRunningStatement(const db::ConnectionSettings& settings, const std::string& sqlPrefix);

} // namespace velmora::test
