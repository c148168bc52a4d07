/*
 * Drives the recipe dialog TDlgCartonRecipe and the recipe list page TPageStokiRecipe through
 * their widgets and grid models on a test database. A ScriptedPrompter takes the place of message
 * boxes: it records messages and questions and answers from a queue. The dialog gets a picker that
 * returns goods ids for new components, and either no id for a new recipe or an id to edit. The
 * page filters recipes by PLU, name and the group tree, and opens the card through a runner that
 * the test replaces.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <tuple>

#include "backoffice/recipes/ui/TDlgCartonRecipe.h"
#include "backoffice/recipes/ui/TPageStokiRecipe.h"
#include "components/DataGrid.h"
#include "db/Statement.h"
#include "tests/backoffice/ui/EditorDriving.h"
#include "tests/backoffice/ui/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"

using namespace velmora;
using namespace velmora::recipes;
using common::Decimal;
using velmora::test::ScriptedPrompter;
using velmora::test::TestDatabase;

namespace {

// The first member is the user id written by saves; the second is passed through without being
// checked here.
const RecipeCardSettings Settings{3, 4};

class RecipeWidgetsTest : public ::testing::Test {
protected:
    // Inserts goods, or a recipe when recipe is 1, with a base of 1, and commits so that other
    // connections see it.
    int addItem(const char* plu, const char* name, const char* price, int recipe = 0) {
        const int id = static_cast<int>(db::nextValue(tr, "STOKI_ID_GEN"));
        db::exec(tr,
                 "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME, FLD_DOST_PR, FLD_BASE) "
                 "values (?, ?, ?, ?, ?, 1)",
                 id, recipe, plu, name, Decimal::fromString(price));
        tr.commitRetaining();
        return id;
    }
    // Returns a grid cell's text as the model shows it, with its formatting.
    QString shown(TDlgCartonRecipe& card, int row, int column) {
        return card.componentGrid().model()->index(row, column).data().toString();
    }
    // Writes straight into the model, skipping the editor widget, so the dialog's own handling of
    // a committed value is what runs.
    void type(TDlgCartonRecipe& card, int row, int column, const QString& typed) {
        auto* model = card.componentGrid().model();
        model->setData(model->index(row, column), typed); // as the grid's editor commits it
    }
    // Replaces the whole text and then emits editingFinished, the signal after which the dialog
    // reads the field.
    void retype(QLineEdit* edit, const QString& typed) {
        edit->selectAll();
        edit->insert(typed);
        emit edit->editingFinished();
    }

    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
    ScriptedPrompter prompter;
};

TEST_F(RecipeWidgetsTest, NewRecipeIsSavedThenGetsComponentsTypedInTheGrid) {
    const int meat = addItem("0001", "Месо", "10");
    const int onion = addItem("0002", "Лук", "2");
    std::vector<int> picks{meat, onion};
    // The picker hands out the queued ids one at a time and returns nullopt once the queue is
    // empty; the last argument, nullopt, opens a new recipe.
    TDlgCartonRecipe card(
        tr, prompter, Settings,
        [&]() -> std::optional<int> {
            if (picks.empty()) return std::nullopt;
            const int id = picks.front();
            picks.erase(picks.begin());
            return id;
        },
        std::nullopt);
    card.show();
    EXPECT_EQ(card.windowTitle(), "Рецепти");
    auto* add = card.findChild<QPushButton*>("add");
    EXPECT_FALSE(add->isVisible()) << "a new recipe gets its components after its first save";
    // The base field shows two decimals.
    EXPECT_EQ(card.findChild<QLineEdit*>("base")->text(), "1.00");

    card.findChild<QLineEdit*>("name")->setText("Кюфте");
    QTest::mouseClick(card.findChild<QPushButton*>("save"), Qt::LeftButton);
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    EXPECT_TRUE(card.isVisible()) << "a saved new recipe stays open as an edit";
    EXPECT_TRUE(add->isVisible());
    // The new PLU is one more than the highest existing one, 0002.
    EXPECT_EQ(card.findChild<QLineEdit*>("plu")->text(), "0003");

    QApplication::setActiveWindow(&card);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
    // Together, the F4 key and the add button take both queued picks, leaving two grid rows.
    QTest::keyClick(card.findChild<QComboBox*>("measure"),
                    Qt::Key_F4); // the card's key, not the list's popup
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(card.componentGrid().model()->rowCount(), 2);
    type(card, 0, TDlgCartonRecipe::Gross, "0.25");
    type(card, 1, TDlgCartonRecipe::Gross, "0.1");
    type(card, 1, TDlgCartonRecipe::Treat1, "-20");
    // Cost 0.25 × 10 = 2.500; out 0.1 × 0.8 = 0.0800; the footer adds 2.500 + 0.2 = 2.700.
    EXPECT_EQ(shown(card, 0, TDlgCartonRecipe::Cost), "2.500");
    EXPECT_EQ(shown(card, 1, TDlgCartonRecipe::Out1), "0.0800");
    EXPECT_EQ(card.componentGrid().footerText(TDlgCartonRecipe::Cost), "2.700");
    // The cost sits under its own column, as wide as its figures, not at the far end of a stretched one.
    const QHeaderView* titles = card.componentGrid().view().horizontalHeader();
    EXPECT_LT(titles->sectionSize(TDlgCartonRecipe::Cost), titles->sectionSize(TDlgCartonRecipe::Name));
    EXPECT_GE(titles->sectionSize(TDlgCartonRecipe::Cost), titles->fontMetrics().horizontalAdvance("2.700"));
    const QModelIndex loss = card.componentGrid().model()->index(1, TDlgCartonRecipe::Treat1);
    // A negative treatment is drawn in red.
    EXPECT_EQ(loss.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

    // A quantity that is not one is told and the row keeps its value.
    type(card, 0, TDlgCartonRecipe::Gross, "abc");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "„Бруто“: въведете число.");
    // The grid shows the gross with four decimals.
    EXPECT_EQ(shown(card, 0, TDlgCartonRecipe::Gross), "0.2500");

    // The price and the mark-up follow each other on the cost of 2.700.
    retype(card.findChild<QLineEdit*>("price"), "5.40");
    // (5.40 - 2.700) / 2.700 × 100 = 100.00.
    EXPECT_EQ(card.findChild<QLineEdit*>("markUp")->text(), "100.00");
    retype(card.findChild<QLineEdit*>("markUp"), "-5x");
    EXPECT_EQ(prompter.messages.back(), "„Надценка“: въведете число.");
    // The refused mark-up leaves the price as it was.
    EXPECT_EQ(card.findChild<QLineEdit*>("price")->text(), "5.40");

    // Deleting asks; No keeps the row, Yes removes it.
    card.componentGrid().view().setCurrentIndex(card.componentGrid().model()->index(1, 0));
    // The answers are taken in order: the first delete hears No, the second Yes.
    prompter.answers = {false, true};
    QTest::mouseClick(card.findChild<QPushButton*>("delete"), Qt::LeftButton);
    EXPECT_EQ(card.componentGrid().model()->rowCount(), 2);
    QTest::mouseClick(card.findChild<QPushButton*>("delete"), Qt::LeftButton);
    EXPECT_EQ(card.componentGrid().model()->rowCount(), 1);
    EXPECT_EQ(prompter.questions,
              (std::vector<std::string>{"Да се изтрие ли записа?", "Да се изтрие ли записа?"}));

    QTest::mouseClick(card.findChild<QPushButton*>("save"), Qt::LeftButton);
    // Saving an edited recipe accepts and closes the dialog.
    EXPECT_EQ(card.result(), QDialog::Accepted);
    const auto saved = db::query1(
        tr, "select FLD_DOST_PR, FLD_SELL_PR, FLD_NADC from TBL_STOKI where FLD_ID = ?", *card.card().id());
    EXPECT_EQ(saved.get<Decimal>("FLD_DOST_PR"), Decimal::fromString("2.5"));
    EXPECT_EQ(saved.get<Decimal>("FLD_SELL_PR"), Decimal::fromString("5.4"));
    EXPECT_EQ(saved.get<Decimal>("FLD_NADC"), Decimal::fromString("116")); // 5.40 on the cost left, 2.500
}

TEST_F(RecipeWidgetsTest, EditSavedMeanwhileByAnotherOrvaneIsToldAndClosesWithCancel) {
    const int soup = addItem("0101", "Супа", "1.5", 1);
    db::Database other = file.connect();
    db::Transaction otherTr(other);
    ScriptedPrompter otherPrompter;
    // Both dialogs open the same recipe, each through its own connection, transaction and
    // prompter.
    TDlgCartonRecipe mine(tr, prompter, Settings, {}, soup),
        theirs(otherTr, otherPrompter, Settings, {}, soup);
    theirs.findChild<QLineEdit*>("name")->setText("Супа топла");
    theirs.save();
    EXPECT_EQ(theirs.result(), QDialog::Accepted);
    mine.findChild<QLineEdit*>("price")->setText("3");
    // mine saves after theirs has already saved, so its one message must report the change by the
    // other user.
    mine.save();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].find("променена от друг потребител"), std::string::npos);
    EXPECT_EQ(mine.result(), QDialog::Rejected);
    const auto row = db::query1(tr, "select FLD_NAME, FLD_SELL_PR from TBL_STOKI where FLD_ID = ?", soup);
    EXPECT_EQ(row.get<std::string>("FLD_NAME"), "Супа топла");
    // The rejected save leaves the other user's name and writes no price, so FLD_SELL_PR is still
    // the empty Decimal.
    EXPECT_EQ(row.get<Decimal>("FLD_SELL_PR"), Decimal());
}

TEST_F(RecipeWidgetsTest, InsertInTheGroupListsAddsAGroupAndASubgroupAndSelectsThem) {
    TDlgCartonRecipe card(
        tr, prompter, Settings, [] { return std::nullopt; }, std::nullopt);
    auto* group = card.findChild<QComboBox*>("group");
    auto* subgroup = card.findChild<QComboBox*>("subgroup");
    card.show();
    bool opened = true;
    // opened is expected to end false after this Insert, so no editor opens while no group is
    // chosen.
    velmora::test::whenEditorOpens([](backoffice::MasterEditor&) {}, &opened);
    QTest::keyClick(subgroup, Qt::Key_Insert); // no group yet: no subgroup either
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    velmora::test::whenEditorOpens([](backoffice::MasterEditor& editor) {
        velmora::test::retype(editor.control("FLD_NAME"), "Супи");
        velmora::test::clickSave(editor);
    });
    QTest::keyClick(group, Qt::Key_Insert);
    // The group saved in the editor is shown upper-cased and becomes the current item.
    EXPECT_EQ(group->currentText(), "СУПИ");
    velmora::test::whenEditorOpens([](backoffice::MasterEditor& editor) {
        velmora::test::retype(editor.control("FLD_NAME"), "Студени");
        velmora::test::clickSave(editor);
    });
    QTest::keyClick(subgroup, Qt::Key_Insert);
    EXPECT_EQ(subgroup->currentText(), "СТУДЕНИ");
    card.findChild<QLineEdit*>("name")->setText("Таратор");
    card.save();
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages.front();
    ASSERT_FALSE(card.card().isNew());
    const auto saved = db::query1(tr,
                                  "select g.FLD_NAME as G, s.FLD_NAME as S from TBL_STOKI r "
                                  "join TBL_GROUP g on g.FLD_ID = r.FLD_GROUP join TBL_GROUP s on s.FLD_ID = "
                                  "r.FLD_SUBGROUP where r.FLD_ID = ?",
                                  *card.card().id());
    // The saved recipe points at the new group and subgroup through FLD_GROUP and FLD_SUBGROUP.
    EXPECT_EQ(saved.get<std::string>("G"), "СУПИ");
    EXPECT_EQ(saved.get<std::string>("S"), "СТУДЕНИ");
}

TEST_F(RecipeWidgetsTest, RecipeListFiltersAndOpensTheCard) {
    addItem("0001", "Месо", "10");
    const int soup = addItem("0101", "Супа топчета", "1.5", 1);
    const int cold = addItem("0102", "Супа таратор", "0.8", 1);
    const int peppers = addItem("0201", "Пълнени чушки", "2", 1);
    // Each tuple is id, parent and name; СТУДЕНИ has parent 1, so it is a subgroup of СУПИ.
    for (const auto& [id, parent, name] : {std::tuple{1, 0, "СУПИ"}, {2, 1, "СТУДЕНИ"}, {3, 0, "ОСНОВНИ"}})
        db::exec(tr, "insert into TBL_GROUP (FLD_ID, FLD_PARENT, FLD_NAME) values (?, ?, ?)", id, parent,
                 name);
    db::exec(tr, "update TBL_STOKI set FLD_GROUP = 1, FLD_NADC = 10 where FLD_ID in (?, ?)", soup, cold);
    db::exec(tr, "update TBL_STOKI set FLD_SUBGROUP = 2 where FLD_ID = ?", cold);
    db::exec(tr, "update TBL_STOKI set FLD_GROUP = 3, FLD_NADC = 40 where FLD_ID = ?", peppers);
    tr.commitRetaining();
    TPageStokiRecipe page(tr, prompter, Settings, [] { return std::nullopt; });
    page.show();
    QApplication::setActiveWindow(&page); // the page's keys work while its window is active
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    const auto names = [&] {
        QStringList list;
        for (int row = 0; row < page.grid().model()->rowCount(); ++row)
            list << page.grid().model()->index(row, 1).data().toString();
        return list;
    };
    // Месо is plain goods and is left out; the recipes are listed by PLU.
    EXPECT_EQ(names(), (QStringList{"Супа топчета", "Супа таратор", "Пълнени чушки"}))
        << "recipes only, by PLU";
    struct Case {
        QString plu, name;
        bool anywhere;
        QStringList listed;
    };
    // The PLU filter matches from the start, so 01 misses 0201. The name filter matches from the
    // start unless anywhere is set. A % matches nothing, so it is not taken as a wildcard.
    const Case cases[] = {{"01", "", false, {"Супа топчета", "Супа таратор"}},
                          {"", "Супа т", false, {"Супа топчета", "Супа таратор"}},
                          {"", "чушки", false, {}},
                          {"", "чушки", true, {"Пълнени чушки"}},
                          {"", "%", true, {}}};
    for (const Case& c : cases) {
        page.clearFilters();
        page.pluBox().setText(c.plu);
        page.nameBox().setText(c.name);
        page.nameAnywhere().setChecked(c.anywhere);
        EXPECT_EQ(names(), c.listed) << c.plu.toStdString() << "/" << c.name.toStdString();
    }
    // The tree: a group, its subgroup, and the root that lists every group again.
    page.clearFilters();
    // The mark-ups are 10, 10 and 40, so the average is 60 / 3 = 20.00.
    EXPECT_EQ(page.grid().footerText(5), "20.00"); // the average mark-up of what is listed
    QTreeWidgetItem* root = page.tree().topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    // The root holds only the two top-level groups, sorted by name; the subgroup sits under СУПИ.
    QTreeWidgetItem* soups = root->child(1); // by name: ОСНОВНИ, СУПИ
    ASSERT_EQ(soups->text(0), "СУПИ");
    const auto click = [&](QTreeWidgetItem* item) { emit page.tree().itemClicked(item, 0); };
    click(soups);
    EXPECT_EQ(names(), (QStringList{"Супа топчета", "Супа таратор"}));
    // Only the two soups are listed now, each with 10.
    EXPECT_EQ(page.grid().footerText(5), "10.00");
    click(soups->child(0));
    EXPECT_EQ(names(), (QStringList{"Супа таратор"}));
    click(root);
    EXPECT_EQ(names().size(), 3);
    click(soups);
    // F6 lists all three again while СУПИ stays clicked in the tree.
    QTest::keyClick(&page.grid().view(), Qt::Key_F6);
    EXPECT_EQ(names().size(), 3);
    EXPECT_EQ(page.grid().model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));

    std::optional<int> opened;
    // Runs the card without showing it: the runner records which recipe the card opened and
    // returns Rejected.
    page.setCardRunner([&](TDlgCartonRecipe& card) {
        opened = card.card().id();
        return int(QDialog::Rejected);
    });
    page.grid().view().setCurrentIndex(page.grid().model()->index(0, 1));
    // F3 opens the card for the grid's current row, here the first listed, the soup.
    QTest::keyClick(&page.grid().view(), Qt::Key_F3);
    EXPECT_EQ(opened, soup);
}

} // namespace
