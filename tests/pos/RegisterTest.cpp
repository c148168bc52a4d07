#include <gtest/gtest.h>

#include "tests/pos/RegisterFixture.h"

using namespace velmora;
using namespace velmora::test;
using pos::Focus;
using pos::Register;

namespace {

TEST_F(RegisterTest, QuantityKeysAndRepeatedCodes) {
    startAs("9", "9999");
    type("12");
    EXPECT_EQ(screen().table.text, "12");
    type("5"); // two digits at most
    EXPECT_EQ(screen().table.text, "12");
    type("\n3\n");
    EXPECT_EQ(screen().focus, Focus::Code);
    EXPECT_EQ(screen().tablePanel, "Маса 12 K 3");
    EXPECT_FALSE(screen().table.enabled);

    type("3*12+");
    ASSERT_EQ(bill().lines.size(), 1u);
    EXPECT_EQ(bill().lines[0].quantity, dec("3"));
    EXPECT_EQ(receipt.lines.back(), "0012 Пилешка супа 3.000 x 4.50 Б");
    type("12+12+");
    EXPECT_EQ(bill().lines.size(), 1u);
    EXPECT_EQ(bill().lines[0].quantity, dec("5"));
    EXPECT_EQ(screen().subtotal, "22.50 ");
    EXPECT_EQ(screen().count, "1 ");

    type("9999+");
    EXPECT_EQ(screen().info, "ЛИПСВАЩ АРТИКУЛ!");
    EXPECT_TRUE(screen().infoError);
    type("26+");
    EXPECT_EQ(screen().info, "ЗАБРАНЕНА СТОКА!");
    type("1+");
    EXPECT_EQ(screen().info, "");
    EXPECT_EQ(bill().lines.size(), 2u);

    // Quantity limits.
    type("15*1+");
    EXPECT_EQ(bill().lines[1].quantity, dec("16"));
    type("15.001*");
    EXPECT_EQ(screen().info, "ОГРАНИЧЕНИЕ ЗА КОЛ-ВО");
    reg->pressC();
    EXPECT_EQ(screen().info, "");
    EXPECT_FALSE(screen().infoError);
    const Decimal before = bill().total;
    const auto lines = bill().lines.size();
    type("12.5+");
    EXPECT_EQ(prompter.messages.back(), "'12.5' не е валидно цяло число.");
    EXPECT_EQ(bill().total, before);
    EXPECT_EQ(bill().lines.size(), lines);
    // Letters change nothing, wherever they are typed.
    type("ABCxyz");
    EXPECT_EQ(screen().code.text, ""); // the message names the refused text; none of it stays behind
    EXPECT_EQ(bill().lines.size(), lines);
}

// What a refused quantity, code or price leaves in the code field must never become part of the
// next code: after each refusal, "1+" rings one of code 1 and nothing else.
TEST_F(RegisterTest, RefusedInputNeverBecomesPartOfTheNextCode) {
    struct Case {
        const char* keys;
        const char* ini;
    };
    const Case cases[] = {
        {"16*", ""},                          // over MAXQUAN
        {"0*", ""},                           // no quantity
        {"0.0004*", ""},                      // no quantity once rounded to the quantity's decimals
        {"1.5*", "[Global]\nWholeQuan=1\n"}, // whole quantities only
        {"9999+", ""},                        // no such code
        {"26+", ""},                          // a disabled code
        {"12.5+", ""},                        // not a whole number
        {"2*12*4.5.0+", "[Global]\nChangePrice=1\n"}, // not a price
    };
    for (const auto& c : cases) {
        startAs("9", "9999", c.ini);
        type("8\n1\n");
        type(c.keys);
        EXPECT_EQ(screen().code.text, "") << c.keys;
        type("1+");
        ASSERT_EQ(bill().lines.size(), 1u) << c.keys;
        EXPECT_EQ(bill().lines[0].code, 1) << c.keys;
        EXPECT_EQ(bill().lines[0].quantity, dec("1")) << c.keys;
        reg->pressC();
    }
}

TEST_F(RegisterTest, AnUnknownCardAfterAValidOneChangesNothing) {
    prompter.logIns = {{"9", "9999"}};
    startAs("9", "9999");
    type("3\n1\n1+2200000000015");
    reg->pressButton(pos::FunctionKey::ClientCard);
    const auto shown = receipt.lines;
    type("2299999999999");
    reg->pressButton(pos::FunctionKey::ClientCard);
    EXPECT_EQ(receipt.lines, shown);
    EXPECT_EQ(screen().info, "НЕПОЗНАТА КАРТА!");
    EXPECT_TRUE(screen().infoError);
    EXPECT_EQ(screen().code.text, "");
    reg->pressButton(pos::FunctionKey::Close);
    db::Database db = file.connect();
    db::Transaction tr(db);
    EXPECT_EQ(db::query1(tr, "select FLD_CARD_ID from TBL_BON").get<std::string>("FLD_CARD_ID"), "2200000000015");
}

TEST_F(RegisterTest, LettersInTheTableAndGuestFieldsChangeNothing) {
    startAs("1", "1111");
    type("a4b\nq2\n");
    EXPECT_EQ(screen().tablePanel, "Маса 4 K 2");
}

TEST_F(RegisterTest, PriceEntryOnlyWithChangePrice) {
    startAs("9", "9999", "[GLOBAL]\nChangePrice=1\nWholeQuan=1\n");
    type("1\n1\n2*12*");
    EXPECT_EQ(screen().info, "2.000 * 12 * ");
    type("4.50+");
    ASSERT_EQ(bill().lines.size(), 1u);
    EXPECT_EQ(bill().lines[0].quantity, dec("2"));
    EXPECT_EQ(bill().lines[0].price, dec("4.5"));
    type("1.5*");
    EXPECT_EQ(screen().info, "САМО ЦЯЛО КОЛИЧЕСТВО");
}

TEST_F(RegisterTest, WithoutChangePriceTheSecondStarIsANewQuantity) {
    startAs("9", "9999");
    type("1\n1\n2*3*12+");
    ASSERT_EQ(bill().lines.size(), 1u);
    EXPECT_EQ(bill().lines[0].quantity, dec("3"));
    EXPECT_EQ(bill().lines[0].price, dec("4.5"));
}

TEST_F(RegisterTest, VoidsInThisAndInEarlierKitchenOrders) {
    prompter.logIns = {{"1", "1111"}, {"9", "9999"}};
    startAs("1", "1111");
    type("5\n1\n2*12+1+-1+");
    EXPECT_EQ(bill().lines.size(), 1u); // code 1 voided away in this kitchen order
    EXPECT_EQ(receipt.lines.back(), "VOID 0001 Шопска салата 1.000 x 6.90 Б");
    reg->pressTL(); // sent; back to the log-in, operator 1 again
    EXPECT_EQ(screen().tablePanel, "Маса 0 К 0");

    type("5\n1\n-12+"); // only in the earlier kitchen order: refused for an operator
    EXPECT_EQ(prompter.messages.back(), "VOID с некоректен артикул!");
    EXPECT_EQ(bill().total, dec("9"));
    reg->pressButton(pos::FunctionKey::ChangeOperator); // back to the log-in: the manager comes
    type("5\n1\n-12+");
    EXPECT_EQ(bill().total, dec("4.5"));
    EXPECT_EQ(receipt.lines.back(), "VOID 0012 Пилешка супа 1.000 x 4.50 Б");
    type("-3*12+"); // more than is left: refused for its quantity, and no line of this order matches
    EXPECT_EQ(prompter.messages[prompter.messages.size() - 2], "VOID с некоректно количество!");
    EXPECT_EQ(prompter.messages.back(), "VOID с некоректен артикул!");
    type("-12+"); // the last portion
    EXPECT_TRUE(bill().total.isZero());
    type("12+"); // sold again: a new line, the voids stay as they are
    EXPECT_EQ(bill().total, dec("4.5"));
    EXPECT_EQ(bill().lines.size(), 4u);
}

TEST_F(RegisterTest, TablesButtonsAndTheReturnToTheLogIn) {
    startAs("1", "1111");
    type("0\n");
    EXPECT_EQ(screen().focus, Focus::Table); // table 0: nothing
    type("\x1b"); // clears table and guest
    EXPECT_EQ(screen().table.text, "");
    type("7");
    type("\n");
    type("123"); // guest takes two digits
    EXPECT_EQ(screen().guest.text, "12");
    type("\n");
    type("1+");
    EXPECT_EQ(bill().lines.size(), 1u);
    EXPECT_FALSE(screen().buttonEnabled[1]); // F2 is not the operator's
    reg->keyDown(pos::vk::F1 + 1);
    EXPECT_EQ(bill().lines.size(), 1u);

    // F8 drops what was not sent; the log-in that follows fails and the program ends.
    reg->keyDown(pos::vk::F1 + 7);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(bill().lines.empty());
    EXPECT_TRUE(receipt.lines.empty());
    EXPECT_EQ(screen().operatorName, "");
}

TEST_F(RegisterTest, AnotherOperatorsTableAndDigitsBeforeATable) {
    prompter.logIns = {{"2", "2222"}};
    startAs("1", "1111");
    type("4\n1\n1+");
    reg->pressTL();
    type("4\n1\n");
    EXPECT_EQ(screen().info, "Поръчката е на друг оператор!");
    EXPECT_TRUE(screen().table.enabled);
}

TEST_F(RegisterTest, ButtonsFromTheKeyMapAndTheExitQuestion) {
    startAs("9", "9999", "[BUTTONS]\nF12=65\n"); // exit on the key 'A'
    type("2\n2\n1+");
    prompter.answers = {false};
    EXPECT_TRUE(reg->keyDown(65));
    EXPECT_FALSE(quit);
    EXPECT_EQ(prompter.messages[prompter.messages.size() - 2], "Има неприключен бон!");
    EXPECT_EQ(prompter.messages.back(), "Приключване на работа?");
    EXPECT_FALSE(reg->keyDown(pos::vk::F1 + 11)); // F12 is no longer the exit key

    // F10 closes the bill; the total goes on the receipt before it is cleared for the next one.
    prompter.logIns = {{"9", "9999"}};
    reg->pressButton(pos::FunctionKey::Close);
    EXPECT_TRUE(bill().lines.empty());
    db::Database db = file.connect();
    db::Transaction tr(db);
    EXPECT_EQ(db::query1(tr, "select FLD_TOTAL from TBL_BON").get<Decimal>("FLD_TOTAL"), dec("6.9"));
    prompter.answers = {true};
    reg->keyDown(65);
    EXPECT_TRUE(quit);
}

TEST_F(RegisterTest, SingleBillModeOpensTableOneAtOnce) {
    prompter.logIns = {{"9", "9999"}};
    startAs("9", "9999", "[Global]\nDefTableClient=1\n");
    EXPECT_EQ(screen().tablePanel, "Маса 1 K 1");
    type("1+\n"); // Enter presses F10 in this mode
    db::Database db = file.connect();
    db::Transaction tr(db);
    EXPECT_TRUE(db::query01(tr, "select 1 from TBL_BON"));
    EXPECT_FALSE(db::query01(tr, "select 1 from TBL_RORDER"));
    EXPECT_EQ(screen().tablePanel, "Маса 1 K 1"); // and after the log-in, table 1 again
}

TEST_F(RegisterTest, ClientCardDiscountAndSearch) {
    startAs("9", "9999");
    type("3\n1\n1+2200000000015");
    reg->pressButton(pos::FunctionKey::ClientCard);
    EXPECT_EQ(receipt.lines.back(), "Карта на Николай Стоянов 2200000000015 5.00");
    const auto shown = receipt.lines.size();
    type("2200000000015");
    reg->pressButton(pos::FunctionKey::ClientCard); // the same card again: not shown twice
    EXPECT_EQ(receipt.lines.size(), shown);
    type("10");
    reg->pressButton(pos::FunctionKey::Discount); // no discount on top of a card
    EXPECT_TRUE(bill().discountAmount.isZero());
    EXPECT_EQ(Register::clockText({{2026, 12, 13}, {9, 5, 0, 0}}), "09:05  13/12/2026");

    reg->pressButton(pos::FunctionKey::Search);
    EXPECT_TRUE(screen().searchShown);
    const auto found = reg->search("шоп");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].name, "Шопска салата");
    reg->enterSearchedCode(found[0].code);
    EXPECT_FALSE(screen().searchShown);
    EXPECT_EQ(bill().lines[0].quantity, dec("2"));
}

