// Today's archive of a firm and the recovery from it, through the engine's services on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backoffice/archive/core/Archiving.h"
#include "db/Backup.h"
#include "db/BackupChecksum.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using backoffice::Archiving;
using test::TempDir;
using test::TestDatabase;

namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& file) {
    return test::readFile(file);
}

void writeFile(const std::string& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

class ArchivingTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir archives, temporary;
    std::vector<std::string> lines;

    std::string archiveNow() {
        const std::string name = Archiving::archiveFile(archives.path().string(), common::Date::today());
        lines.clear();
        Archiving::archive(
            file.settings(), name, [this](const std::string& l) { lines.push_back(l); }, {},
            temporary.path().string());
        return name;
    }
    void exec(const std::string& sql) {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, sql);
        tr.commit();
    }
};

TEST(ArchiveFile, IsNamedAfterTheDayInTheArchiveFolder) {
    EXPECT_EQ(Archiving::archiveFile("/srv/arch/", {2006, 12, 31}), "/srv/arch/s20061231.bak");
    EXPECT_EQ(Archiving::archiveFile("/srv/arch", {2007, 1, 2}), "/srv/arch/s20070102.bak");
}

// Archive, then the database is damaged (rows lost), then recovered: every table has its rows again.
TEST_F(ArchivingTest, ArchiveDamageRecoverGivesBackTheSameRows) {
    const auto before = db::countRows(file.settings());
    int tablesDone = 0, tablesTotal = 0;
    const std::string name = Archiving::archiveFile(archives.path().string(), common::Date::today());
    Archiving::archive(
        file.settings(), name, [this](const std::string& l) { lines.push_back(l); },
        [&](int done, int total) { tablesDone = done, tablesTotal = total; }, temporary.path().string());
    EXPECT_TRUE(fs::exists(name + ".sha256"));
    EXPECT_GT(lines.size(), 20u); // the engine's own lines, one by one
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Validating"), lines.end());
    EXPECT_EQ(tablesDone, tablesTotal);
    EXPECT_EQ(tablesTotal, static_cast<int>(before.size()));
    EXPECT_TRUE(fs::is_empty(temporary.path()));

    exec("delete from TBL_MENU_ITEMS");
    exec("delete from TBL_CONTR");
    ASSERT_NE(db::countRows(file.settings()), before);

    lines.clear();
    Archiving::recover(file.settings(), name, [this](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(db::countRows(file.settings()), before);
    // Nothing is left beside the database.
    EXPECT_EQ(
        std::distance(fs::directory_iterator(fs::path(file.path()).parent_path()), fs::directory_iterator{}),
        1);
}

// A cut archive is refused, with its checksum beside it and without one, and the database stays as it is.
TEST_F(ArchivingTest, ATruncatedArchiveIsRefusedAndTheDatabaseIsUntouched) {
    const std::string name = archiveNow();
    exec("delete from TBL_MENU_ITEMS");
    const auto damaged = db::countRows(file.settings());
    const std::string cut = contentOf(name).substr(0, 100000);

    struct Case {
        const char* what;
        bool checksum;
        const char* reason;
    };
    const Case cases[] = {
        {"checksum beside it", true, "does not match its checksum"},
        {"no checksum", false, "Unexpected I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string truncated = archives.file(std::string("cut-") + (c.checksum ? "1" : "2") + ".bak");
        writeFile(truncated, cut);
        if (c.checksum) fs::copy_file(name + ".sha256", truncated + ".sha256");
        try {
            Archiving::recover(file.settings(), truncated, {});
            ADD_FAILURE() << "the cut archive was restored";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(db::countRows(file.settings()), damaged);
        EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(file.path()).parent_path()),
                                fs::directory_iterator{}),
                  1);
    }
}

// While a register is attached the recovery is refused, naming how many are attached.
TEST_F(ArchivingTest, RecoveryIsRefusedWhileAnotherProgramIsAttached) {
    const std::string name = archiveNow();
    exec("delete from TBL_MENU_ITEMS");
    const auto damaged = db::countRows(file.settings());
    {
        db::Database registerOne = file.connect();
        db::Database registerTwo = file.connect();
        EXPECT_EQ(Archiving::otherAttachments(file.settings()), 2);
        try {
            Archiving::recover(file.settings(), name, {});
            ADD_FAILURE() << "restored under two registers";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), Archiving::inUseMessage(2));
            EXPECT_NE(std::string(e.what()).find("2 други програми"), std::string::npos);
        }
        EXPECT_EQ(db::countRows(file.settings()), damaged);
    }
    EXPECT_EQ(Archiving::otherAttachments(file.settings()), 0);
    Archiving::recover(file.settings(), name, {});
    EXPECT_NE(db::countRows(file.settings()), damaged);
}

// Two archives on one day: the second replaces the first once it is whole and verified; one that cannot
// be verified leaves the first as it was.
TEST_F(ArchivingTest, ASecondArchiveOfTheDayReplacesTheFirstOnlyWhenVerified) {
    const std::string name = archiveNow();
    const std::string first = contentOf(name);
    exec("delete from TBL_MENU_ITEMS");
    const auto afterDelete = db::countRows(file.settings());

    // No temporary folder to verify in: the new archive does not pass, the first stays.
    EXPECT_THROW(Archiving::archive(file.settings(), name, {}, {}, temporary.file("missing")),
                 std::exception);
    EXPECT_EQ(contentOf(name), first);
    EXPECT_EQ(db::BackupChecksum::problemWith(name), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(archives.path()), fs::directory_iterator{}), 2);

    archiveNow();
    EXPECT_NE(contentOf(name), first);
    db::BackupCheck check;
    check.account = file.settings();
    check.folder = temporary.path().string();
    EXPECT_EQ(db::checkByRestoring(name, check), afterDelete);
    EXPECT_EQ(std::distance(fs::directory_iterator(archives.path()), fs::directory_iterator{}), 2);
}

} // namespace
