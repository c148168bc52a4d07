/*
 * Reads the register's settings from the ini file one key at a time, each falling back to the
 * value already in a fresh PosSettings. From these it also builds the database connection and the
 * receipt header and footer lines. The path defaults come from the program folder, which is first
 * made to end in "/". Several keys depend on keys read before them, so the order of the reads
 * matters.
 */
#include "pos/core/PosSettings.h"

#include <sstream>

#include "common/IniFile.h"

namespace velmora::pos {

PosSettings PosSettings::load(const common::IniFile& ini, const std::string& programFolder) {
    PosSettings s;
    // A trailing "/" lets databaseName() and the CASHFILE.EXE default append file names directly:
    // "/opt/pos" becomes "/opt/pos/". An empty folder stays empty and gives bare file names.
    const std::string folder = programFolder.empty() || programFolder.back() == '/' ? programFolder : programFolder + "/";
    s.logOnAfterTotal = ini.getBool("Global", "LogOnAfterTotal", s.logOnAfterTotal);
    s.defTableClient = ini.getBool("Global", "DefTableClient", s.defTableClient);
    s.deepVoid = ini.getBool("Global", "DeepVoid", s.deepVoid);
    s.wholeQuan = ini.getBool("Global", "WholeQuan", s.wholeQuan);
    s.maxQuan = ini.getInt("Global", "MAXQUAN", s.maxQuan);
    s.workMenu = ini.getInt("Global", "WorkMenu", s.workMenu);
    s.waitMSec = ini.getInt("Global", "WaitMSec", s.waitMSec);
    s.shiftLine = ini.getInt("Global", "ShiftLine", s.shiftLine);
    s.roundQuan = ini.getInt("Global", "RoundQuan", s.roundQuan);
    s.roundLv = ini.getInt("Global", "RoundLv", s.roundLv);
    s.userPrintOborot = ini.getBool("Global", "UserPrintOborot", s.userPrintOborot);
    s.changePrice = ini.getBool("GLOBAL", "ChangePrice", s.changePrice);
    s.needCyr = ini.getBool("GLOBAL", "NEEDCYR", s.needCyr);
    // Only the folder default is given a trailing "/"; a DataPath or ExportPath written in the
    // file is taken as it stands.
    s.dataPath = ini.getString("PATHS", "DataPath", folder);
    s.exportPath = ini.getString("PATHS", "ExportPath", folder);
    // Built from exportPath, which is read just above, so an ExportPath of "/opt/pos/" gives
    // "/opt/pos/CASHFILE.EXE"; moving this read above it would use an empty path.
    s.cashProgram = ini.getString("PATHS", "CashProgram", s.exportPath + "CASHFILE.EXE");
    s.cashArguments = ini.getString("PATHS", "CashArguments", "");
    s.cardPrefix = ini.getInt("Barcodes", "CardPrefix", s.cardPrefix);
    s.charset = ini.getInt("POS_WINDOW", "CHARSET", s.charset);
    s.font = ini.getString("POS_WINDOW", "FONT", s.font);
    s.fpWorking = ini.getBool("FP", "WORKING", s.fpWorking);
    s.fpType = ini.getInt("FP", "TYPE", s.fpType);
    s.ecrId = ini.getString("FP", "ECRID", s.ecrId);
    s.ecrNum = ini.getInt("FP", "ECRNum", s.ecrNum);
    s.escPosWorking = ini.getBool("ESC_POS", "WORKING", s.escPosWorking);
    s.escPosType = ini.getInt("ESC_POS", "TYPE", s.escPosType);
    s.escPosPrefix = ini.getString("ESC_POS", "PREFIX", s.escPosPrefix);
    s.bonPrinter = ini.getInt("BON", "PRINTER", s.bonPrinter);
    s.ticketQueue = ini.getString("BON", "QUEUE", s.ticketQueue);
    s.bonStand = ini.getBool("BON", "STAND", s.bonStand);
    s.bonClient = ini.getBool("BON", "CLIENT", s.bonClient);
    s.bonControl = ini.getBool("BON", "CONTROL", s.bonControl);
    s.printSmetka = ini.getBool("BON", "PrintSmetka", s.printSmetka);
    s.shortFiscalBon = ini.getBool("BON", "ShortFiscalBon", s.shortFiscalBon);
    s.cutPaper = ini.getBool("BON", "CutPaper", s.cutPaper);
    s.header = ini.getString("BON", "HEADER", s.header);
    s.footer = ini.getString("BON", "FOOTER", s.footer);
    s.hasService = ini.getBool("Service", "HasService", s.hasService);
    s.percent = ini.getDecimal("Service", "Percent", s.percent);
    // Keys F1..F12 and NameF1..NameF12 fill indexes 0..11. A missing F key keeps its virtual-key
    // default (index 0 stays 112), while a missing caption becomes empty.
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i + 1);
        s.buttonKeys[static_cast<std::size_t>(i)] = ini.getInt("BUTTONS", "F" + n, s.buttonKeys[static_cast<std::size_t>(i)]);
        s.buttonNames[static_cast<std::size_t>(i)] = ini.getString("BUTTONS", "NameF" + n, "");
    }
    // Only the user and password are taken from the ini's connection settings; connection() names
    // the database from DataPath instead.
    const db::ConnectionSettings defaults = db::ConnectionSettings::fromIni(ini, "");
    s.dbUser = defaults.user;
    s.dbPassword = defaults.password;
    return s;
}

db::ConnectionSettings PosSettings::connection() const {
    db::ConnectionSettings c;
    c.database = databaseName();
    c.user = dbUser;
    c.password = dbPassword;
    return c;
}

namespace {

// Splits at ";" and drops empty pieces, so "Cafe;;Main st;" gives two lines and an empty text
// gives none.
std::vector<std::string> receiptLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string piece; std::getline(in, piece, ';');)
        if (!piece.empty())
            lines.push_back(piece);
    return lines;
}

} // namespace

std::vector<std::string> PosSettings::headerLines() const { return receiptLines(header); }

std::vector<std::string> PosSettings::footerLines() const { return receiptLines(footer); }

} // namespace velmora::pos