// A client card's discount is taken off when the bill is closed, by F10 as by F2: the guest pays the
// prices after it (in stotinki, half away from zero: 4.50 less 5 % is 4.28), the closed bill stores
// them with what the discount took off, the turnover counts what was paid, and the receipt list shows
// the discount. A closing the database refuses, pressed again, takes it off once.
TEST_F(RegisterTest, AClientCardsDiscountIsTakenOffOnceWhenTheBillIsClosed) {
    {
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::exec(tr, "create table TEST_REFUSE_BILLS (N integer)");
        db::exec(tr, "create exception E_TEST_REFUSED 'Сметката не е приета.'");
        tr.commit();
        db::exec(tr, "create trigger TEST_REFUSE_BILLS for TBL_BON before insert as begin "
                     "if (exists(select 1 from TEST_REFUSE_BILLS)) then exception E_TEST_REFUSED; end");
        db::exec(tr, "insert into TEST_REFUSE_BILLS values (1)");
        tr.commit();
    }
    const struct {
        pos::FunctionKey key;
        int table;
        const char* paid;
        const char* shown;
    } closings[] = {
        {pos::FunctionKey::Close, 5, "", "ОБЩА СУМА 9.51"},
        {pos::FunctionKey::CloseNoReceipt, 6, "9.51", "ОБЩА СУМА 9.51 В БРОЙ 9.51 РЕСТО 0.00"},
    };
    prompter.logIns = {{"9", "9999"}, {"9", "9999"}};
    startAs("9", "9999");
    for (const auto& c : closings) {
        SCOPED_TRACE(c.table);
        type(std::to_string(c.table) + "\n1\n2*12+34+2200000000015");
        reg->pressButton(pos::FunctionKey::ClientCard);
        EXPECT_EQ(receipt.lines.back(), "Карта на Николай Стоянов 2200000000015 5.00");
        EXPECT_EQ(screen().subtotal, "10.00 "); // taken off when the bill is closed

        if (c.table == 5) { // refused once: the bill stays as it was, undiscounted
            reg->pressButton(c.key);
            ASSERT_FALSE(prompter.messages.empty());
            EXPECT_NE(prompter.messages.back().find("Сметката не е приета."), std::string::npos);
            EXPECT_EQ(bill().total, dec("10"));
            EXPECT_EQ(bill().lines[0].price, dec("4.5"));
            db::Database db = file.connect();
            db::Transaction tr(db);
            db::exec(tr, "delete from TEST_REFUSE_BILLS");
            tr.commit();
        }
        type(c.paid); // what the guest pays is the total after the discount
        reg->pressButton(c.key);
        ASSERT_TRUE(bill().lines.empty()) << screen().info;
        ASSERT_GE(receipt.lines.size(), 2u);
        EXPECT_EQ(receipt.lines[receipt.lines.size() - 2], "ОТСЪПКА 5.00 -0.49");
        EXPECT_EQ(receipt.lines.back(), c.shown);

        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        const auto stored = db::query1(tr, "select FLD_BON, FLD_TOTAL, FLD_DISC_SUM, FLD_CARD, FLD_CARD_ID, FLD_FISCAL "
                                           "from TBL_BON where FLD_BON = (select max(FLD_BON) from TBL_BON)");
        EXPECT_EQ(stored.get<Decimal>("FLD_TOTAL"), dec("9.51"));
        EXPECT_EQ(stored.get<Decimal>("FLD_DISC_SUM"), dec("0.49"));
        EXPECT_EQ(stored.get<int>("FLD_CARD"), 1);
        EXPECT_EQ(stored.get<std::string>("FLD_CARD_ID"), "2200000000015");
        EXPECT_EQ(stored.get<int>("FLD_FISCAL"), c.key == pos::FunctionKey::Close ? 1 : 0);
        db::Statement items(tr, "select FLD_STOCK_ID, FLD_QUAN, FLD_PRICE, FLD_TOTAL, FLD_DISCOUNT from TBL_BONITEMS "
                                "where FLD_BON = ? order by FLD_PRICE desc");
        std::vector<std::string> rows;
        for (items.open(stored.get<int>("FLD_BON")); items.fetch();)
            rows.push_back(items.get<Decimal>("FLD_QUAN").toString(3) + " x " +
                           items.get<Decimal>("FLD_PRICE").toString(3) + " = " +
                           items.get<Decimal>("FLD_TOTAL").toString(3) + " -" +
                           items.get<Decimal>("FLD_DISCOUNT").toString(3) + "%");
        EXPECT_EQ(rows, (std::vector<std::string>{"2.000 x 4.280 = 8.560 -5.000%", "1.000 x 0.950 = 0.950 -5.000%"}));
    }
    db::Database db = file.connect();
    db::Transaction tr(db, db::TransactionKind::LookUp);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from TBL_BON").get<int>("N"), 2);
    // The turnover counts what the guests paid: twice 9.51.
    EXPECT_EQ(db::query1(tr, "select FLD_SUMA, FLD_TOTAL from TBL_OTCHET where FLD_USER = 3 and FLD_NULL = 0")
                  .get<Decimal>("FLD_SUMA"),
              dec("19.02"));
    Decimal stands;
    db::Statement perStand(tr, "select FSUMA from REP_OBOROT_STAND(0)");
    for (perStand.open(); perStand.fetch();)
        stands += perStand.get<Decimal>("FSUMA");
    EXPECT_EQ(stands, dec("19.02"));
}

} // namespace

