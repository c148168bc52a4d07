/*
 * Tests the main window end to end on a demo database: logging in, opening each module from its
 * menu action, the rights that enable, hide or refuse modules and settings, logging out and
 * exiting, and the settings dialogs that write the ini file. The fixture adds three users with
 * different rights, writes an ini file whose Firm1 points at the database's folder, and builds the
 * shell and the window on it. Each log-in goes through the modal dialog that chooseFirm(1) opens,
 * so the keys are queued on a zero timer beforehand; other modal dialogs are caught and closed the
 * same way. The prompter records messages and questions and hands out scripted answers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>

#include "backoffice/base/core/Modules.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/documents/ui/TFrameBon.h"
#include "backoffice/documents/ui/TFrameInInv.h"
#include "backoffice/documents/ui/TFrameInRazp.h"
#include "backoffice/documents/ui/TFrameOrder.h"
#include "backoffice/documents/ui/TFrameRev.h"
#include "backoffice/documents/ui/TFrameROrder.h"
#include "backoffice/documents/ui/TFrameSell.h"
#include "backoffice/menus/ui/TFrameMenu.h"
#include "backoffice/recipes/ui/TPageStokiRecipe.h"
#include "backoffice/reports/ui/TFrameReport.h"
#include "backoffice/shell/ui/TDlgAbout.h"
#include "backoffice/shell/ui/TDlgChoiceFont.h"
#include "backoffice/shell/ui/TDlgFirmData.h"
#include "backoffice/shell/ui/TDlgPass.h"
#include "backoffice/shell/ui/TMainForm.h"
#include "common/Password.h"
#include "components/HeaderBand.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::ScriptedPrompter;
using velmora::test::TempDir;
using velmora::test::TestDatabase;

namespace {

// Types into the log-in dialog as soon as it is up, key by key, as a manager would.
void typeIntoLogIn(const QString& name, const QString& password) {
    // Queued on a zero timer so it runs inside the modal loop chooseFirm() starts; keys go
    // straight to each field instead of relying on focus moving between them.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TDlgPass*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no log-in dialog";
        QTest::keyClicks(&dialog->userName(), name);
        QTest::keyClick(&dialog->userName(), Qt::Key_Return);
        QTest::keyClicks(&dialog->password(), password);
        QTest::keyClick(&dialog->password(), Qt::Key_Return);
        // A dialog that did not close on Enter would hang the test: close it.
        if (dialog->isVisible()) dialog->reject();
    });
}

// Writes one firm section whose Menu value becomes the text of the firm1 action, and returns the
// path so it can initialise iniPath below.
std::string writeIni(const std::string& path, const std::string& dataPath) {
    std::ofstream(path) << "[Firm1]\nDataPath=" << dataPath << "\nMenu=Демо склад\n";
    return path;
}

class TMainFormTest : public ::testing::Test {
protected:
    // Uses a connection of its own and commits, so the users are stored for the shell's later
    // log-ins.
    TMainFormTest() {
        db::Database database = file.connect();
        db::Transaction tr(database);
        // One who may only keep the nomenclature, one who may do nothing.
        UserRights nomenclature;
        nomenclature.set(UserRights::Nomenclature, 0, true);
        db::Statement add(
            tr, "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_PASSWORD, FLD_RIGHTS) "
                "values (0, 0, ?, ?, ?, ?)");
        // The tests log in by the short name and the password passed to legacyScramble, typed in
        // lower case, for example logIn("nom", "nom1"); the status then shows the full name.
        add.execute("Номенклатор", "NOM", common::legacyScramble("nom1"), nomenclature.encode());
        // A default UserRights grants nothing; the refusal test expects this user alone to get one
        // message from the prompter.
        add.execute("Без права", "NONE", common::legacyScramble("none"), UserRights().encode());
        UserRights deliveries;
        deliveries.set(UserRights::Deliveries, 0, true);
        add.execute("Доставчик", "DOST", common::legacyScramble("dost"), deliveries.encode());
        tr.commit();
    }

    // Returns whether the admin menu came up, the only sign here that a log-in succeeded.
    bool logIn(const QString& name, const QString& password) {
        typeIntoLogIn(name, password);
        window.chooseFirm(1);
        return window.showsMenuAdmin();
    }

    // Declaration order matters: iniPath needs dir and the database's folder, the shell reads
    // iniPath, and the window needs the shell and the prompter.
    TestDatabase file{TestDatabase::Content::Demo, "orvane.gdb"};
    TempDir dir;
    std::string iniPath = writeIni(dir.file("orvane.ini"), file.folder());
    OrvaneShell shell{iniPath, "/nowhere/"};
    ScriptedPrompter prompter;
    TMainForm window{shell, prompter};
};

} // namespace

TEST_F(TMainFormTest, LogInThenEveryModuleOfTheMenusShowsAPageAndLogOut) {
    window.show();
    EXPECT_EQ(window.windowTitle(), "Velmora v2.6");
    EXPECT_FALSE(window.showsMenuAdmin());
    EXPECT_EQ(window.action("firm1")->text(), "Демо склад");
    EXPECT_EQ(window.header().caption(), "Р Е С Т О Р А Н Т");

    ASSERT_TRUE(logIn("admin", "admin")); // typed in lower case, taken in upper case
    // Status field 0 holds the user's name and field 1 the firm's name from the ini file.
    EXPECT_EQ(window.statusText(0), "Администратор");
    EXPECT_EQ(window.statusText(1), "Демо склад");

    // Each row pairs a module number with the header caption and symbol it must show; captions are
    // compared exactly, spaces included.
    const struct {
        int module;
        const char* caption;
        int symbol;
    } reached[] = {{1, "С Т О К И", 101},
                   {17, "М Е Н Ю", 35},
                   {2, "Д О С Т А В К И ", 118},
                   {3, "Д О С Т А В К И  ФАКТУРИ", 118},
                   {4, "П Р О Д А Ж Б И", 145},
                   {18, "П О Р Ъ Ч К И", 35},
                   {7, "Р Е В И З И Я", 203},
                   {13, "О Р Д Е Р И", 207},
                   {5, "Б О Н О В Е", 64},
                   {9, "С П Р А В К И", 165},
                   {10, " Н О М Е Н К Л А Т У Р А", 168}};
    // Every entry must be enabled for the administrator and, once triggered, become the shown
    // module with a visible frame; each branch checks the frame's class and moves on, and a module
    // without a branch must show a QLabel holding "още не е наличен".
    for (const auto& r : reached) {
        QAction* entry = window.action(QString("module%1").arg(r.module));
        ASSERT_NE(entry, nullptr) << r.module;
        ASSERT_TRUE(entry->isEnabled()) << r.module;
        entry->trigger();
        EXPECT_EQ(window.shownModule(), r.module);
        EXPECT_EQ(window.header().caption().toStdString(), r.caption);
        EXPECT_EQ(window.header().symbol(), r.symbol);
        ASSERT_NE(window.shownFrame(), nullptr);
        EXPECT_TRUE(window.shownFrame()->isVisible());
        if (r.module == 1) { // the goods and the recipes, in tabs
            auto* tabs = qobject_cast<QTabWidget*>(window.shownFrame());
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->tabText(0), "Стоки");
            EXPECT_EQ(tabs->tabText(1), "Рецепти");
            EXPECT_NE(qobject_cast<recipes::TPageStokiRecipe*>(tabs->widget(1)), nullptr);
            continue;
        }
        if (r.module == 10) { // the nomenclature's pages, in tabs
            auto* tabs = qobject_cast<QTabWidget*>(window.shownFrame());
            ASSERT_NE(tabs, nullptr);
            EXPECT_EQ(tabs->tabText(2), "Мерки");
            continue;
        }
        if (r.module == 2) {
            EXPECT_NE(qobject_cast<documents::TFrameInRazp*>(window.shownFrame()), nullptr);
            continue;
        }
        if (r.module == 3) {
            EXPECT_NE(qobject_cast<documents::TFrameInInv*>(window.shownFrame()), nullptr);
            continue;
        }
        if (r.module == 9) { // the turnover pages, in tabs
            auto* reports = qobject_cast<backoffice::reports::TFrameReport*>(window.shownFrame());
            ASSERT_NE(reports, nullptr);
            EXPECT_EQ(reports->tabText(1), "Оборот по оператори");
            continue;
        }
        // One check serves these three: the frame must be any one of the three classes, so a
        // module is not bound to a particular one of them.
        if (r.module == 7 || r.module == 13 || r.module == 18) { // counts, cash vouchers, table orders
            EXPECT_TRUE(qobject_cast<documents::TFrameRev*>(window.shownFrame()) ||
                        qobject_cast<documents::TFrameOrder*>(window.shownFrame()) ||
                        qobject_cast<documents::TFrameROrder*>(window.shownFrame()))
                << r.module;
            continue;
        }
        if (r.module == 4) {
            EXPECT_NE(qobject_cast<documents::TFrameSell*>(window.shownFrame()), nullptr);
            continue;
        }
        if (r.module == 5) {
            EXPECT_NE(qobject_cast<documents::TFrameBon*>(window.shownFrame()), nullptr);
            continue;
        }
        if (r.module == 17) { // the lines of the first menu in name order
            auto* menus = qobject_cast<backoffice::TFrameMenu*>(window.shownFrame());
            ASSERT_NE(menus, nullptr);
            EXPECT_EQ(menus->menuId(), 1);
            continue;
        }
        auto* page = qobject_cast<QLabel*>(window.shownFrame());
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->text().contains("още не е наличен")) << page->text().toStdString();
    }
    EXPECT_TRUE(prompter.messages.empty());

    // The module shown keeps its frame; another one and back gives a fresh frame.
    QPointer<QWidget> nomenclature = window.shownFrame();
    // Switching to the module already shown keeps its frame.
    window.switchTo(10);
    EXPECT_EQ(window.shownFrame(), nomenclature.data());
    window.switchTo(1);
    EXPECT_TRUE(nomenclature.isNull());
    window.switchTo(10);
    EXPECT_NE(window.shownFrame(), nullptr);

    // Closing logs out: admin menu, module, frame, header caption and status are reset and the
    // shell's data is disconnected.
    window.action("close")->trigger();
    EXPECT_FALSE(window.showsMenuAdmin());
    EXPECT_EQ(window.shownModule(), 0);
    EXPECT_EQ(window.shownFrame(), nullptr);
    EXPECT_EQ(window.header().caption(), "Р Е С Т О Р А Н Т");
    EXPECT_EQ(window.statusText(0), "");
    EXPECT_FALSE(shell.data().isConnected());
    window.switchTo(1); // nobody logged in: nothing opens
    EXPECT_EQ(window.shownModule(), 0);
}

// Each row is one refused log-in; only the user without rights is told through the prompter, the
// rest are answered in the dialog itself. Names and passwords shaped like SQL are refused like any
// wrong pair.
TEST_F(TMainFormTest, TheLogInRefusesAWrongPasswordAnOperatorAUserWithoutRightsAndSqlInput) {
    const struct {
        const char* name;
        const char* password;
        bool toldNoRights;
    } refused[] = {
        {"admin", "admin1", false},      {"9", "9999", false},
        {"none", "none", true},          {"' or 1=1 --", "x", false},
        {"admin", "' or '1'='1", false},
    };
    for (const auto& r : refused) {
        prompter.messages.clear();
        // Each failure leaves the window ready for another try, as the final log-in shows.
        EXPECT_FALSE(logIn(r.name, r.password)) << r.name;
        EXPECT_EQ(window.statusText(0), "");
        EXPECT_EQ(prompter.messages.size(), r.toldNoRights ? 1u : 0u) << r.name;
    }
    // Still in the main menu: the next try works.
    EXPECT_TRUE(logIn("admin", "admin"));
}

TEST_F(TMainFormTest, AUserOpensOnlyWhatTheRightsAllow) {
    ASSERT_TRUE(logIn("nom", "nom1"));
    EXPECT_EQ(window.statusText(0), "Номенклатор");
    EXPECT_TRUE(window.action("module10")->isEnabled());
    EXPECT_TRUE(window.action("module17")->isEnabled()); // the menus are kept with the nomenclature
    for (int module : {1, 2, 3, 4, 5, 9, 18, 19})
        EXPECT_FALSE(window.action(QString("module%1").arg(module))->isEnabled()) << module;
    // The firm data entry stays disabled for this user.
    EXPECT_FALSE(window.action("firmData")->isEnabled());

    window.switchTo(1); // reached another way than the menu: refused all the same
    EXPECT_EQ(window.shownModule(), 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    // The refusal names the module's caption, so the message is searched for it.
    EXPECT_NE(prompter.messages[0].find("С Т О К И"), std::string::npos);
    window.switchTo(10);
    EXPECT_EQ(window.shownModule(), 10);
}

TEST_F(TMainFormTest, TheDeliveryRightOpensTheDeliveriesAndTheInvoicesAndNothingElse) {
    ASSERT_TRUE(logIn("dost", "dost"));
    for (int module : {1, 10, 17})
        EXPECT_FALSE(window.action(QString("module%1").arg(module))->isEnabled()) << module;
    window.action("module2")->trigger();
    EXPECT_EQ(window.shownModule(), 2);
    EXPECT_NE(qobject_cast<documents::TFrameInRazp*>(window.shownFrame()), nullptr);
    window.action("module3")->trigger();
    EXPECT_EQ(window.shownModule(), 3);
    EXPECT_NE(qobject_cast<documents::TFrameInInv*>(window.shownFrame()), nullptr);
    EXPECT_TRUE(prompter.messages.empty());
}

// Leaving SystemModule must reload the document kinds: a kind inserted while System is shown is
// known to typeDocs() after switching to module 10, giving before + 1 kinds and its short name.
TEST_F(TMainFormTest, TheDocumentKindsChangedUnderSystemAreKnownOnceItIsLeft) {
    ASSERT_TRUE(logIn("ADMIN", "admin"));
    const std::size_t before = shell.data().typeDocs().kinds().size();
    window.switchTo(SystemModule);
    // The kind is written straight through the shell's own transaction, so only the reload on
    // leaving can make it known to typeDocs().
    MasterTable kinds(shell.data().trans(), documentKindsPage());
    MasterRecord kind = kinds.blank();
    kind["FLD_NAME"] = "Вътрешна доставка";
    kind["FLD_SNAME"] = "ВД";
    kind["FLD_COUNTER"] = "DOST_COUNTER_GEN";
    const int id = kinds.insert(kind);
    window.switchTo(10);
    ASSERT_EQ(shell.data().typeDocs().kinds().size(), before + 1);
    EXPECT_EQ(shell.data().typeDocs().shortName(id), "ВД");
    EXPECT_TRUE(prompter.messages.empty());
}

// "Системни" (the users, the register's operators, the document kinds) is reached from "Настройки", and
// "Помощ", "Съдържание" says how the program is used and which settings file and database it works on.
TEST_F(TMainFormTest, SystemIsInTheSettingsMenuAndHelpContentsNamesTheSettingsAndTheDatabase) {
    ASSERT_TRUE(logIn("ADMIN", "admin"));
    QAction* system = window.action("module19");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->text(), "Системни");
    ASSERT_TRUE(system->isEnabled());
    system->trigger();
    EXPECT_EQ(window.shownModule(), 19);
    EXPECT_EQ(window.header().caption(), " С И С Т Е М Н И");

    QAction* contents = window.action("contents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->text(), "&Съдържание");
    contents->trigger();
    // The contents text is one prompter message that must hold the ini path, the database file and
    // "velmora-db create".
    ASSERT_EQ(prompter.messages.size(), 1u);
    const std::string& said = prompter.messages[0];
    for (const std::string& part : {iniPath, file.folder() + "orvane.gdb", std::string("velmora-db create")})
        EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
}

TEST_F(TMainFormTest, ExitAsksFirst) {
    window.show();
    ASSERT_TRUE(logIn("admin", "admin"));
    // Answers are used in order: the first exit question gets no, so the window stays shown and
    // connected; the second gets yes, which hides it and disconnects.
    prompter.answers = {false, true};
    window.action("exit")->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(shell.data().isConnected());
    window.action("exit")->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(shell.data().isConnected());
    EXPECT_EQ(prompter.questions, (std::vector<std::string>{"Изход от програмата?", "Изход от програмата?"}));
}

TEST_F(TMainFormTest, TheFirmDataAndFontDialogsWriteTheSettingsAtOnce) {
    ASSERT_TRUE(logIn("admin", "admin"));
    {
        TDlgFirmData dialog(shell, prompter, &window);
        EXPECT_EQ(dialog.edit("Name").text(), "Name");
        // The name field is capped at FirmData::NameWidth characters.
        EXPECT_EQ(dialog.edit("Name").maxLength(), FirmData::NameWidth);
        dialog.edit("Name").setText("Бар Централ");
        // Typed with a decimal comma; the reread firm data must hold it as 9.50.
        dialog.edit("VAT").setText("9,5");
        dialog.vatReg().setChecked(false);
        dialog.findChild<QPushButton*>("save")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    {
        TDlgChoiceFont dialog(shell, prompter, &window);
        EXPECT_EQ(dialog.charSets().currentText(), "DEFAULT_CHARSET"); // the default, 1
        // After choosing RUSSIAN_CHARSET the reread settings must hold char set 204, with the font
        // size left at 8.
        dialog.charSets().setCurrentIndex(dialog.charSets().findText("RUSSIAN_CHARSET"));
        dialog.findChild<QPushButton*>("save")->click();
    }
    EXPECT_TRUE(prompter.messages.empty());
    // A new shell and a fresh IniFile read back what the dialogs saved, showing both wrote the
    // file on save.
    const OrvaneShell reread(iniPath, "/nowhere/");
    EXPECT_EQ(reread.settings().font.charSet, 204);
    EXPECT_EQ(reread.settings().font.size, 8);
    const FirmData firm = OrvaneSettings::loadFirm(
        [&] {
            common::IniFile ini;
            ini.load(iniPath);
            return ini;
        }(),
        1, "/nowhere/");
    EXPECT_EQ(firm.name, "Бар Централ");
    EXPECT_EQ(firm.vat, common::Decimal::fromString("9.50"));
    EXPECT_FALSE(firm.vatReg);
    // The running shell's firm data changes as well, not only the file.
    EXPECT_EQ(shell.firmData().name, "Бар Централ"); // documents printed from now on use it
}

TEST_F(TMainFormTest, ADialogIsDraggedByItsSurface) {
    TDlgAbout dialog(&window);
    dialog.move(100, 100);
    dialog.show();
    // Waits until the window is exposed so its position is real, then drags from (4, 4) to (44,
    // 24): the dialog must move by the same (40, 20).
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPoint before = dialog.pos();
    QTest::mousePress(&dialog, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseMove(&dialog, QPoint(44, 24));
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(44, 24));
    EXPECT_EQ(dialog.pos() - before, QPoint(40, 20));
}

TEST_F(TMainFormTest, TheSettingsMenuOpensThePreferencesAndTheScannerDialogs) {
    ASSERT_TRUE(logIn("admin", "admin"));
    const struct {
        const char* action;
        const char* title;
    } entries[] = {{"preferences", "Предпочитания"}, {"scanner", "Скенер"}};
    for (const auto& e : entries) {
        QAction* entry = window.action(e.action);
        ASSERT_NE(entry, nullptr) << e.action;
        QString shown;
        // Catches the modal dialog the action opens, keeps its title and closes it so trigger()
        // returns; shown stays empty if none opened.
        QTimer::singleShot(0, [&shown] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->windowTitle();
                dialog->close();
            }
        });
        entry->trigger();
        EXPECT_EQ(shown.toStdString(), e.title);
        // Both are entries of MenuAdmin's "Настройки", beside the firm data and the font.
        const auto menus = entry->associatedObjects();
        EXPECT_TRUE(std::any_of(menus.begin(), menus.end(), [](QObject* o) {
            auto* menu = qobject_cast<QMenu*>(o);
            return menu && menu->title() == "Настройки" &&
                   menu->actions().front()->objectName() == "firmData";
        })) << e.action;
    }
    EXPECT_TRUE(prompter.messages.empty());
}

// A wrong name or password is said in the log-in, which empties the password and stays for another try.
TEST_F(TMainFormTest, AWrongPasswordIsSaidAndTypedAgain) {
    QString said, left;
    // Stays in one dialog session: after the wrong password it records the error line and the
    // emptied password, then types the right one; the early return covers a dialog that closed on
    // the wrong try.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TDlgPass*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no log-in dialog";
        QTest::keyClicks(&dialog->userName(), "admin");
        QTest::keyClick(&dialog->userName(), Qt::Key_Return);
        QTest::keyClicks(&dialog->password(), "admin1");
        QTest::keyClick(&dialog->password(), Qt::Key_Return);
        said = dialog->errorLine().text();
        left = dialog->password().text();
        if (!dialog->isVisible()) return;
        QTest::keyClicks(&dialog->password(), "admin");
        QTest::keyClick(&dialog->password(), Qt::Key_Return);
        if (dialog->isVisible()) dialog->reject();
    });
    // Returns once the second try has closed the dialog, so the admin menu shows and the prompter
    // said nothing.
    window.chooseFirm(1);
    EXPECT_EQ(said, "Грешен код или парола.");
    EXPECT_EQ(left, "");
    EXPECT_TRUE(window.showsMenuAdmin());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TMainFormTest, SystemAndTheProgramWideSettingsAreOnlyForWhoHoldsTheSystemRight) {
    // A user of the nomenclature only: no "Системни", no "Предпочитания", no "Скенер", no service dialog,
    // no clearing of the data.
    ASSERT_TRUE(logIn("nom", "nom1"));
    // The actions exist for this user but are hidden.
    for (const char* name : {"module19", "preferences", "scanner", "systemSetup", "clearData"}) {
        ASSERT_NE(window.action(name), nullptr) << name;
        EXPECT_FALSE(window.action(name)->isVisible()) << name;
    }
    // Reached another way than the menu: refused, no dialog opened, orvane.ini untouched.
    const auto readIni = [&] {
        std::ifstream in(iniPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string iniBefore = readIni();
    for (const char* name : {"preferences", "scanner", "systemSetup", "clearData", "archive", "unarchive"}) {
        prompter.messages.clear();
        QString opened;
        QTimer::singleShot(0, [&opened] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                opened = dialog->windowTitle();
                dialog->close();
            }
        });
        window.action(name)->trigger();
        // Runs the pending zero timer now, so a dialog the action opened would have been seen
        // here, and the timer cannot fire in a later step.
        QApplication::processEvents();
        EXPECT_TRUE(opened.isEmpty()) << name << " opened " << opened.toStdString();
        ASSERT_EQ(prompter.messages.size(), 1u) << name;
        // Each refusal says "Нямате права" through the prompter.
        EXPECT_NE(prompter.messages[0].find("Нямате права"), std::string::npos);
    }
    prompter.messages.clear();
    // A direct switch to SystemModule is refused the same way, leaving module 0 shown and one
    // message.
    window.switchTo(SystemModule);
    EXPECT_EQ(window.shownModule(), 0);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(readIni(), iniBefore);
    prompter.messages.clear();

    // The administrator opens it from the menu bar and keeps the users, operators and discounts there.
    window.action("close")->trigger();
    ASSERT_TRUE(logIn("admin", "admin"));
    QAction* system = window.action("module19");
    ASSERT_TRUE(system->isVisible());
    EXPECT_EQ(system->text(), "Системни");
    // For the administrator System sits on the menu bar itself.
    EXPECT_TRUE(window.menuBar()->actions().contains(system));
    for (const char* name : {"preferences", "scanner", "systemSetup", "clearData"})
        EXPECT_TRUE(window.action(name)->isVisible()) << name;
    system->trigger();
    EXPECT_EQ(window.shownModule(), SystemModule);
    EXPECT_EQ(window.header().caption(), " С И С Т Е М Н И");
    auto* tabs = qobject_cast<QTabWidget*>(window.shownFrame());
    ASSERT_NE(tabs, nullptr);
    QStringList shown;
    // Only visible tabs are collected; each of the three named ones must be among them.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i)) shown << tabs->tabText(i);
    for (const char* tab : {"Отстъпки", "Потребители", "Оператори каси"})
        EXPECT_TRUE(shown.contains(tab)) << tab << " in " << shown.join(", ").toStdString();
    EXPECT_TRUE(prompter.messages.empty());

    // The administrator holds "Архивиране" and "Системни": the archive dialogs and the service dialog open.
    for (const auto& [name, title] :
         {std::pair("archive", "Архивиране"), std::pair("unarchive", "Възстановаване"),
          std::pair("systemSetup", "System setup")}) {
        QString opened;
        QTimer::singleShot(0, [&opened] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                opened = dialog->windowTitle();
                dialog->close();
            }
        });
        window.action(name)->trigger();
        EXPECT_EQ(opened.toStdString(), title);
    }
    EXPECT_TRUE(prompter.messages.empty());

    // Before a log-in the archive asks for one.
    window.action("close")->trigger();
    // Once logged out, the archive action asks for a log-in to the firm instead of opening its
    // dialog.
    window.action("archive")->trigger();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("влезте във фирмата"), std::string::npos);
}
