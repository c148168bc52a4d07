/*
 * Checks that the single-instance key follows the settings file's real location: "." segments,
 * ".." hops and a symlinked folder give one key, while another folder or program name gives
 * another. Also checks that installing Qt's translations makes QMessageBox's standard buttons read
 * in Bulgarian.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <filesystem>
#include <fstream>

#include "components/QtTranslations.h"
#include "components/SingleInstance.h"
#include "tests/support/TestDatabase.h"

using velmora::components::QtTranslations;
using velmora::components::SingleInstance;

namespace {

// The guard is the settings file's: every spelling of one file gives one key, two files two keys.
TEST(SingleInstance, TheGuardIsNamedAfterTheSettingsFileItself) {
    velmora::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "desk1");
    std::filesystem::create_directories(dir.path() / "desk2");
    // Only desk1/tillo.ini is created, so every spelling of it can resolve to one real file;
    // desk2/tillo.ini never exists.
    std::ofstream((dir.path() / "desk1/tillo.ini").string()) << "[Global]\n";
    std::filesystem::create_directory_symlink(dir.path() / "desk1", dir.path() / "link");
    const auto key = [](const std::filesystem::path& p) {
        return SingleInstance::keyFor("velmora-tillo", QString::fromStdString(p.string()));
    };
    const QString desk1 = key(dir.path() / "desk1/tillo.ini");
    EXPECT_EQ(key(dir.path() / "desk1/./tillo.ini"), desk1);
    EXPECT_EQ(key(dir.path() / "desk2/../desk1/tillo.ini"), desk1);
    EXPECT_EQ(key(dir.path() / "link/tillo.ini"), desk1);
    EXPECT_NE(key(dir.path() / "desk2/tillo.ini"), desk1); // not written yet: its own key all the same
    EXPECT_NE(SingleInstance::keyFor("velmora-orvane",
                                     QString::fromStdString((dir.path() / "desk1/tillo.ini").string())),
              desk1);
    // The key begins with the program name passed in, followed by a hyphen.
    EXPECT_TRUE(desk1.startsWith("velmora-tillo-"));
}

// Qt's own buttons speak Bulgarian once its translations are loaded.
TEST(QtTranslations, AYesNoQuestionShowsDaAndNe) {
    // Without the translation files the button checks below would say nothing, so the test stops
    // here and names the package to install.
    ASSERT_TRUE(QtTranslations::install()) << "qt6-translations-l10n is not installed";
    QMessageBox question(QMessageBox::Question, "Потвърждение", "Изход от програмата?",
                         QMessageBox::Yes | QMessageBox::No);
    // remove('&') drops the mnemonic marker, so only the visible word is compared.
    EXPECT_EQ(question.button(QMessageBox::Yes)->text().remove('&'), "Да");
    EXPECT_EQ(question.button(QMessageBox::No)->text().remove('&'), "Не");
    QMessageBox cancel(QMessageBox::Warning, "", "", QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(cancel.button(QMessageBox::Cancel)->text().remove('&'), "Отказ");
}

} // namespace