// Another desk stores into the table this register has open. TL stores nothing; the operator reads
// why and sees the bill as it is now, with his own line still to send and still in the journal.
class ChangedTableTest : public JournalledRegisterTest {};

TEST_F(ChangedTableTest, TheBillAsAnotherDeskLeftItIsShownBeforeThePressAgain) {
    prompter.logIns = {{"9", "9999"}, {"9", "9999"}};
    startAs("9", "9999");
    type("5\n1\n12+");
    reg->pressTL();
    type("5\n1\n");
    Desk other(file);
    ASSERT_TRUE(other.session.logIn("9", "9999"));
    ASSERT_EQ(other.open(5, 1), pos::StorageResult::Ok);
    other.session.bill().sell(1, dec("1"), Decimal());
    ASSERT_TRUE(other.session.commands().sendOrder(other.session.bill(), other.session.currentOperator()).ok());

    type("2*5+");
    reg->pressTL();
    ASSERT_FALSE(prompter.messages.empty());
    EXPECT_NE(prompter.messages.back().find("Маса 5, клиент 1 е променена на друга каса"), std::string::npos)
        << prompter.messages.back();
    EXPECT_EQ(receipt.lines.size(), 3u); // code 12, the other desk's code 1, and this desk's code 5
    EXPECT_EQ(bill().currentOrderCount(), 1);
    const auto pending = desk->session.journal().pending(5, 1);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, 5);
    EXPECT_EQ(pending[0].quantity, dec("2"));
    EXPECT_EQ(pending[0].orderNumber, 3);

    reg->pressTL(); // pressed again: stored as kitchen order 3
    EXPECT_TRUE(desk->session.journal().pending(5, 1).empty());
    db::Database db = file.connect();
    db::Transaction tr(db, db::TransactionKind::LookUp);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from tbl_rorderitems").get<int>("N"), 3);
}

