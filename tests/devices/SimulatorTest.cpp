/*
 * Checks the two device simulators' encoders and decoders. PrinterLineDecoder turns the byte
 * stream a printer receives back into readable lines, and scannerFrame builds what a simulated
 * scanner sends.
 */
#include "devices/sim/ScannerSim.h"
#include "devices/sim/TextPrinterSim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::devices::sim;
using Lines = std::vector<std::string>;

TEST(SimulatorTest, TextPrinterShowsItsLinesReadably) {
    PrinterLineDecoder plain;
    // The decoder ends a line at CR, LF or CR LF and converts the printer code page back to UTF-8.
    EXPECT_EQ(plain.feed("\x9F\xA1\xBA\xAB\xAA\xA0\r\n"), Lines{"Ябълка"});
    EXPECT_EQ(plain.feed("A\r\nB\nC\r"), (Lines{"A", "B", "C"}));
    EXPECT_EQ(plain.feed("\nD"), Lines{}); // the LF of a CR LF split across two reads
    EXPECT_EQ(plain.pending(), "D");
    // After "D" is pending, the first CR ends it and the second CR gives an empty line.
    EXPECT_EQ(plain.feed("\r\r"), (Lines{"D", ""}));
    // Control bytes are shown as <HH> in hex.
    EXPECT_EQ(plain.feed("\x1B"
                         "i\x07\r"),
              Lines{"<1B>i<07>"});

    // With a preamble byte, only one leading copy is stripped from each line. A second copy stays
    // and is shown as <1B>.
    PrinterLineDecoder withPreamble(0x1B);
    EXPECT_EQ(withPreamble.feed("\x1B"
                                "ABC\r"
                                "\x1B"
                                "\x1B"
                                "D\r\n"),
              (Lines{"ABC", "<1B>D"}));
}

TEST(SimulatorTest, ScannerSendsCodesInWindows1251WithCrLf) {
    // The code is encoded in Windows-1251 and followed by CR LF. An empty code sends only CR LF.
    EXPECT_EQ(scannerFrame("12345"), "12345\r\n");
    EXPECT_EQ(scannerFrame("Код"), "\xCA\xEE\xE4\r\n");
    EXPECT_EQ(scannerFrame(""), "\r\n");
}
