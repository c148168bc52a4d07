#pragma once

#include <string>
#include <vector>

#include "common/Decimal.h"
#include "common/IniFile.h"

namespace velmora::backoffice {

// The program font ("Font" section).
struct FontSettings {
    std::string name = "MS Sans Serif";
    int size = 8;
    int charSet = 1; // Windows character-set code
};

// The firm section ("Firm1"): where its database is and the data its documents print. Text fields are
// bounded by the widths the old firm record had (terminating zero not counted here).
struct FirmData {
    std::string dataPath, backupPath, reportPath, logPath, iconsPath, fontsPath, importPath, exportPath;
    std::string menu = "Menu";
    std::string name = "Name", town = "Town", address = "Address", mol = "MOL";
    std::string vatNum = "VATNum", bulstat = "Bulstat";
    std::string bName = "BName", bAcc = "BAcc", bCode = "BCode";
    std::string bNameVat = "BNameVAT", bAccVat = "BAccVAT", bCodeVat = "BCodeVAT";
    std::string place = "Place";
    bool vatReg = true;
    common::Decimal vat = common::Decimal::fromInt(20);

    // The database file: the data folder followed by the file name (a server's "host:/path/" included).
    std::string databaseName() const { return dataPath + DatabaseFile; }
    static constexpr const char* DatabaseFile = "orvane.gdb";

    static constexpr int PathWidth = 259, MenuWidth = 63, NameWidth = 31, NumberWidth = 15, PlaceWidth = 63;
};

// A text of the firm's data that the firm-data dialog edits: its key in the firm section, where the record
// holds it, and how many characters it may have.
struct FirmDataKey {
    const char* key;
    std::string FirmData::*member;
    int width;
};
// In the order of the firm section: Name, Town, Address, MOL, VATNum, Bulstat, the bank's BName ... BCodeVAT,
// Place.
const std::vector<FirmDataKey>& firmDataKeys();

// orvane.ini: read once at start; the dialogs that change a part write it back at once.
struct OrvaneSettings {
    // Global
    bool cachedUpdates = true;
    int pluLength = 6;
    int pluMenuLength = 4;
    bool priceWithVat = true;
    int defVatGroup = 1;
    int roundQuan = 3;
    int roundLv = 2;
    int roundVal = 2;
    std::string dataFormat = "dd.MM.yyyy";
    FontSettings font;
    // Stoki
    bool editBQuan = false;
    // Delivery
    bool savePrint = false, saveNewPrice = false, saveExit = false, dataChange = false;
    // Sell, Bon
    int sellDocType = 0;
    bool bonVoid = false;
    // Request
    std::string reportTotal, reportStoki, reportDoc;
    bool printNullReq = true, fillNullReq = false;
    // Print
    std::string printer = "Generic / Text Only";
    std::string escModel = "Epson Printers";
    bool needCyr = false, textPrint = true;

    // The fixed-point formats of quantities, amounts in leva and in foreign currency: "%.Nf" with the
    // rounding key's N, so they follow every change of the rounding keys.
    static std::string numberFormat(int decimals) { return "%." + std::to_string(decimals) + "f"; }
    std::string quanFormat() const { return numberFormat(roundQuan); }
    std::string lvFormat() const { return numberFormat(roundLv); }
    std::string valFormat() const { return numberFormat(roundVal); }

    // The default VAT group (DefVATGroup is the index) and the printer's escape-code families.
    static const std::vector<std::string>& vatGroupChoices();
    static const std::vector<std::string>& escModelChoices();
    // The index of the entry equal to the value (exactly, case included), or -1.
    static int choiceIndex(const std::vector<std::string>& choices, const std::string& value);

    // The firm count is fixed at 1.
    static constexpr int FirmCount = 1;
    static std::string firmSection(int firm) { return "Firm" + std::to_string(firm); }

    // Every key takes its default when missing. Folders of the firm section default to programFolder
    // (with a trailing separator): the database is then orvane.gdb beside the program.
    static OrvaneSettings load(const common::IniFile& ini);
    static FirmData loadFirm(const common::IniFile& ini, int firm, const std::string& programFolder);
    // The caption of a firm's entry in the "Склад" menu.
    static std::string firmMenu(const common::IniFile& ini, int firm);

    // The font dialog's keys; the size written is always 8.
    static void saveFont(common::IniFile& ini, const FontSettings& font);
    // The settings dialog's keys: Global (PLU lengths, prices with VAT, VAT group, rounding, date
    // format), Delivery (SavePrint, SaveNewPrice, SaveExit), Request, Print and Bon, unchanged ones too.
    static void savePreferences(common::IniFile& ini, const OrvaneSettings& s);
    // The firm-data dialog's keys: the firm data, VATReg as 0/1 and VAT.
    static void saveFirmData(common::IniFile& ini, int firm, const FirmData& data);
};

} // namespace velmora::backoffice
