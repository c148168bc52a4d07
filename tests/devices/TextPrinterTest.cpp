/*
 * Drives the ESC/POS text printer drivers, vmESCPrinterElka and its vmLabelPrinter subclass, over
 * a pseudo-terminal whose other end is TextPrinterSim. The sim decodes what arrives into lines.
 * The tests cover line encoding and centring, the per-kind line endings, bon header and footer, a
 * full receipt with totals, and the operations these drivers refuse. They also check failure
 * without hanging when the port is gone, and the port defaults set up by TFormComp.
 */
#include "devices/FormComp.h"
#include "devices/sim/TextPrinterSim.h"
#include "devices/vmESCPrinterElka.h"
#include "devices/vmLabelPrinter.h"
#include "tests/devices/Eventually.h"
#include "tests/devices/Values.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace velmora::devices;
using velmora::devices::sim::TextPrinterSim;
using velmora::devices::test::eventually;
using velmora::devices::test::mustFinish;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using velmora::devices::test::dec;

namespace {

// A text printer driver on a port whose other end is the simulated printer.
class TextPrinterOnPty : public ::testing::Test {
protected:
    // Opens the port on the sim's path and marks the printer working, which the receipt operations
    // require. An ASSERT failure here returns only from this helper.
    void attach(vmESCPrinterElka& printer) {
        port.SetPortName(sim.path());
        port.Open();
        ASSERT_TRUE(port.Enabled());
        printer.SetSerialPort(&port);
        printer.SetWorking(true);
    }
    // Nothing beyond what was waited for arrives.
    void expectNothingMore() { EXPECT_EQ(sim.pty().receive(20ms), ""); }

    TextPrinterSim sim;
    vmSerialPort port;
};

} // namespace

TEST(TextPrinterTest, LinesAsThePrinterReceivesThem) {
    const struct {
        const char* text;
        std::uint8_t preamble;
        bool printerCodePage;
        std::string bytes;
    } cases[] = {
        {"Ябълка", 0, true, "\x9F\xA1\xBA\xAB\xAA\xA0\r\n"},
        {"Ябълка", 0, false, "\xDF\xE1\xFA\xEB\xEA\xE0\r\n"},
        {"ABC", 0x1B, true,
         "\x1B"
         "ABC\r\n"},
        {"", 0, true, "\r\n"},
    };
    // Whether the printer code page is used decides the Cyrillic bytes. A non-zero preamble is put
    // in front of the text, and CR LF always follows.
    for (const auto& c : cases)
        EXPECT_EQ(escPosLine(c.text, c.preamble, c.printerCodePage), c.bytes) << c.text;
    // A line longer than the printer's line buffer is cut, never overrun.
    EXPECT_EQ(escPosLine(std::string(300, 'x'), 0, true), std::string(MaxEscPosText, 'x') + "\r\n");

    // The expectations fit a 31-character width. For example, (31 - 4) / 2 = 13 and (31 - 13) / 2
    // = 9, counting "Общо:    3.50" as 13 characters.
    EXPECT_EQ(centredLine("MENU"), std::string(13, ' ') + "MENU");
    EXPECT_EQ(centredLine("Общо:    3.50"), std::string(9, ' ') + "Общо:    3.50"); // characters, not bytes
    EXPECT_EQ(centredLine(std::string(31, 'w')), std::string(31, 'w'));
    EXPECT_EQ(centredLine(std::string(38, 'w')), std::string(38, 'w'));
}

TEST_F(TextPrinterOnPty, EachKindSendsItsWay) {
    const struct {
        std::unique_ptr<vmESCPrinterElka> printer;
        std::uint8_t preamble;
        std::string bytes;
    } cases[] = {
        {std::make_unique<vmLabelPrinter>(), 0x1B,
         "\x1B"
         "ABC\r"}, // kind 6: length + 2 bytes, no LF
        {std::make_unique<vmLabelPrinter>(), 0, "ABC\r\n"},
        {std::make_unique<vmESCPrinterElka>(), 0x1B,
         "\x1B"
         "ABC\r\n"}, // kind 7: the whole line
        {std::make_unique<vmESCPrinterElka>(), 0, "ABC\r\n"},
    };
    // All cases share one open port. Each printer detaches after its case so that only one driver
    // writes at a time.
    port.SetPortName(sim.path());
    port.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.printer->Kind()));
        c.printer->SetSerialPort(&port);
        c.printer->SetPreamable(c.preamble);
        EXPECT_TRUE(c.printer->WriteEscPos("ABC"));
        EXPECT_EQ(sim.pty().receiveAtLeast(c.bytes.size(), 1s), c.bytes);
        expectNothingMore();
        c.printer->SetSerialPort(nullptr);
    }
    // This printer is never set working and has no preamble, and WriteEscPos still sends: that
    // call does not depend on Working. The 8 bytes are 6 converted characters plus CR LF.
    vmESCPrinterElka elka;
    elka.SetSerialPort(&port);
    EXPECT_TRUE(elka.WriteEscPos("Ябълка"));
    EXPECT_EQ(sim.pty().receiveAtLeast(8, 1s), "\x9F\xA1\xBA\xAB\xAA\xA0\r\n");
}

