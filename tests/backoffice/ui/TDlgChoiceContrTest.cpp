/*
 * Tests the contractor filter bar on the nomenclature frame's first page and the contractor choice
 * dialog, against four contractors the fixture writes into a test database. The frame and each
 * dialog work on the fixture's transaction, so they see the rows inserted beforehand and any
 * contractor added from the dialog. choose() runs the dialog modally, so its checks are queued
 * with whenChoiceOpens before the call and run inside its event loop; choose() returns only once
 * that work has closed the dialog.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/masterdata/ui/ContractorFilterBar.h"
#include "backoffice/masterdata/ui/NomenclatureFrame.h"
#include "backoffice/masterdata/ui/TDlgChoiceContr.h"
#include "components/DataGrid.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/EditorDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using namespace velmora::test;

namespace {

// Reads column 1 of every row and sorts the result, so the expectations hold whatever order the
// grid shows its rows in.
QStringList namesShown(const components::DataGrid& grid) {
    QStringList names;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        names << grid.model()->index(row, 1).data().toString(); // "Контрагент"
    names.sort();
    return names;
}

// The cell of the contractor's name in the list (invalid when it is not listed).
QModelIndex rowNamed(const QTableView& view, const QString& name) {
    for (int row = 0; row < view.model()->rowCount(); ++row)
        if (view.model()->index(row, 1).data().toString() == name) return view.model()->index(row, 1);
    return {};
}

class ContractorListsTest : public ::testing::Test {
protected:
    ContractorListsTest() {
        const struct {
            const char* name;
            int type;
        } contractors[] = {{"ИВАНОВ ООД", 0}, {"ДИВА ЕТ", 1}, {"ИВКО", 2}, {"МЕСАР", 0}};
        for (const auto& c : contractors)
            db::exec(tr,
                     "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_TYPE, FLD_VATNUM) values (0, ?, ?, '1')",
                     c.name, c.type);
        // Commits but keeps tr open, since the frame and the dialogs below work on this same
        // transaction.
        tr.commitRetaining();
    }
    // Ids are looked up by name rather than assumed, because every row is inserted with FLD_ID 0
    // and the tests compare against whatever id was stored.
    int idOf(const char* name) {
        return db::query1(tr, "select FLD_ID from TBL_CONTR where FLD_NAME = ?", name)
            .get<std::int32_t>("FLD_ID");
    }

    // Members are built in declaration order: the connection needs the file and the transaction
    // needs the connection, so reordering them breaks construction.
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    ScriptedPrompter prompter;
};

// Works in the choice dialog as soon as it is up.
void whenChoiceOpens(std::function<void(TDlgChoiceContr&)> work) {
    // A zero timer fires only once an event loop runs, here the modal loop that choose() starts; a
    // failing ASSERT_NE leaves just this lambda.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TDlgChoiceContr*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        work(*dialog);
        // Rejecting a dialog that is still open lets choose() return, so a failed check cannot
        // hang the test.
        if (dialog->isVisible()) dialog->reject();
    });
}

} // namespace

TEST_F(ContractorListsTest, TheContractorsPageListsWhatItsFilterBarHoldsAsSoonAsItChanges) {
    QWidget* frame = createNomenclatureFrame(10, tr, prompter, nullptr);
    auto* page = qobject_cast<MasterPage*>(qobject_cast<QTabWidget*>(frame)->widget(0));
    ASSERT_NE(page, nullptr);
    auto* bar = frame->findChild<ContractorFilterBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(namesShown(page->grid()).size(), 4);
    bar->findChild<QLineEdit*>("name")->insert("ИВ");
    EXPECT_EQ(namesShown(page->grid()), (QStringList{"ИВАНОВ ООД", "ИВКО"}));
    bar->findChild<QCheckBox*>("nameContains")->setChecked(true);
    EXPECT_EQ(namesShown(page->grid()), (QStringList{"ДИВА ЕТ", "ИВАНОВ ООД", "ИВКО"}));
    bar->setType(0); // "Доставчик": on the page, suppliers only
    EXPECT_EQ(namesShown(page->grid()), QStringList{"ИВАНОВ ООД"});
    delete frame;
}

TEST_F(ContractorListsTest, TheChoiceDialogOffersThePresetTypeAndGivesBackTheContractorChosen) {
    // Suppliers to choose from: also those that are both; a double-click takes the row.
    whenChoiceOpens([](TDlgChoiceContr& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Избор контрагент");
        EXPECT_EQ(namesShown(dialog.list().grid()), (QStringList{"ИВАНОВ ООД", "ИВКО", "МЕСАР"}));
        dialog.filterBar().findChild<QLineEdit*>("name")->insert("ИВ");
        EXPECT_EQ(namesShown(dialog.list().grid()), (QStringList{"ИВАНОВ ООД", "ИВКО"}));
        auto& view = dialog.list().grid().view();
        view.setCurrentIndex(rowNamed(view, "ИВКО")); // the press before the double-click
        emit view.doubleClicked(rowNamed(view, "ИВКО"));
    });
    // Blocks until the queued work has run in the dialog and the double-click has closed it with
    // ИВКО.
    EXPECT_EQ(TDlgChoiceContr(tr, prompter).choose(0), idOf("ИВКО"));

    // From the keyboard alone: the list opens with its first row current, and Enter takes it.
    whenChoiceOpens([](TDlgChoiceContr& dialog) {
        // Nothing is selected by hand: Enter on the type combo box takes the row that was current
        // when the list opened.
        QTest::keyClick(dialog.filterBar().findChild<QComboBox*>("type"), Qt::Key_Return);
    });
    EXPECT_EQ(TDlgChoiceContr(tr, prompter).choose(0), idOf("ИВАНОВ ООД"));

    // Every contractor; "Избор" without a current row keeps the dialog open, "Отказ" gives none.
    whenChoiceOpens([](TDlgChoiceContr& dialog) {
        EXPECT_EQ(namesShown(dialog.list().grid()).size(), 4);
        dialog.list().grid().view().setCurrentIndex({});
        dialog.findChild<QPushButton*>("choose")->click();
        EXPECT_TRUE(dialog.isVisible());
        dialog.findChild<QPushButton*>("cancel")->click();
    });
    EXPECT_EQ(TDlgChoiceContr(tr, prompter).choose(-1), std::nullopt);

    // Clients; "Нов" adds one with the contractor editor, shown at once and taken with "Избор".
    whenChoiceOpens([](TDlgChoiceContr& dialog) {
        EXPECT_EQ(namesShown(dialog.list().grid()), (QStringList{"ДИВА ЕТ", "ИВКО"}));
        // Queued before "new" is clicked, so it runs inside the contractor editor's own modal loop
        // and saves the client before the click returns.
        whenEditorOpens([](MasterEditor& editor) {
            EXPECT_EQ(editor.windowTitle(), "Контрагент");
            retype(editor.control("FLD_NAME"), "НОВ КЛИЕНТ");
            retype(editor.control("FLD_VATNUM"), "204");
            qobject_cast<QComboBox*>(editor.control("FLD_TYPE"))->setCurrentIndex(1);
            clickSave(editor);
        });
        dialog.findChild<QPushButton*>("new")->click();
        EXPECT_EQ(namesShown(dialog.list().grid()), (QStringList{"ДИВА ЕТ", "ИВКО", "НОВ КЛИЕНТ"}));
        auto& view = dialog.list().grid().view();
        view.setCurrentIndex(rowNamed(view, "НОВ КЛИЕНТ"));
        dialog.findChild<QPushButton*>("choose")->click();
    });
    const std::optional<int> chosen = TDlgChoiceContr(tr, prompter).choose(1);
    EXPECT_EQ(chosen, idOf("НОВ КЛИЕНТ"));
    // The streamed front() is evaluated only when the expectation fails, so it never reads an
    // empty list.
    EXPECT_TRUE(prompter.messages.empty()) << prompter.messages.front();
}