namespace {

// F4 prints a stored bill again, after asking; the lines of the open bill not sent yet stay on it.
TEST_F(RegisterTest, F4AsksFindsAndLeavesTheUnsentLinesOfTheOpenBill) {
    prompter.logIns = {{"9", "9999"}};
    startAs("9", "9999", "[FP]\nWORKING=1\nTYPE=7\n");
    type("6\n1\n12+");
    reg->pressButton(pos::FunctionKey::Close); // bill 1 stored, marked fiscal
    type("5\n1\n1+2*3+");
    for (const auto& [code, answer, shown] : {std::tuple{"", true, "ВЪВВДЕТЕ НОМЕР НА БОН"},
                                             std::tuple{"0", true, "ВЪВВДЕТЕ НОМЕР НА БОН"},
                                             std::tuple{"99", true, "НЕ Е НАМЕРЕН БОН"},
                                             std::tuple{"1", false, "БОНА Е БЕЗ СТОКИ"},
                                             std::tuple{"1", true, "Бон № 1 е отпечатан."}}) {
        SCOPED_TRACE(code);
        prompter.messages.clear();
        prompter.answers = {answer};
        type(code);
        reg->pressButton(pos::FunctionKey::Reprint);
        EXPECT_EQ(screen().info, shown);
        if (std::string(code) == "1") {
            EXPECT_EQ(prompter.messages, std::vector<std::string>{"Има издаден фискален бон! Печат на касов бон?"});
        }
        reg->pressC();
    }
    ASSERT_EQ(bill().lines.size(), 2u);
    EXPECT_EQ(bill().currentOrderCount(), 2);
    EXPECT_EQ(bill().table, 5);
}

} // namespace