TEST_F(TextPrinterOnPty, HeaderAndFooter) {
    vmESCPrinterElka printer;
    attach(printer);
    // An empty footer writes nothing and still reports success.
    EXPECT_TRUE(printer.PrintBonFooter()); // no lines: nothing sent, still done
    expectNothingMore();

    const std::string wide = "/c" + std::string(38, 'W');
    printer.SetBonHeader({"/cMENU", "", "Маса 5", wide, "/c"});
    printer.SetBonFooter({"Благодарим Ви!", ""});
    EXPECT_TRUE(printer.PrintBonHeader());
    EXPECT_TRUE(printer.PrintBonFooter());
    // "/c" centres a header line. A 38-character line is longer than the width and goes out
    // unchanged. Footer lines are centred without the marker, so the empty footer line becomes 15
    // spaces like "/c" alone.
    EXPECT_EQ(sim.waitForLines(7),
              (Lines{std::string(13, ' ') + "MENU", "", "Маса 5", std::string(38, 'W'), std::string(15, ' '),
                     std::string(8, ' ') + "Благодарим Ви!", std::string(15, ' ')}));
}

TEST_F(TextPrinterOnPty, ReceiptOnBothTextPrinters) {
    // A fresh sim and port for each kind keeps one kind's lines out of the other's expected
    // receipt.
    for (const bool datecs : {false, true}) {
        SCOPED_TRACE(datecs ? "Datecs-style" : "Elka");
        TextPrinterSim printerSim;
        vmSerialPort printerPort;
        printerPort.SetPortName(printerSim.path());
        printerPort.Open();
        std::unique_ptr<vmESCPrinterElka> printer =
            datecs ? std::make_unique<vmLabelPrinter>() : std::make_unique<vmESCPrinterElka>();
        printer->SetSerialPort(&printerPort);

        EXPECT_FALSE(printer->OpenFiscalBon("1", "5713", "", 1)); // not Working: refused, nothing sent
        EXPECT_EQ(printerSim.pty().receive(20ms), "");

        printer->SetWorking(true);
        printer->SetShiftLines(2);
        printer->SetBonHeader({"/cВЕЛМОРА"});
        printer->SetBonFooter({"Довиждане"});
        EXPECT_TRUE(printer->OpenFiscalBon("1", "5713", "", 1));
        // A zero quantity prints no line. The total after the second item is 2 × 1.25 = 2.5.
        EXPECT_TRUE(printer->SellItem("000001", "Вода", dec("0"), dec("9.99"), "2")); // prints nothing
        EXPECT_TRUE(printer->SellItem("000002", "Ябълка", dec("2"), dec("1.25"), "2"));
        EXPECT_EQ(printer->runningTotal(), dec("2.5"));
        EXPECT_TRUE(
            printer->SellItem("000003", "Салата от домати, краставици и сире", dec("1"), dec("1"), "2"));
        EXPECT_TRUE(printer->Total({}, ""));
        EXPECT_TRUE(printer->CloseFiscalBon());
        EXPECT_EQ(printer->SubTotal(), Decimal{}); // the text printers keep the base answer

        const std::string separator(30, '-');
        // Name lines are cut to 28 characters. The total is 2.50 + 1.00 = 3.50, and the two
        // trailing " " lines come from SetShiftLines(2).
        const Lines receipt{
            std::string(12, ' ') + "ВЕЛМОРА",
            separator,
            "Ябълка",
            "  2.000  *    1.25  =    2.50",
            "Салата от домати, краставици", // the first 28 of 35 characters
            "  1.000  *    1.00  =    1.00",
            separator,
            std::string(9, ' ') + "Общо:    3.50",
            separator,
            std::string(11, ' ') + "Довиждане",
            " ",
            " ",
        };
        EXPECT_EQ(printerSim.waitForLines(receipt.size()), receipt);
        // Opening the next bon resets the running total.
        EXPECT_TRUE(printer->OpenFiscalBon("1", "5713", "", 1));
        EXPECT_EQ(printer->runningTotal(), Decimal{});
    }
}

TEST_F(TextPrinterOnPty, BaseOperationsAnswerNotDone) {
    vmESCPrinterElka printer;
    attach(printer);
    // Each of these base operations returns false and writes nothing to the port.
    EXPECT_FALSE(printer.InitFiscalPrinter());
    EXPECT_FALSE(printer.OpenNonFiscalBon());
    EXPECT_FALSE(printer.PrintNonFiscalText("x"));
    EXPECT_FALSE(printer.CloseNonFiscalBon());
    EXPECT_FALSE(printer.InMoney(dec("10")));
    EXPECT_FALSE(printer.OutMoney(dec("10")));
    expectNothingMore();
}

