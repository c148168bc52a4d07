// The archive, recovery and erase dialogs as the user sees them, on a real database and real files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

#include "backoffice/archive/core/Archiving.h"
#include "backoffice/archive/core/EraseData.h"
#include "backoffice/archive/ui/TDlgArchive.h"
#include "backoffice/archive/ui/TDlgEraseData.h"
#include "backoffice/archive/ui/TDlgUnArch.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using test::ScriptedPrompter;
using test::TempDir;
using test::TestDatabase;

namespace {

namespace fs = std::filesystem;

// The fixture gives one firm, the Demo database stored as orvane.gdb, whose archives go to a
// temporary folder named with a trailing slash; the prompter answers questions from a scripted
// list and records every message and question.
class ArchiveDialogsTest : public ::testing::Test {
protected:
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir archives;
    ScriptedPrompter prompter;
    std::vector<ArchiveFirm> firms{{"Демо склад", file.settings(), archives.path().string() + "/"}};

    // Opens its own connection for each count and drops it on return, so it is never attached
    // while a recovery counts the connections.
    int rowsOf(const char* table) {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        return db::query1(tr, std::string("select count(*) as N from ") + table).get<int>("N");
    }
    static void click(QDialog& dialog, const char* button) {
        dialog.findChild<QPushButton*>(button)->click();
    }
};

// "Старт" does nothing until a firm is chosen; then the engine's lines come into the memo, the bar
// fills, and today's archive is in the firm's folder. Recovery lists it, takes it by a double-click and
// closes the program's connection before it restores.
TEST_F(ArchiveDialogsTest, ArchiveThenRecoverFromTheListedFile) {
    TDlgArchive archive(firms, prompter);
    EXPECT_EQ(archive.windowTitle(), "Архивиране");
    // With no firm chosen, Start writes no output and creates no archive.
    click(archive, "start");
    EXPECT_TRUE(archive.output().isEmpty());
    EXPECT_TRUE(fs::is_empty(archives.path()));

    archive.firmList()->setCurrentIndex(0);
    click(archive, "start");
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    EXPECT_GT(archive.output().count('\n'), 20);
    EXPECT_EQ(archive.findChild<QProgressBar*>("progress")->value(), 100);
    // The expected file name is built from the firm's folder and today's date.
    const std::string name = Archiving::archiveFile(archives.path().string(), common::Date::today());
    ASSERT_TRUE(fs::exists(name));

    const int menuItems = rowsOf("TBL_MENU_ITEMS");
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        // Emptying the menu items lets the restore show itself when their count comes back.
        db::exec(tr, "delete from TBL_MENU_ITEMS");
        tr.commit();
    }
    int closed = 0;
    // The third argument is called to close the program's connection before a restore; the test
    // counts its calls.
    TDlgUnArch recovery(firms, prompter, [&] { ++closed; });
    EXPECT_EQ(recovery.windowTitle(), "Възстановаване");
    EXPECT_EQ(recovery.fileList()->count(), 0);
    recovery.findChild<QComboBox*>("firm")->setCurrentIndex(0);
    // Until a file is chosen, chosenFile gives the firm's folder.
    EXPECT_EQ(recovery.chosenFile().toStdString(), archives.path().string() + "/");
    ASSERT_EQ(recovery.fileList()->count(), 1);
    QListWidgetItem* item = recovery.fileList()->item(0);
    EXPECT_EQ(item->text().toStdString(), fs::path(name).filename().string());
    item->setSelected(true);
    emit recovery.fileList()->itemDoubleClicked(item);
    EXPECT_EQ(recovery.chosenFile(), item->text());

    // A no to the confirmation question leaves the callback uncalled and the database unchanged.
    prompter.answers = {false};
    click(recovery, "start");
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(rowsOf("TBL_MENU_ITEMS"), 0);

