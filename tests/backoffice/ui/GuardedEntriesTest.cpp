/*
 * Checks two things against a test database. First, that callables wrapped by guard tell whatever
 * they throw through the prompter instead of letting it reach Qt, and that guarded runs one at
 * once and reports by its result. Second, that every list's filter fields cope with text at and
 * beyond their column's width. The fixture seeds one contractor, two goods rows and one menu line,
 * and check types into each list's field and reads the row count of that list's grid model. The
 * prompter's messages must stay empty for every list, so an error raised anywhere while filtering
 * shows up as a told message.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <stdexcept>

#include "backoffice/base/core/UnitOfWork.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/MasterPage.h"
#include "backoffice/masterdata/ui/ContractorFilterBar.h"
#include "backoffice/masterdata/ui/NomenclatureFrame.h"
#include "backoffice/masterdata/ui/TDlgChoiceContr.h"
#include "backoffice/menus/ui/TFrameMenu.h"
#include "backoffice/recipes/ui/TPageStokiRecipe.h"
#include "backoffice/stock/ui/TDlgChoiceStoka.h"
#include "backoffice/stock/ui/TPageStoki.h"
#include "components/DataGrid.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDatabase;

namespace {

// Appends `unit` `times` times; zero or fewer gives an empty string. For example, repeated("Д",
// 32) is 32 characters.
QString repeated(const QString& unit, int times) {
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

// What Qt calls runs through the guard: whatever it throws is told and the program goes on (an exception
// reaching Qt's event loop would end it).
TEST(GuardTest, AnExceptionThrownInASlotIsToldAndTheWindowGoesOn) {
    // One prompter serves every case, so its messages are cleared before each click and each
    // expectation sees only its own case's text.
    ScriptedPrompter prompter;
    // The last case throws an int, which is no exception class at all, so the guard's own fallback
    // wording is expected there.
    const struct {
        const char* what;
        std::function<void()> fail;
        std::string told;
    } cases[] = {
        {"a refusal in its words", [] { throw SaveRefused("„Код“: само цифри."); }, "„Код“: само цифри."},
        {"a conflict in its words", [] { throw SaveConflict("Рецептата е изтрита."); },
         "Рецептата е изтрита."},
        {"any error by its text", [] { throw std::runtime_error("Файлът не може да бъде записан."); },
         "Файлът не може да бъде записан."},
        {"a database error", [] { throw db::Error::connectionLost("connection lost"); }, "connection lost"},
        {"something that is no error", [] { throw 42; }, "Неочаквана грешка."},
    };
    // A fresh button for each case keeps earlier connections from firing again on this click.
    for (const auto& c : cases) {
        QPushButton button;
        // With the button as the context object, the connection goes when the button is destroyed
        // at the end of the loop body.
        QObject::connect(&button, &QPushButton::clicked, &button, guard(prompter, c.fail));
        prompter.messages.clear();
        // click() emits clicked synchronously, so the guard has already told its message by the
        // next line.
        button.click();
        EXPECT_EQ(prompter.messages, std::vector<std::string>{c.told}) << c.what;
    }

    // A member function as the slot, with and without the signal's argument.
    struct Counter : QObject {
        // Both slots count here; 2 after one click shows that the throw in fail did not stop the
        // second connection from running.
        int runs = 0;
        void fail() {
            ++runs;
            throw std::runtime_error("не");
        }
        // take accepts clicked's bool argument and fail accepts none; guard must adapt both forms.
        void take(bool) { ++runs; }
    } counter;
    QPushButton button;
    // Qt calls slots in the order they were connected, so fail throws first and take still runs
    // after it.
    QObject::connect(&button, &QPushButton::clicked, &counter, guard(prompter, &counter, &Counter::fail));
    QObject::connect(&button, &QPushButton::clicked, &counter, guard(prompter, &counter, &Counter::take));
    prompter.messages.clear();
    button.click();
    EXPECT_EQ(counter.runs, 2);
    // Only fail's text is told; take throws nothing.
    EXPECT_EQ(prompter.messages, std::vector<std::string>{"не"});
    // guarded gives true for a callable that returns and false for one that throws SaveRefused.
    EXPECT_TRUE(guarded(prompter, [] {}));
    EXPECT_FALSE(guarded(prompter, [] { throw SaveRefused("x"); }));
}

namespace {

// Every list's filter fields typed to their columns' width and beyond: a value as wide as its column
// finds its row, a longer one finds nothing, and nothing fails.
class OverlongFilterFieldsTest : public ::testing::Test {
protected:
    // Both goods rows carry the same name Item, yet each list below expects exactly one row by
    // name: the goods and stock lists list only the FLD_RECIPE 0 row, and the recipe list only the
    // FLD_RECIPE 1 row.
    void SetUp() override {
        db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_TYPE, FLD_VATNUM) values (0, ?, 0, ?)",
                 Contractor.toStdString(), VatNumber.toStdString());
        db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME) values (1, 0, ?, ?)",
                 Plu.toStdString(), Item.toStdString());
        db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME) values (2, 1, ?, ?)",
                 RecipePlu.toStdString(), Item.toStdString());
        db::exec(tr, "insert into TBL_MENU (FLD_ID, FLD_NAME) values (1, 'Меню')");
        db::exec(tr,
                 "insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME) values (1, 1, ?, ?)",
                 Plu.toStdString(), Item.toStdString());
        // commitRetaining commits the seed and keeps tr open, because every page below runs on it.
        tr.commitRetaining();
    }

    // Types each text into the field and counts the rows listed after it.
    void check(const char* list, QLineEdit* field, const components::DataGrid& grid,
               const QString& fullWidth) {
        // An ASSERT in a void helper only returns from check, and the test goes on with the next
        // list.
        ASSERT_NE(field, nullptr) << list;
        // setText alone must refilter: the row count is read straight after, with no key press or
        // event processing in between.
        field->setText(fullWidth);
        EXPECT_EQ(grid.model()->rowCount(), 1) << list << ": " << fullWidth.toStdString();
        // Three longer texts: one extra digit, one extra Cyrillic letter, and the value 40 times
        // over (64 × 40 = 2560 characters for Item).
        for (const QString& longer : {fullWidth + "1", fullWidth + "Я", repeated(fullWidth, 40)}) {
            field->setText(longer);
            // When the field truncates to its maxLength, the kept text is no longer than the
            // column, so only its length is checked, not the row count.
            if (field->text() != longer) { // the field itself keeps no more than its width
                EXPECT_LE(field->text().size(), field->maxLength()) << list;
                continue;
            }
            // A text kept whole and wider than its column can match no stored value, so it must
            // list no rows rather than fail in the query.
            EXPECT_EQ(grid.model()->rowCount(), 0) << list << ": " << longer.size() << " characters";
        }
        // Clearing restores the full list before the next check on the same grid.
        field->clear();
        EXPECT_EQ(prompter.messages, std::vector<std::string>{}) << list;
    }

    // Values exactly as wide as their columns: 10, 32, 8 and 64 characters.
    const QString VatNumber = "1234567890";
    const QString Contractor = repeated("Д", 32);
    const QString Plu = "00012345";
    const QString RecipePlu = "10012345";
    const QString Item = repeated("Ж", 64);

    // Members are built in declaration order, each from the ones above it, and destroyed in
    // reverse, so tr ends before the connection and the file it uses.
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    ScriptedPrompter prompter;
    StockContext context{tr, prompter, 6, false, 1};
};

} // namespace

TEST_F(OverlongFilterFieldsTest, EveryListsFilterTakesATextLongerThanItsColumn) {
    std::unique_ptr<QWidget> frame(createNomenclatureFrame(10, tr, prompter, nullptr));
    // Tab 0 of the nomenclature frame is the contractors' page; its filter bar is looked up
    // anywhere under the frame.
    auto* contractors = qobject_cast<MasterPage*>(qobject_cast<QTabWidget*>(frame.get())->widget(0));
    ASSERT_NE(contractors, nullptr);
    auto* bar = frame->findChild<ContractorFilterBar*>();
    check("contractors by tax number", bar->findChild<QLineEdit*>("vatnum"), contractors->grid(), VatNumber);
    check("contractors by name", bar->findChild<QLineEdit*>("name"), contractors->grid(), Contractor);

    // The choice dialog is built but never shown; its filters work on its grid all the same.
    TDlgChoiceContr contractorChoice(tr, prompter);
    check("contractor choice by tax number", contractorChoice.filterBar().findChild<QLineEdit*>("vatnum"),
          contractorChoice.list().grid(), VatNumber);
    check("contractor choice by name", contractorChoice.filterBar().findChild<QLineEdit*>("name"),
          contractorChoice.list().grid(), Contractor);

    TPageStoki goods(context);
    check("goods by code", goods.findChild<QLineEdit*>("plu"), goods.grid(), Plu);
    check("goods by name", goods.findChild<QLineEdit*>("name"), goods.grid(), Item);

    TDlgChoiceStoka stockChoice(context);
    check("stock choice by code", stockChoice.findChild<QLineEdit*>("plu"), stockChoice.grid(), Plu);

    recipes::TPageStokiRecipe recipeList(tr, prompter, {.userId = 1, .pluLength = 6},
                                         [] { return std::nullopt; });
    // Only RecipePlu finds a row here, because this list holds the recipe row alone.
    check("recipes by code", recipeList.findChild<QLineEdit*>("plu"), recipeList.grid(), RecipePlu);
    check("recipes by name", recipeList.findChild<QLineEdit*>("name"), recipeList.grid(), Item);

    TFrameMenu menu(tr, prompter, 4, 1, [] { return std::nullopt; });
    // The menu's filter fields go by other object names than the other lists' fields.
    check("menu lines by code", menu.findChild<QLineEdit*>("pluFilter"), menu.grid(), Plu);
    check("menu lines by name", menu.findChild<QLineEdit*>("nameFilter"), menu.grid(), Item);
}
