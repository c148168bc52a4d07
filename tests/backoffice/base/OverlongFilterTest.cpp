/*
 * Checks that each back-office list filter, given a text exactly as wide as its column, finds the
 * one row seeded with that value, and given a longer text finds nothing and raises no error. The
 * fixture seeds one contractor, two stock items and one menu line with full-width values, and
 * keeps its transaction open after committing. Each count appends a filter's where text to a list
 * select, binds the filter's parameters and counts the fetched rows. The filters are built from
 * typed text by lambdas, so the same check runs on each of the twelve.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backoffice/base/core/MasterTable.h"
#include "backoffice/base/core/NomenclaturePages.h"
#include "backoffice/masterdata/core/ContractorFilter.h"
#include "backoffice/menus/core/MenuLines.h"
#include "backoffice/recipes/core/RecipeList.h"
#include "backoffice/stock/core/StockFilter.h"
#include "db/Statement.h"
#include "tests/support/TestDatabase.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace velmora;
using namespace velmora::backoffice;
using velmora::test::TestDatabase;

namespace {

// Concatenates unit times, and gives an empty string for zero; repeated("Д", 32) is 32 characters
// long.
std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += unit;
    return text;
}

// Every text filter of the back office's lists, given what was typed: the rows it lists.
class OverlongFilterTest : public ::testing::Test {
protected:
    // Item 1 with recipe 0 carries Plu and item 2 with recipe 1 carries RecipePlu, both named
    // Item. The menu line on menu 1 carries Plu and Item.
    void SetUp() override {
        // values as wide as their columns: a tax number of 10 digits, names of 32 and 64 characters
        db::exec(tr, "insert into TBL_CONTR (FLD_ID, FLD_NAME, FLD_TYPE, FLD_VATNUM) values (0, ?, 0, ?)",
                 Contractor, VatNumber);
        db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME) values (1, 0, ?, ?)", Plu,
                 Item);
        db::exec(tr, "insert into TBL_STOKI (FLD_ID, FLD_RECIPE, FLD_PLU, FLD_NAME) values (2, 1, ?, ?)",
                 RecipePlu, Item);
        db::exec(tr, "insert into TBL_MENU (FLD_ID, FLD_NAME) values (1, 'Меню')");
        db::exec(tr,
                 "insert into TBL_MENU_ITEMS (FLD_MENU_ID, FLD_ID, FLD_PLU, FLD_NAME) values (1, 1, ?, ?)",
                 Plu, Item);
        // Commits while keeping tr open, so every count runs on the same transaction and sees the
        // seeded rows.
        tr.commitRetaining();
    }

    // The filter's where text is appended straight to the select, and its parameters are bound
    // when the statement opens. The result is the number of rows fetched.
    int count(const std::string& select, const db::SqlFilter& where) {
        db::Statement st(tr, select + where.where());
        st.openWith(where.params());
        int rows = 0;
        while (st.fetch())
            ++rows;
        return rows;
    }

    const std::string VatNumber = "1234567890";
    const std::string Contractor = repeated("Д", 32);
    const std::string Plu = "00012345";
    const std::string RecipePlu = "10012345";
    const std::string Item = repeated("Ж", 64);

    // Declaration order matters: the database is created, then connected, then the transaction is
    // opened on that connection. They are destroyed in reverse order.
    TestDatabase file;
    db::Database database = file.connect();
    db::Transaction tr{database};
};

} // namespace

TEST_F(OverlongFilterTest, ATextAsWideAsItsColumnFindsItsRowAndALongerOneFindsNothingWithoutFailing) {
    const std::string contractors = MasterTable::listSelect(contractorsPage());
    const std::string goods = "select FLD_ID from TBL_STOKI";
    const std::string menuLines = MenuLinesSelect;
    // each filter made from a typed text
    const struct {
        const char* what;
        std::string fullWidth;
        std::string select;
        std::function<db::SqlFilter(const std::string&)> where;
    } filters[] = {
        {"contractors by tax number", VatNumber, contractors,
         [](const std::string& t) {
             return ContractorFilter{.vatPrefix = t}.where(ContractorFilter::TypeMatch::Exact);
         }},
        {"contractors by name", Contractor, contractors,
         [](const std::string& t) {
             return ContractorFilter{.name = t}.where(ContractorFilter::TypeMatch::Exact);
         }},
        {"contractors by name anywhere", Contractor, contractors,
         [](const std::string& t) {
             return ContractorFilter{.name = t, .nameContains = true}.where(
                 ContractorFilter::TypeMatch::WithBoth);
         }},
        {"goods by code", Plu, goods, [](const std::string& t) { return StockListFilter{.plu = t}.where(); }},
        {"goods by name", Item, goods,
         [](const std::string& t) { return StockListFilter{.name = t}.where(); }},
        {"goods by name anywhere", Item, goods,
         [](const std::string& t) { return StockListFilter{.name = t, .nameContains = true}.where(); }},
        {"choice by code", Plu, goods,
         [](const std::string& t) { return StockChoiceFilter{.kind = 0, .plu = t}.where(); }},
        {"choice by name", Item, goods,
         [](const std::string& t) {
             return StockChoiceFilter{.kind = 0, .name = t, .nameContains = true}.where();
         }},
        {"menu lines by code", Plu, menuLines,
         [](const std::string& t) { return MenuLineFilter{.menuId = 1, .plu = t}.conditions(); }},
        {"menu lines by name", Item, menuLines,
         [](const std::string& t) {
             return MenuLineFilter{.menuId = 1, .name = t, .nameAnywhere = true}.conditions();
         }},
        {"recipes by code", RecipePlu, recipes::recipeListSelect(),
         [](const std::string& t) { return recipes::recipeListWhere({.plu = t}); }},
        {"recipes by name", Item, recipes::recipeListSelect(),
         [](const std::string& t) { return recipes::recipeListWhere({.name = t, .nameAnywhere = true}); }},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(count(f.select, f.where(f.fullWidth)), 1);
        // Three longer texts: one ASCII character more, one Cyrillic character more, and the value
        // 40 times over (2560 characters for Item).
        for (const std::string& longer : {f.fullWidth + "1", f.fullWidth + "Я", repeated(f.fullWidth, 40)}) {
            // Starts at -1, so that if count throws, the equality check fails too rather than
            // passing on an untouched value.
            int rows = -1;
            EXPECT_NO_THROW(rows = count(f.select, f.where(longer))) << longer.size() << " bytes";
            EXPECT_EQ(rows, 0);
        }
    }
}
