/*
 * Reads and writes the keys of orvane.ini through common::IniFile. load and loadFirm start each
 * value from the default in its struct and replace it only when the key exists. The save functions
 * only change the IniFile they are given, and the caller writes it to disk. firmDataKeys is one
 * table of pointers-to-member, used by both loadFirm and saveFirmData. As a result, the thirteen
 * firm texts are read and written under the same keys, in the same order.
 */
#include "backoffice/base/core/OrvaneSettings.h"

#include <algorithm>

namespace velmora::backoffice {

const std::vector<FirmDataKey>& firmDataKeys() {
    using F = FirmData;
    // Each entry binds a key to a string member of FirmData and to a width constant from FirmData.
    // For example, "VATNum" maps to vatNum with NumberWidth 15.
    static const std::vector<FirmDataKey> keys = {
        {"Name", &F::name, F::NameWidth},         {"Town", &F::town, F::NameWidth},
        {"Address", &F::address, F::NameWidth},   {"MOL", &F::mol, F::NameWidth},
        {"VATNum", &F::vatNum, F::NumberWidth},   {"Bulstat", &F::bulstat, F::NumberWidth},
        {"BName", &F::bName, F::NameWidth},       {"BAcc", &F::bAcc, F::NumberWidth},
        {"BCode", &F::bCode, F::NumberWidth},     {"BNameVAT", &F::bNameVat, F::NameWidth},
        {"BAccVAT", &F::bAccVat, F::NumberWidth}, {"BCodeVAT", &F::bCodeVat, F::NumberWidth},
        {"Place", &F::place, F::PlaceWidth},
    };
    return keys;
}

OrvaneSettings OrvaneSettings::load(const common::IniFile& ini) {
    OrvaneSettings s;
    // Each key's default is the member's current value, that is, its initial value in the struct.
    // A missing key therefore changes nothing. For example, without RoundLv, roundLv stays 2 and
    // lvFormat gives "%.2f".
    s.cachedUpdates = ini.getBool("Global", "CachedUpdates", s.cachedUpdates);
    s.pluLength = ini.getInt("Global", "PLULength", s.pluLength);
    s.pluMenuLength = ini.getInt("Global", "PLUMenuLength", s.pluMenuLength);
    s.priceWithVat = ini.getBool("Global", "PriceWithVAT", s.priceWithVat);
    s.defVatGroup = ini.getInt("Global", "DefVATGroup", s.defVatGroup);
    s.roundQuan = ini.getInt("Global", "RoundQuan", s.roundQuan);
    s.roundLv = ini.getInt("Global", "RoundLv", s.roundLv);
    s.roundVal = ini.getInt("Global", "RoundVal", s.roundVal);
    s.dataFormat = ini.getString("Global", "DataFormat", s.dataFormat);
    s.font.name = ini.getString("Font", "Name", s.font.name);
    s.font.size = ini.getInt("Font", "Size", s.font.size);
    s.font.charSet = ini.getInt("Font", "CharSet", s.font.charSet);
    s.editBQuan = ini.getBool("Stoki", "EditBQuan", s.editBQuan);
    s.savePrint = ini.getBool("Delivery", "SavePrint", s.savePrint);
    s.saveNewPrice = ini.getBool("Delivery", "SaveNewPrice", s.saveNewPrice);
    s.saveExit = ini.getBool("Delivery", "SaveExit", s.saveExit);
    s.dataChange = ini.getBool("Delivery", "DataChange", s.dataChange);
    s.sellDocType = ini.getInt("Sell", "DocType", s.sellDocType);
    s.bonVoid = ini.getBool("Bon", "Void", s.bonVoid);
    s.reportTotal = ini.getString("Request", "ReportTotal", s.reportTotal);
    s.reportStoki = ini.getString("Request", "ReportStoki", s.reportStoki);
    s.reportDoc = ini.getString("Request", "ReportDoc", s.reportDoc);
    s.printNullReq = ini.getBool("Request", "PrintNullReq", s.printNullReq);
    s.fillNullReq = ini.getBool("Request", "FillNullReq", s.fillNullReq);
    s.printer = ini.getString("Print", "Printer", s.printer);
    s.escModel = ini.getString("Print", "ESCModel", s.escModel);
    s.needCyr = ini.getBool("Print", "NeedCyr", s.needCyr);
    s.textPrint = ini.getBool("Print", "TextPrint", s.textPrint);
    return s;
}

// The position in this list is the value stored in DefVATGroup.
const std::vector<std::string>& OrvaneSettings::vatGroupChoices() {
    static const std::vector<std::string> choices{"А", "Б", "В", "Г"};
    return choices;
}

const std::vector<std::string>& OrvaneSettings::escModelChoices() {
    static const std::vector<std::string> choices{"IBM", "Epson printers", "HP printers"};
    return choices;
}

// A linear, case-sensitive search. For example, "В" in the VAT-group list gives 2, and a value not
// in the list gives -1.
int OrvaneSettings::choiceIndex(const std::vector<std::string>& choices, const std::string& value) {
    const auto found = std::find(choices.begin(), choices.end(), value);
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

FirmData OrvaneSettings::loadFirm(const common::IniFile& ini, int firm, const std::string& programFolder) {
    const std::string section = firmSection(firm);
    FirmData f;
    // Every firm key is read from the one section, for example "Firm1" for firm 1.
    auto text = [&](const char* key, const std::string& def) { return ini.getString(section, key, def); };
    // Each folder key that is missing falls back to the program folder as given.
    f.dataPath = text("DataPath", programFolder);
    f.backupPath = text("BackupPath", programFolder);
    f.reportPath = text("ReportPath", programFolder);
    f.logPath = text("LogPath", programFolder);
    f.iconsPath = text("IconsPath", programFolder);
    f.fontsPath = text("FontsPath", programFolder);
    f.importPath = text("ImportPath", programFolder);
    f.exportPath = text("ExportPath", programFolder);
    f.menu = text("Menu", f.menu);
    for (const FirmDataKey& k : firmDataKeys())
        f.*k.member = text(k.key, f.*k.member);
    // Read as an integer with default 1. Any non-zero value means registered, so a missing key or
    // 2 gives true, and only 0 gives false.
    f.vatReg = ini.getInt(section, "VATReg", 1) != 0;
    f.vat = ini.getDecimal(section, "VAT", f.vat);
    return f;
}

std::string OrvaneSettings::firmMenu(const common::IniFile& ini, int firm) {
    // Reads just the Menu key, without building the firm's folders, so the menu can list firms
    // before any is chosen.
    return ini.getString(firmSection(firm), "Menu", FirmData{}.menu);
}

void OrvaneSettings::saveFont(common::IniFile& ini, const FontSettings& font) {
    ini.setString("Font", "Name", font.name);
    // font.size is not used; the file always gets 8.
    ini.setInt("Font", "Size", 8);
    ini.setInt("Font", "CharSet", font.charSet);
}

// Writes every key the settings dialog edits. CachedUpdates, Font, Stoki, DataChange and Sell are
// not written here, so their values in the file stay as they were.
void OrvaneSettings::savePreferences(common::IniFile& ini, const OrvaneSettings& s) {
    ini.setInt("Global", "PLULength", s.pluLength);
    ini.setInt("Global", "PLUMenuLength", s.pluMenuLength);
    ini.setBool("Global", "PriceWithVAT", s.priceWithVat);
    ini.setInt("Global", "DefVATGroup", s.defVatGroup);
    ini.setInt("Global", "RoundQuan", s.roundQuan);
    ini.setInt("Global", "RoundLv", s.roundLv);
    ini.setInt("Global", "RoundVal", s.roundVal);
    ini.setString("Global", "DataFormat", s.dataFormat);
    ini.setBool("Delivery", "SavePrint", s.savePrint);
    ini.setBool("Delivery", "SaveNewPrice", s.saveNewPrice);
    ini.setBool("Delivery", "SaveExit", s.saveExit);
    ini.setString("Request", "ReportTotal", s.reportTotal);
    ini.setString("Request", "ReportStoki", s.reportStoki);
    ini.setString("Request", "ReportDoc", s.reportDoc);
    ini.setBool("Request", "PrintNullReq", s.printNullReq);
    ini.setBool("Request", "FillNullReq", s.fillNullReq);
    ini.setString("Print", "Printer", s.printer);
    ini.setString("Print", "ESCModel", s.escModel);
    ini.setBool("Print", "NeedCyr", s.needCyr);
    ini.setBool("Print", "TextPrint", s.textPrint);
    ini.setBool("Bon", "Void", s.bonVoid);
}

// Writes the thirteen firm texts, VATReg and VAT. The folders and Menu in the section are not
// written.
void OrvaneSettings::saveFirmData(common::IniFile& ini, int firm, const FirmData& f) {
    const std::string section = firmSection(firm);
    for (const FirmDataKey& k : firmDataKeys())
        ini.setString(section, k.key, f.*k.member);
    ini.setInt(section, "VATReg", f.vatReg ? 1 : 0);
    ini.setDecimal(section, "VAT", f.vat);
}

} // namespace velmora::backoffice