    // With a register attached: refused in words, the database as it was.
    {
        db::Database registerDesk = file.connect();
        prompter.answers = {true};
        click(recovery, "start");
        ASSERT_EQ(prompter.messages.size(), 1u);
        // One extra connection is refused with the message for one user in the database.
        EXPECT_EQ(prompter.messages[0], Archiving::inUseMessage(1));
    }
    EXPECT_EQ(rowsOf("TBL_MENU_ITEMS"), 0);

    prompter.answers = {true};
    click(recovery, "start");
    EXPECT_EQ(prompter.messages.size(), 1u);
    // Two calls: the refused attempt with the register attached had already closed the connection,
    // and this one closed it again.
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(recovery.output().endsWith("Базата данни е възстановена."));
    EXPECT_EQ(rowsOf("TBL_MENU_ITEMS"), menuItems);
}

// The boxes start as the table of groups has them; "Erase" asks first, naming the groups, and only a
// yes deletes; the dialog stays open.
TEST_F(ArchiveDialogsTest, EraseAsksNamingTheGroupsAndDeletesOnlyOnYes) {
    db::Database db = file.connect();
    db::Transaction tr(db);
    // The dialog works in this open transaction and builds one box per group that EraseData knows.
    TDlgEraseData dialog(tr, prompter);
    ASSERT_EQ(dialog.boxes().size(), EraseData::boxes().size());
    QStringList off;
    for (QCheckBox* box : dialog.boxes()) {
        if (!box->isChecked()) off << box->text();
        box->setChecked(box->text() == "Discounts" || box->text() == "Trade mark");
    }
    // Records the boxes that start unchecked, then checks only Discounts and Trade mark.
    EXPECT_EQ(off, QStringList({"Discounts", "Merki", "Pack", "Stands"}));
    const int discounts = rowsOf("TBL_DISCOUNTS"), marks = rowsOf("TBL_TRMARK");
    ASSERT_GT(discounts + marks, 0);

    dialog.show();
    prompter.answers = {false};
    click(dialog, "erase");
    ASSERT_EQ(prompter.questions.size(), 1u);
    // The question names the checked groups, joined with ", ".
    EXPECT_NE(prompter.questions[0].find("Discounts, Trade mark"), std::string::npos)
        << prompter.questions[0];
    EXPECT_NE(prompter.questions[0].find("Да се изтрият ли данните?"), std::string::npos);
    EXPECT_EQ(rowsOf("TBL_DISCOUNTS") + rowsOf("TBL_TRMARK"), discounts + marks);

    prompter.answers = {true};
    click(dialog, "erase");
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(rowsOf("TBL_DISCOUNTS") + rowsOf("TBL_TRMARK"), 0);
    EXPECT_GT(rowsOf("TBL_STOKI"), 0);
    // The dialog stays open after erasing.
    EXPECT_TRUE(dialog.isVisible());

    // A statement the database refuses: the error in the system's words, nothing deleted.
    {
        db::Database ddl = file.connect();
        db::Transaction t(ddl);
        db::exec(t, "create exception E_TEST_REFUSED 'refused by the test'");
        // The exception is committed first, so the trigger created next can name it.
        t.commit();
        db::exec(t, "create trigger TEST_REFUSE for TBL_STOKI active before delete as begin exception "
                    "E_TEST_REFUSED; end");
        t.commit();
    }
    const int goods = rowsOf("TBL_STOKI"), recipeLines = rowsOf("TBL_STOCKITEMS");
    for (QCheckBox* box : dialog.boxes())
        box->setChecked(box->text() == "Contragent" || box->text() == "Stoki");
    prompter.answers = {true};
    click(dialog, "erase");
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"Грешка при изтриване"});
    EXPECT_EQ(rowsOf("TBL_STOKI"), goods);
    // TBL_STOCKITEMS is counted too, so rows deleted before the refused statement would show as
    // well.
    EXPECT_EQ(rowsOf("TBL_STOCKITEMS"), recipeLines);
}

} // namespace