TEST_F(TextPrinterOnPty, PrinterGoneMidReceiptFailsWithoutHanging) {
    vmESCPrinterElka printer;
    attach(printer);
    printer.SetBonFooter({"Довиждане"});
    ASSERT_TRUE(printer.OpenFiscalBon("1", "5713", "", 1));
    ASSERT_TRUE(printer.SellItem("1", "Хляб", dec("1"), dec("1.20"), "2"));
    sim.pty().hangUp();
    // mustFinish fails the test if the calls block on the hung-up terminal rather than returning
    // false.
    mustFinish([&] {
        EXPECT_FALSE(printer.SellItem("2", "Мляко", dec("1"), dec("2.10"), "2"));
        EXPECT_FALSE(printer.Total({}, ""));
        EXPECT_FALSE(printer.CloseFiscalBon());
    });
    // The sale whose printing failed is still counted: 1.20 + 2.10 = 3.30.
    EXPECT_EQ(printer.runningTotal(), dec("3.30"));

    // A printer whose port never opened prints nothing and says so.
    vmSerialPort closed;
    // Open fails on a path that does not exist. A working printer on that port refuses to write,
    // and so does one with no port at all.
    closed.SetPortName("/dev/velmora-no-such-printer");
    closed.Open();
    vmLabelPrinter unplugged;
    unplugged.SetSerialPort(&closed);
    unplugged.SetWorking(true);
    EXPECT_FALSE(unplugged.WriteEscPos("x"));
    EXPECT_FALSE(unplugged.OpenFiscalBon("1", "5713", "", 1));
    vmESCPrinterElka noPort;
    noPort.SetWorking(true);
    EXPECT_FALSE(noPort.SellItem("1", "x", dec("1"), dec("1"), "2"));
}

TEST_F(TextPrinterOnPty, PrinterForgetsAPortDestroyedFirst) {
    vmESCPrinterElka printer;
    {
        vmSerialPort shortLived;
        printer.SetSerialPort(&shortLived);
    }
    // Destroying the port first clears the printer's pointer, so later writes fail instead of
    // using a destroyed port.
    EXPECT_EQ(printer.SerialPort(), nullptr);
    EXPECT_FALSE(printer.WriteEscPos("x"));
}

TEST_F(TextPrinterOnPty, RandomBytesDoNotUpsetThePrinterOrTheSimulator) {
    vmESCPrinterElka printer;
    attach(printer);
    // A fixed seed makes every run send the same noise.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
    for (int round = 0; round < 100; ++round) {
        std::string noise(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : noise)
            c = static_cast<char>(byte(random));
        // The printer's port gets noise from the device; its text gets noise from the program.
        ASSERT_TRUE(sim.pty().send(noise.substr(0, 32))); // stays queued: the printer never reads
        EXPECT_TRUE(printer.WriteEscPos(noise));
        sim.waitForBytes(0, 0ms);
    }
    EXPECT_TRUE(printer.WriteEscPos("конец"));
    // A normal line sent after all the noise must still be decoded as the last line. This shows
    // that neither the driver nor the decoder got stuck.
    EXPECT_TRUE(eventually([&] {
        const Lines& lines = sim.waitForLines(0, 0ms);
        return !lines.empty() && lines.back() == "конец";
    }));
}

TEST(TextPrinterTest, DeviceHolderSettings) {
    // These defaults are what a freshly built TFormComp gives: port INI sections, flow control,
    // timeouts, buffer size and monitored events, driver kinds and shift lines. No receipt printer
    // is chosen yet.
    TFormComp holder;
    EXPECT_EQ(holder.vmEscPrintPort.IniSection(), "ESC_POS");
    EXPECT_EQ(holder.vmEscPrintPort.FlowControl(), TFlowControl::fcDTR);
    EXPECT_EQ(holder.vmEscPrintPort.ReadTimeout(), 500);
    EXPECT_EQ(holder.vmEscPrintPort.WriteBufSize(), 380);
    EXPECT_EQ(holder.vmEscPrintPort.MonitorEvents(),
              (TCommEvents{TCommEventType::evBreak, TCommEventType::evCts, TCommEventType::evError,
                           TCommEventType::evRxChar}));
    EXPECT_EQ(holder.vmPort.IniSection(), "ECR_FP");
    EXPECT_EQ(holder.vmPort.ReadTimeout(), 100);
    EXPECT_EQ(holder.vmPort2.IniSection(), "ECR_FP2");
    EXPECT_EQ(holder.vmPort2.BaudRate(), TBaudRate::br4800);
    EXPECT_EQ(holder.vmScannerPort.IniSection(), "SCANNER");
    EXPECT_EQ(holder.vmScannerPort.MonitorEvents(), AllCommEvents);
    EXPECT_EQ(holder.vmESCDatecs.Kind(), DeviceKind::DatecsTextPrinter);
    EXPECT_EQ(holder.vmESCElka.Kind(), DeviceKind::ElkaTextPrinter);
    EXPECT_EQ(holder.vmESCDatecs.ShiftLines(), 4);
    EXPECT_EQ(holder.vmESCElka.ShiftLines(), 4);
    EXPECT_EQ(holder.ReceiptPrinter, nullptr);
}