namespace {

// An amount typed before F10 is what the guest paid: the change is shown; an amount that cannot be
// (less than the bill, more than anyone pays, fractions of a cent) is refused and nothing is stored.
TEST_F(RegisterTest, TheAmountPaidShowsTheChangeOrIsRefused) {
    prompter.logIns = {{"9", "9999"}};
    startAs("9", "9999");
    type("5\n1\n12+1+2*34+");
    ASSERT_EQ(bill().total, dec("13.4"));
    for (const char* wrong : {"5", "1000000", "20.555"}) {
        SCOPED_TRACE(wrong);
        type(wrong);
        reg->pressButton(pos::FunctionKey::Close);
        EXPECT_TRUE(screen().infoError);
        EXPECT_EQ(screen().info, "НЕВАЛИДНА ПЛАТЕНА СУМА! Сметката е 13.40.");
        EXPECT_EQ(screen().code.text, "");
        EXPECT_EQ(bill().lines.size(), 3u);
    }
    {
        db::Database db = file.connect();
        db::Transaction tr(db, db::TransactionKind::LookUp);
        EXPECT_EQ(db::query1(tr, "select count(*) as N from tbl_bon").get<int>("N"), 0);
    }
    type("20");
    reg->pressButton(pos::FunctionKey::Close);
    ASSERT_FALSE(receipt.lines.empty());
    EXPECT_EQ(receipt.lines.back(), "ОБЩА СУМА 13.40 В БРОЙ 20.00 РЕСТО 6.60");
}

} // namespace

