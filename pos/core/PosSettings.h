#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/Decimal.h"
#include "db/ConnectionSettings.h"

namespace velmora::common {
class IniFile;
}

namespace velmora::pos {

using common::Decimal;

// The settings of the register, read once from tillo.ini at start and read-only afterwards
// (the service percent aside: see Register). Missing keys take their defaults; section and key
// names match without regard to case.
struct PosSettings {
    // Global
    bool logOnAfterTotal = true;
    bool defTableClient = false;
    bool deepVoid = true;
    bool wholeQuan = false;
    int maxQuan = 15;
    int workMenu = 0;
    int waitMSec = 0;
    int shiftLine = 4;
    int roundQuan = 3;
    int roundLv = 2;
    bool userPrintOborot = true;
    bool changePrice = false;
    bool needCyr = false;
    // PATHS
    std::string dataPath;   // folder of the database; the program's folder by default
    std::string exportPath; // folder of the exchange with an external cash program
    // The external cash program and its arguments (split at blanks; no shell); CASHFILE.EXE in
    // ExportPath by default, run through wine when it is a Windows program and wine is installed.
    std::string cashProgram;
    std::string cashArguments;
    // Barcodes
    int cardPrefix = 22;
    // POS_WINDOW
    int charset = 1;
    std::string font = "Courier";
    // FP
    bool fpWorking = false;
    int fpType = 0;
    std::string ecrId = "0";
    int ecrNum = 1;
    // ESC_POS
    bool escPosWorking = false;
    int escPosType = 0;
    std::string escPosPrefix;
    // BON
    int bonPrinter = 0;
    std::string ticketQueue = "GEN"; // the print spooler's queue of the raw ticket printer
    bool bonStand = false;
    bool bonClient = false;
    bool bonControl = false;
    bool printSmetka = false;
    bool shortFiscalBon = false;
    bool cutPaper = false;
    std::string header; // lines of the receipts on the receipt printer, separated by ";"
    std::string footer;
    // Service
    bool hasService = false;
    Decimal percent = Decimal::fromInt(10);
    // BUTTONS: Windows virtual-key codes (112 = F1 ... 123 = F12) and captions of buttons 1..12.
    std::array<int, 12> buttonKeys{112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123};
    std::array<std::string, 12> buttonNames;
    // The journal of lines not stored yet, beside the settings file; empty: none is kept.
    std::string journalPath;
    // The settings file these came from, for the messages that name it.
    std::string settingsFile = "tillo.ini";
    // Database: user and password of the connections.
    std::string dbUser;
    std::string dbPassword;

    static PosSettings load(const common::IniFile& ini, const std::string& programFolder);
    // The database name: DataPath followed directly by the file name, as the settings have
    // always composed it (DataPath ends with a separator).
    std::string databaseName() const { return dataPath + DatabaseFile; }
    db::ConnectionSettings connection() const;
    // HEADER and FOOTER of BON split at ";" into the lines of a receipt; empty pieces are skipped.
    std::vector<std::string> headerLines() const;
    std::vector<std::string> footerLines() const;

    static constexpr const char* DatabaseFile = "orvane.gdb";
};

} // namespace velmora::pos
