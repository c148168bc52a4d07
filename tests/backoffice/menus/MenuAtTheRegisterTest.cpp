// The back office's menu editor and the register's core on one database file.
#include "backoffice/menus/core/MenuBook.h"
#include "backoffice/menus/core/MenuLines.h"
#include "tests/pos/RegisterFixture.h"

using namespace velmora;
using namespace velmora::backoffice;
using namespace velmora::test;

namespace {

constexpr int Manager = 4;
constexpr int Water = 1; // a bottled drink of the demo restaurant

class MenuAtTheRegisterTest : public RegisterTest {
protected:
    db::Database backOffice = file.connect();
    db::Transaction tr{backOffice};
    int workMenu = 1; // the register's WorkMenu

    PosSettings settings(const std::string& ini) override {
        PosSettings s = RegisterTest::settings(ini);
        s.workMenu = workMenu;
        return s;
    }

    // Adds a line to a menu as the editor does and returns its number.
    int addLine(int menu, const std::string& plu, const std::string& name, int stockId) {
        MenuLineEdit line(tr, menu, std::nullopt, 4, Manager);
        line.plu = plu;
        line.name = name;
        line.link(stockId);
        return line.save();
    }
    // Logs in and opens table 12 for three guests, ready for codes.
    void startSelling() {
        startAs("9", "9999");
        type("12\n3\n");
    }
};

TEST_F(MenuAtTheRegisterTest, ADishAddedInTheBackOfficeIsSoldAtOnceAtItsPrice) {
    startSelling();
    type("77+");
    EXPECT_EQ(screen().info, "ЛИПСВАЩ АРТИКУЛ!");

    const int line = addLine(1, "0077", "Вода промо", Water);
    const Decimal price = db::query1(tr, "select FLD_SELL_PR1 from TBL_MENU_ITEMS where FLD_MENU_ID = 1 and FLD_ID = ?",
                                     line).get<Decimal>("FLD_SELL_PR1");
    type("77+");
    ASSERT_EQ(bill().lines.size(), 1u);
    EXPECT_EQ(bill().lines[0].name, "Вода промо");
    EXPECT_EQ(bill().lines[0].price, price);
    EXPECT_EQ(receipt.lines.back(), "0077 Вода промо 1.000 x " + price.toString(2) + " Б");

    // A line that links no item (red in the list) is not sold.
    MenuLineEdit unlinked(tr, 1, std::nullopt, 4, Manager);
    unlinked.plu = "0078";
    unlinked.name = "Без стока";
    unlinked.save();
    type("78+");
    EXPECT_EQ(screen().info, "ЛИПСВАЩ АРТИКУЛ!");
    EXPECT_EQ(bill().lines.size(), 1u);
}

TEST_F(MenuAtTheRegisterTest, ALineDisabledInTheBackOfficeIsRefusedByTheRegister) {
    startSelling();
    type("12+");
    ASSERT_EQ(bill().lines.size(), 1u);

    MenuLineEdit shopska(tr, 1, 1, 4, Manager);
    shopska.disabled = true;
    shopska.save();
    type("1+");
    EXPECT_EQ(screen().info, "ЗАБРАНЕНА СТОКА!");
    EXPECT_EQ(bill().lines.size(), 1u);

    MenuLineEdit again(tr, 1, 1, 4, Manager);
    EXPECT_TRUE(again.disabled); // the editor shows what it stored
    again.disabled = false;
    again.save();
    type("1+");
    ASSERT_EQ(bill().lines.size(), 2u);
    EXPECT_EQ(bill().lines[1].name, "Шопска салата");
}

TEST_F(MenuAtTheRegisterTest, ACopiedMenuSellsWhereTheRegistersWorkMenuNamesIt) {
    const int copy = copyMenu(tr, 1, "Празнично меню", Manager);
    MenuLineEdit salad(tr, copy, 1, 4, Manager);
    salad.link(61);
    salad.name = "Шопска празнична";
    salad.save();

    workMenu = copy;
    startSelling();
    type("1+12+");
    ASSERT_EQ(bill().lines.size(), 2u);
    EXPECT_EQ(bill().lines[0].name, "Шопска празнична");
    EXPECT_EQ(bill().lines[1].name, "Пилешка супа"); // copied unchanged
    workMenu = 1;
    startSelling();
    type("1+");
    EXPECT_EQ(bill().lines[0].name, "Шопска салата"); // the original menu is as it was
}

TEST_F(MenuAtTheRegisterTest, AnOrderSentBeforeItsMenuLineWasDeletedIsStillBilled) {
    keyBill(file, "", "9", "9999", 7, {12}, false); // "Пилешка супа", sent to the kitchen
    deleteMenuLine(tr, 1, 7);

    Desk desk(file);
    ASSERT_TRUE(desk.session.logIn("9", "9999"));
    ASSERT_EQ(desk.open(7, 1), pos::StorageResult::Ok);
    const auto& lines = desk.session.bill().lines;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].stockId, 67);
    EXPECT_EQ(lines[0].quantity, dec("1"));
    EXPECT_EQ(lines[0].price, dec("4.50"));
    EXPECT_EQ(desk.session.bill().total, dec("4.50"));
}

} // namespace