namespace {

// What a hurried or wrong hand types before F10 or F4: letters never reach the field, an amount or a
// bill number that is not one is refused with the reason, and nothing is stored or printed.
TEST_F(RegisterTest, AnAmountOrABillNumberThatIsNotOneIsRefused) {
    prompter.logIns = {{"9", "9999"}};
    startAs("9", "9999", "[FP]\nWORKING=1\nTYPE=7\n");
    type("6\n1\n12+");
    reg->pressButton(pos::FunctionKey::Close); // bill 1, closed today
    {
        // The same number stored yesterday is not today's bill 1.
        db::Database db = file.connect();
        db::Transaction tr(db);
        db::Statement(tr, "update TBL_BONITEMS set FLD_DATA = FLD_DATA - 1").execute();
        tr.commit();
    }
    type("5\n1\n12+1+2*34+");
    ASSERT_EQ(bill().total, dec("13.4"));

    // Letters never enter the amount; the minus is the void key, so no amount can be negative.
    type("abc-");
    EXPECT_EQ(screen().code.text, "");
    EXPECT_EQ(bill().lines.size(), 3u);
    reg->pressC();
    for (const char* wrong : {"1.2.3", "99999999"}) {
        SCOPED_TRACE(wrong);
        type(wrong);
        reg->pressButton(pos::FunctionKey::Close);
        EXPECT_TRUE(screen().infoError);
        EXPECT_EQ(screen().info, "НЕВАЛИДНА ПЛАТЕНА СУМА! Сметката е 13.40.");
        reg->pressC();
    }
    for (const auto& [number, shown] : {std::pair{"1.5", "ВЪВВДЕТЕ НОМЕР НА БОН"},
                                        std::pair{"1", "НЕ Е НАМЕРЕН БОН"}}) {
        SCOPED_TRACE(number);
        prompter.messages.clear();
        type(number);
        reg->pressButton(pos::FunctionKey::Reprint);
        EXPECT_EQ(screen().info, shown);
        EXPECT_TRUE(prompter.messages.empty()) << "no question for a bill that is not there";
        reg->pressC();
    }
    EXPECT_EQ(bill().lines.size(), 3u);
    db::Database db = file.connect();
    db::Transaction tr(db, db::TransactionKind::LookUp);
    EXPECT_EQ(db::query1(tr, "select count(*) as N from tbl_bon").get<int>("N"), 1);
}

} // namespace
