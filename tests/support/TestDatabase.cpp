/*
 * Gives each test a database file of its own in a private temporary folder. A template for each
 * content kind is built once into a per-user folder, named by a hash of its scripts and guarded by
 * a file lock that parallel test processes share. Every TestDatabase copies that template instead
 * of running the scripts again. The file also holds a poll for another connection's running
 * statement and a whole-file reader.
 */
#include "tests/support/TestDatabase.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "db/Schema.h"
#include "db/Statement.h"

#include <chrono>
#include <thread>

namespace velmora::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // Process id, per-process counter and a random number keep folder names apart between
    // processes and between objects of one process.
    static std::atomic<int> counter{0};
    std::random_device rd;
    m_path = fs::temp_directory_path() /
             ("velmora-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
    fs::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(m_path, ec);
}

namespace {

db::Database::CreateOptions fastOptions() {
    db::Database::CreateOptions o;
    o.forcedWrites = false; // a test database may be lost in a crash
    return o;
}

std::size_t scriptsHash(TestDatabase::Content content) {
    // The kind goes first, so the kinds hash different strings: Empty hashes only "0", Schema adds
    // each schema script's name and text, Demo adds the demo scripts too. Editing any script gives
    // a new template file name.
    std::string all = std::to_string(static_cast<int>(content));
    if (content != TestDatabase::Content::Empty)
        for (const auto& s : db::schemaScripts())
            all.append(s.name).append(s.text);
    if (content == TestDatabase::Content::Demo)
        for (const auto& s : db::demoScripts())
            all.append(s.name).append(s.text);
    return std::hash<std::string>{}(all);
}

void build(TestDatabase::Content content, const std::string& file) {
    db::ConnectionSettings s;
    s.database = file;
    if (content == TestDatabase::Content::Empty) {
        db::Database::create(s, fastOptions());
        return;
    }
    db::Database d = db::Schema::create(s, fastOptions());
    if (content == TestDatabase::Content::Demo)
        db::Schema::addDemoData(d);
}

// Built once for all test processes of one set of scripts and copied for every test: creating
// the schema takes far longer than copying a file. A lock keeps parallel test processes from
// building the same template twice.
std::string templateFor(TestDatabase::Content content) {
    // One folder per user id, so users of one machine keep separate templates and locks.
    const fs::path dir = fs::temp_directory_path() / ("velmora-templates-" + std::to_string(getuid()));
    fs::create_directories(dir);
    const fs::path file = dir / (std::to_string(scriptsHash(content)) + ".fdb");
    // Checked without the lock: the file only appears through the rename below, once complete.
    if (fs::exists(file))
        return file.string();
    const int lock = open((dir / "lock").c_str(), O_CREAT | O_RDWR, 0600);
    flock(lock, LOCK_EX);
    // Checked again under the lock, since another process may have built it while this one waited.
    if (!fs::exists(file)) {
        const fs::path building = file.string() + ".building";
        // Removes a leftover from a process that ended while building.
        fs::remove(building);
        build(content, building.string());
        fs::rename(building, file);
    }
    flock(lock, LOCK_UN);
    close(lock);
    return file.string();
}

} // namespace

// m_dir is declared before m_path, so the folder already exists when m_path is built from it.
TestDatabase::TestDatabase(Content content, const std::string& fileName) : m_path(m_dir.file(fileName)) {
    fs::copy_file(templateFor(content), m_path);
}

db::ConnectionSettings TestDatabase::settings() const {
    db::ConnectionSettings s;
    s.database = m_path;
    return s;
}

db::Database TestDatabase::connect() const { return db::Database::attach(settings()); }

bool waitForRunningStatement(const db::ConnectionSettings& settings, const std::string& sqlPrefix) {
    db::Database monitor = db::Database::attach(settings);
    // 1000 rounds with a 10 ms sleep each give at least ten seconds; a new transaction each round
    // sees statements started since the last one.
    for (int i = 0; i < 1000; ++i) {
        db::Transaction tr(monitor, db::TransactionKind::LookUp); // a fresh snapshot of the monitoring tables
        const auto row = db::query1(tr, "select count(*) as N from mon$statements where mon$state = 1 "
                                        "and mon$attachment_id <> current_connection and mon$sql_text starting with ?",
                                    sqlPrefix);
        if (row.get<int>("N") > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace velmora::test
