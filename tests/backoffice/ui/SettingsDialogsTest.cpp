/*
 * Tests the shell's settings dialog and scanner dialog against a settings file written into a
 * temporary folder. The fixture writes the file and builds an OrvaneShell on it; each dialog fills
 * its controls from the shell's settings and on save writes the file and updates those settings at
 * once. Controls are found by object name through control, which throws when a name is absent.
 * File choices and messages go through ScriptedPrompter, while the modal printer choice is driven
 * through whenShown; the printer test needs a print server and is skipped without one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>

#include "backoffice/shell/ui/TDlgScanner.h"
#include "backoffice/shell/ui/TDlgSettings.h"
#include "common/IniFile.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/CupsServer.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::CupsServer;
using velmora::test::ScriptedPrompter;
using velmora::test::readFile;
using velmora::test::TempDir;

namespace {

// Throws instead of asserting so that it can return a reference; the test framework reports the
// exception as a failure.
template <class Control> Control& control(const QWidget& dialog, const char* key) {
    auto* found = dialog.findChild<Control*>(key);
    if (!found)
        throw std::runtime_error(std::string("no control ") + key);
    return *found;
}

// Calls click() straight on the button, with no mouse events.
void clickSave(QDialog& dialog) { dialog.findChild<QPushButton*>("save")->click(); }

// Runs `act` on the modal dialog of type D as soon as it is up; a dialog still open afterwards is
// closed, so that a test never waits on it.
template <class D> void whenShown(std::function<void(D&)> act) {
    // act is captured by value because the timer fires after whenShown has returned, once the
    // modal loop of the following click is running.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // A missing or different dialog records a failure, and any other modal window is closed so
        // the test does not hang on it.
        if (!dialog) {
            ADD_FAILURE() << "the expected dialog is not shown";
            if (QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// A settings file of a bar, with the firm's report folder and one report in it.
std::string writeSettings(const TempDir& dir) {
    // The firm's report folder holds one file, total.prt, chosen in the report test.
    const std::string reports = dir.file("reports");
    std::filesystem::create_directories(reports);
    std::ofstream(reports + "/total.prt") << "report\n";
    const std::string path = dir.file("orvane.ini");
    // The leading comment line is checked to survive saving; RoundLv, DataFormat, DefVATGroup,
    // Printer, NeedCyr and ReportTotal are the values the first test expects to see.
    std::ofstream(path) << "; the bar's back office\n[Global]\nRoundLv=3\nDataFormat=MM.dd.yyyy\nDefVATGroup=2\n"
                           "[Print]\nPrinter=GEN\nNeedCyr=1\n[Request]\nReportTotal=old.prt\n[Firm1]\nReportPath="
                        << reports << "/\n";
    return path;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    // Members are built in declaration order: dir first, then the file and paths inside it, then
    // the shell on that file.
    TempDir dir;
    std::string path = writeSettings(dir);
    std::string reports = dir.file("reports");
    // Kept in an optional so a test can rebuild the shell on another path with emplace.
    std::optional<OrvaneShell> shell{std::in_place, path, "/p/"};
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(SettingsDialogTest, TheTabsShowTheValuesInMemoryAndSaveTheEditedOnesAtOnce) {
    TDlgSettings dialog(*shell, prompter);
    EXPECT_EQ(dialog.windowTitle(), "Предпочитания");
    QStringList tabs;
    for (int i = 0; i < dialog.tabs().count(); ++i)
        tabs << dialog.tabs().tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Глобални", "Стоки", "Доставки", "Продажби", "Ревизии", "Заявки", "Принтер",
                                 "Предупреждения", "Бон"}));
    EXPECT_EQ(dialog.tabs().currentIndex(), 0);

    // What the file and the defaults say.
    EXPECT_EQ(control<QSpinBox>(dialog, "PLULength").value(), 6);
    EXPECT_EQ(control<QSpinBox>(dialog, "RoundLv").value(), 3);
    EXPECT_EQ(control<QComboBox>(dialog, "DefVATGroup").currentText(), "В");
    EXPECT_EQ(control<QComboBox>(dialog, "DataFormat").currentText(), "MM.dd.yyyy");
    EXPECT_TRUE(control<QCheckBox>(dialog, "PriceWithVAT").isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, "ReportTotal").text(), "old.prt");
    EXPECT_TRUE(control<QCheckBox>(dialog, "PrintNullReq").isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, "Printer").text(), "GEN");
    EXPECT_TRUE(control<QRadioButton>(dialog, "TextPrint").isChecked());
    // The file's default family "Epson Printers" is none of the list's exactly.
    EXPECT_EQ(control<QComboBox>(dialog, "ESCModel").currentIndex(), -1);

    // Each edit lands in a different section: Global, Delivery, Request and Bon.
    control<QSpinBox>(dialog, "RoundQuan").setValue(2);
    control<QComboBox>(dialog, "DataFormat").setCurrentText("yyyy.MM.dd");
    control<QCheckBox>(dialog, "SavePrint").setChecked(true);
    control<QCheckBox>(dialog, "FillNullReq").setChecked(true);
    control<QCheckBox>(dialog, "Void").setChecked(true);
    clickSave(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.messages.empty());

    // Rereads the file from disk, so what was written is checked, not what is held in memory.
    common::IniFile file;
    file.load(path);
    EXPECT_EQ(file.getString("Global", "DataFormat"), "yyyy.MM.dd");
    // RoundQuan 2 is also expected to give the shell a quanFormat of "%.2f".
    EXPECT_EQ(file.getString("Global", "RoundQuan"), "2");
    EXPECT_EQ(file.getString("Global", "RoundLv"), "3");
    // DefVATGroup is written back as "2" though the box shows "В".
    EXPECT_EQ(file.getString("Global", "DefVATGroup"), "2");
    EXPECT_EQ(file.getString("Delivery", "SavePrint"), "1");
    EXPECT_EQ(file.getString("Request", "FillNullReq"), "1");
    EXPECT_EQ(file.getString("Bon", "Void"), "1");
    EXPECT_EQ(file.getString("Print", "ESCModel"), ""); // nothing selected, saved empty
    EXPECT_EQ(file.getString("Print", "NeedCyr"), "1");
    // The file's leading comment survives the save.
    EXPECT_TRUE(readFile(path).starts_with("; the bar's back office\n"));
    // In force without a restart.
    EXPECT_EQ(shell->settings().dataFormat, "yyyy.MM.dd");
    EXPECT_EQ(shell->settings().quanFormat(), "%.2f");
    EXPECT_TRUE(shell->settings().bonVoid);
}

TEST_F(SettingsDialogTest, CancelAndTheUnkeptBoxesChangeNothing) {
    const std::string before = readFile(path);
    {
        // The block destroys this dialog before the file is compared; cancelling after PLULength 9
        // must leave the file's bytes and the shell's 6 unchanged.
        TDlgSettings dialog(*shell, prompter);
        control<QSpinBox>(dialog, "PLULength").setValue(9);
        dialog.findChild<QPushButton*>("cancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(shell->settings().pluLength, 6);

    // The boxes of "Продажби" and the unkept ones of "Доставки" are shown disabled.
    TDlgSettings dialog(*shell, prompter);
    // Tab 2 is "Доставки" with 4 disabled boxes and tab 3 is "Продажби" with 6.
    for (int tab : {2, 3}) {
        int idle = 0;
        for (const QCheckBox* box : dialog.tabs().widget(tab)->findChildren<QCheckBox*>())
            idle += box->isEnabled() ? 0 : 1;
        EXPECT_EQ(idle, tab == 2 ? 4 : 6) << dialog.tabs().tabText(tab).toStdString();
    }
}

TEST_F(SettingsDialogTest, GraphicPrintingHidesTheEscapeCodesAndKeepsTheirValues) {
    TDlgSettings dialog(*shell, prompter);
    // Shown with tab 6, "Принтер", current, because widgets on a hidden window or page never
    // report isVisible true.
    dialog.show();
    dialog.tabs().setCurrentIndex(6);
    auto& escModel = control<QComboBox>(dialog, "ESCModel");
    auto& needCyr = control<QCheckBox>(dialog, "NeedCyr");
    EXPECT_TRUE(escModel.isVisible());
    EXPECT_TRUE(needCyr.isVisible());
    // A family is chosen before graphic printing hides the box, to see that it is kept.
    escModel.setCurrentText("HP printers");

    control<QRadioButton>(dialog, "GraphicPrint").click();
    EXPECT_FALSE(escModel.isVisible());
    EXPECT_FALSE(needCyr.isVisible());
    control<QRadioButton>(dialog, "TextPrint").click();
    EXPECT_TRUE(escModel.isVisible());
    EXPECT_EQ(escModel.currentText(), "HP printers");
    EXPECT_TRUE(needCyr.isChecked());

    // Saved while hidden: the hidden values are written as they are.
    control<QRadioButton>(dialog, "GraphicPrint").click();
    clickSave(dialog);
    EXPECT_EQ(shell->settings().escModel, "HP printers");
    EXPECT_TRUE(shell->settings().needCyr);
    EXPECT_FALSE(shell->settings().textPrint);
}

TEST_F(SettingsDialogTest, AReportFileIsChosenFromTheFirmsReportFolderByItsName) {
    TDlgSettings dialog(*shell, prompter);
    auto& total = control<QLineEdit>(dialog, "ReportTotal");
    // Each choice feeds one answer to one click through the prompter.
    const struct {
        std::optional<std::string> chosen;
        const char* shown;
    } choices[] = {
        {reports + "/total.prt", "total.prt"},  // an existing file: its name without the folder
        {reports + "/missing.prt", "total.prt"}, // no such file: the box keeps its text
        {std::nullopt, "total.prt"},             // cancelled
    };
    for (const auto& c : choices) {
        // A one-element queue; a nullopt element makes the prompter return no file, as a cancel
        // would.
        prompter.files = {c.chosen};
        control<QPushButton>(dialog, "chooseReportTotal").click();
        EXPECT_EQ(total.text().toStdString(), c.shown) << c.chosen.value_or("cancelled");
    }
    // Three file choices were shown: the folder keeps the settings file's trailing slash, and the
    // filter is passed as the prompter receives it.
    ASSERT_EQ(prompter.fileChoices.size(), 3u);
    EXPECT_EQ(prompter.fileChoices[0].title, "Избор на репорт");
    EXPECT_EQ(prompter.fileChoices[0].folder, reports + "/");
    EXPECT_EQ(prompter.fileChoices[0].filter, "Report files (*.prt);;All files (*)");
    // Choosing for ReportTotal leaves the other report fields empty.
    EXPECT_EQ(control<QLineEdit>(dialog, "ReportStoki").text(), "");
}

TEST_F(SettingsDialogTest, ThePrinterIsChosenFromThePrintServersQueues) {
    if (auto why = CupsServer::unavailable())
        GTEST_SKIP() << *why;
    CupsServer server;
    // Two queues, so the list's first row and a second one can both be checked.
    server.addRawQueue("BAR");
    server.addRawQueue("KITCHEN");
    TDlgSettings dialog(*shell, prompter);
    auto& printer = control<QLineEdit>(dialog, "Printer");

    // Armed before the click that opens the modal choice; cancelling after selecting row 1 keeps
    // "GEN".
    whenShown<TDlgChoicePrinter>([](TDlgChoicePrinter& choice) {
        EXPECT_EQ(choice.windowTitle(), "Избор на принтер");
        auto& list = control<QListWidget>(choice, "printers");
        ASSERT_EQ(list.count(), 2);
        EXPECT_EQ(list.currentItem()->text(), "BAR"); // the first one selected
        list.setCurrentRow(1);
        choice.findChild<QPushButton*>("cancel")->click();
    });
    control<QPushButton>(dialog, "choosePrinter").click();
    EXPECT_EQ(printer.text(), "GEN");

    // Choosing row 1 writes "KITCHEN" into the printer field.
    whenShown<TDlgChoicePrinter>([](TDlgChoicePrinter& choice) {
        control<QListWidget>(choice, "printers").setCurrentRow(1);
        choice.findChild<QPushButton*>("choose")->click();
    });
    control<QPushButton>(dialog, "choosePrinter").click();
    EXPECT_EQ(printer.text(), "KITCHEN");
}

TEST_F(SettingsDialogTest, AFileThatCannotBeWrittenIsToldAndTheDialogStaysOpen) {
    // The folder "gone" does not exist, so writing fails; with no file to read, the shell holds
    // the default roundLv of 2.
    shell.emplace(dir.file("gone/orvane.ini"), "/p/");
    TDlgSettings dialog(*shell, prompter);
    dialog.show();
    control<QSpinBox>(dialog, "RoundLv").setValue(4);
    clickSave(dialog);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].starts_with("Настройките не са записани")) << prompter.messages[0];
    // The failed save keeps the dialog open and leaves the shell's roundLv at 2, not the 4 typed.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(shell->settings().roundLv, 2);
}

TEST_F(SettingsDialogTest, TheScannerDialogEncodesItsChoicesAndFollowsTheType) {
    {
        // The block destroys the dialog before the file is read back.
        TDlgScanner dialog(*shell, prompter);
        EXPECT_EQ(dialog.windowTitle(), "Скенер");
        EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
        // No section yet: the defaults.
        EXPECT_EQ(control<QComboBox>(dialog, "Port").currentText(), "COM1");
        EXPECT_EQ(control<QComboBox>(dialog, "ByteSize").currentText(), "8");
        EXPECT_EQ(control<QComboBox>(dialog, "BaudRate").currentText(), "4800");
        EXPECT_EQ(control<QComboBox>(dialog, "Type").currentText(), "Serial");

        // The line settings are enabled only for Serial and Prefix and Suffix only for Keyboard;
        // the types go Keyboard, Serial, Keyboard so that both switches are checked and the dialog
        // ends on Keyboard.
        const char* line[] = {"Port", "Parity", "StopBits", "ByteSize", "BaudRate"};
        const struct {
            const char* type;
            bool lineEnabled;
        } types[] = {{"Keyboard", false}, {"Serial", true}, {"Keyboard", false}};
        for (const auto& t : types) {
            control<QComboBox>(dialog, "Type").setCurrentText(t.type);
            for (const char* key : line)
                EXPECT_EQ(control<QComboBox>(dialog, key).isEnabled(), t.lineEnabled) << t.type << " " << key;
            for (const char* key : {"Prefix", "Suffix"})
                EXPECT_EQ(control<QLineEdit>(dialog, key).isEnabled(), !t.lineEnabled) << t.type << " " << key;
        }
        // Some choices are stored as codes, not text: Type Keyboard as "1", Parity Odd as "1",
        // BaudRate 9600 as "6".
        control<QComboBox>(dialog, "BaudRate").setCurrentText("9600");
        control<QComboBox>(dialog, "Parity").setCurrentText("Odd");
        control<QComboBox>(dialog, "StopBits").setCurrentText("2");
        control<QComboBox>(dialog, "ByteSize").setCurrentText("7");
        control<QComboBox>(dialog, "Port").setCurrentText("COM3");
        control<QLineEdit>(dialog, "Prefix").setText("]C");
        clickSave(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    common::IniFile file;
    file.load(path);
    const struct {
        const char* key;
        const char* value;
    } written[] = {{"Type", "1"},     {"Port", "COM3"}, {"Parity", "1"}, {"StopBits", "2"},
                   {"ByteSize", "7"}, {"BaudRate", "6"}, {"Prefix", "]C"}, {"Suffix", ""}};
    // The section holds exactly these eight keys, Suffix included though empty.
    EXPECT_EQ(file.keys("Scanner").size(), std::size(written));
    for (const auto& w : written)
        EXPECT_EQ(file.getString("Scanner", w.key, "(missing)"), w.value) << w.key;

    // Opened again: what was saved; "Отказ" writes nothing.
    const std::string before = readFile(path);
    // Reopened on the saved Keyboard type, so Port is disabled; switching the type and then
    // cancelling must leave the file unchanged.
    TDlgScanner again(*shell, prompter);
    EXPECT_EQ(control<QComboBox>(again, "BaudRate").currentText(), "9600");
    EXPECT_EQ(control<QComboBox>(again, "Parity").currentText(), "Odd");
    EXPECT_FALSE(control<QComboBox>(again, "Port").isEnabled());
    control<QComboBox>(again, "Type").setCurrentText("Serial");
    again.findChild<QPushButton*>("cancel")->click();
    EXPECT_EQ(readFile(path), before);
}

TEST_F(SettingsDialogTest, EveryTabCaptionIsShownWhole) {
    TDlgSettings dialog(*shell, prompter);
    dialog.show();
    // Waits for the window to be exposed so the tab bar has its real geometry before the
    // rectangles are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QTabBar& bar = *dialog.tabs().tabBar();
    for (int i = 0; i < bar.count(); ++i) {
        SCOPED_TRACE(bar.tabText(i).toStdString());
        // A caption counts as whole when its tab lies inside the bar and is at least as wide as
        // its text.
        EXPECT_TRUE(bar.rect().contains(bar.tabRect(i)));
        EXPECT_GE(bar.tabRect(i).width(), bar.fontMetrics().horizontalAdvance(bar.tabText(i)));
    }
}
