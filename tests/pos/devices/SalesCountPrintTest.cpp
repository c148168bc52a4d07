#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Text.h"
#include "devices/sim/TextPrinterSim.h"
#include "pos/core/SalesCount.h"
#include "tests/pos/devices/DevicesFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace {

// The sales count printed on the receipt printer of a register started from its settings file.
class SalesCountPrintTest : public DevicesTest {
protected:
    // Ivan's table: two soups and a bread; the manager's: a soup, three espressos and a bread.
    void closeBills() {
        for (const auto& [code, password, items] :
             {std::tuple{"1", "1111", std::vector<std::pair<int, const char*>>{{12, "2"}, {34, "1"}}},
              std::tuple{"9", "9999",
                         std::vector<std::pair<int, const char*>>{{12, "1"}, {51, "3"}, {34, "1"}}}}) {
            ASSERT_TRUE(desk->session.logIn(code, password));
            desk->session.clearBill();
            desk->open(5, 1);
            for (const auto& [menuCode, quantity] : items)
                ASSERT_TRUE(bill().sell(menuCode, dec(quantity), Decimal()));
            ASSERT_TRUE(
                desk->session.commands().closeWithReceipt(bill(), desk->session.currentOperator()).ok());
            desk->session.clearBill();
        }
    }
    std::string printCount() {
        pos::SalesCount count(desk->session.data(), desk->session.settings(), *devices);
        count.search();
        return count.print(Noon);
    }
};

// What the Elka text printer receives for the lines: each in the printer code page, ended by CR LF.
std::string printed(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& line : lines)
        bytes += common::utf8ToPrinter(line) + "\r\n";
    return bytes;
}

TEST_F(SalesCountPrintTest, TheCountComesOutOfTheReceiptPrinterByteForByte) {
    devices::sim::TextPrinterSim printer;
    start("[ESC_POS]\nWORKING=1\nTYPE=3\nPort=" + printer.path() +
          "\n[BON]\nCutPaper=1\nHEADER=Ресторант Велмора;;ул. Първа 1\n[Global]\nShiftLine=2\n");
    closeBills();
    EXPECT_EQ(printCount(), "");

    const std::string rule30(30, '-'), rule29(29, '-');
    const std::string expected = printed({
        "Ресторант Велмора", "ул. Първа 1", rule30, "БРОЙ ПРОДАЖБИ 12:34 13/12/2026", // the header
        rule30,                                   // the printer's own rule
        "12 Пилешка супа", "  3.000  |   13.50",  // code as a number
        "51 Еспресо", "  3.000  |    6.60",       //
        "34 Хляб (порция)", "  2.000  |    2.00", //
        rule29, "Сума: 22.10", rule29, "",        //
        " ", " ",                                 // ShiftLine
        "\x1B\x6D",                               // CutPaper
    });
    EXPECT_EQ(printer.waitForBytes(expected.size()), expected);
}

TEST_F(SalesCountPrintTest, WhatTheOperatorReadsWhenItIsNotPrinted) {
    const struct {
        const char* receiptPrinter;
        const char* reads;
    } cases[] = {
        {"", pos::SalesCount::NoReceiptPrinter},
        {"[ESC_POS]\nWORKING=0\nTYPE=3\n", pos::SalesCount::NoReceiptPrinter},
        {"[ESC_POS]\nWORKING=1\nTYPE=3\nPort=/dev/velmora-no-such-port\n", pos::SalesCount::PrintFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.receiptPrinter);
        start(c.receiptPrinter);
        closeBills();
        EXPECT_EQ(printCount(), c.reads);
    }
}

} // namespace
