/*
 * Holds the state of a back-office session: the loaded orvane.ini, the settings and firm data read
 * from it, the connection to the chosen firm's database, and the user who is logged in. Choosing a
 * firm drops the user, reconnects and fills in the VAT rate. logIn then works against that
 * connection, and mayOpen checks the user's rights. Every settings change goes through
 * writeSettings. The in-memory ini is replaced only after the file is saved. The cached settings
 * are then updated to match.
 */
#include "backoffice/base/core/OrvaneShell.h"

#include "backoffice/base/core/Modules.h"
#include "db/ConnectionSettings.h"
#include "db/Error.h"
#include "db/OpenFailure.h"
#include "db/Statement.h"

#include <stdexcept>

namespace velmora::backoffice {

OrvaneShell::OrvaneShell(std::string iniPath, std::string programFolder)
    : m_iniPath(std::move(iniPath)), m_programFolder(std::move(programFolder)) {
    m_ini.load(m_iniPath);
    m_settings = OrvaneSettings::load(m_ini);
    // Firm 1 is loaded here without connecting; the database is opened only by chooseFirm.
    m_firmData = OrvaneSettings::loadFirm(m_ini, 1, m_programFolder);
}

std::vector<std::string> OrvaneShell::firmMenus() const {
    std::vector<std::string> menus;
    for (int firm = 1; firm <= OrvaneSettings::FirmCount; ++firm)
        menus.push_back(OrvaneSettings::firmMenu(m_ini, firm));
    return menus;
}

void OrvaneShell::chooseFirm(int firm) {
    // Drops the user and the old connection before the new firm is used. m_firm and m_firmData are
    // already set to the new firm when the connect below fails.
    logOut();
    m_firm = firm;
    m_firmData = OrvaneSettings::loadFirm(m_ini, firm, m_programFolder);
    try {
        m_data.connect(db::ConnectionSettings::fromIni(m_ini, m_firmData.databaseName()));
    } catch (const db::Error& e) {
        // Any db::Error becomes a runtime_error. Its message names the database file, the ini path
        // and the data folder.
        throw std::runtime_error(
            db::OpenFailure::message(m_firmData.databaseName(), m_iniPath, m_firmData.dataPath, e));
    }
    // A firm whose settings name no VAT rate works at the rate its database was created with.
    if (!m_ini.hasKey(OrvaneSettings::firmSection(firm), "VAT"))
        if (const auto vat =
                db::query1(m_data.trans(), "select FLD_VAT from TBL_SETUP").opt<common::Decimal>("FLD_VAT"))
            m_firmData.vat = *vat;
}

FirmData OrvaneShell::firmDataOf(int firm) const {
    return OrvaneSettings::loadFirm(m_ini, firm, m_programFolder);
}

db::ConnectionSettings OrvaneShell::databaseOf(const FirmData& firm) const {
    return db::ConnectionSettings::fromIni(m_ini, firm.databaseName());
}

LogInResult OrvaneShell::logIn(const std::string& name, const std::string& password) {
    // Clears the user before trying, so a failed log-in leaves no one logged in. The user is kept
    // only on LogInResult::Ok.
    m_user.reset();
    BackOfficeUser user;
    const LogInResult result = m_data.logIn(name, password, user);
    if (result == LogInResult::Ok) m_user = std::move(user);
    return result;
}

void OrvaneShell::logOut() noexcept {
    m_user.reset();
    m_data.disconnect();
}

bool OrvaneShell::mayOpen(int module) const {
    const auto m = moduleByNumber(module);
    // False for an unknown module number, when no one is logged in, or when the user lacks the
    // module's right.
    return m && m_user && m_user->rights.has(m->right);
}

bool OrvaneShell::mayEditFirmData() const {
    return m_user && m_user->rights.has(UserRights::NewFirm);
}

void OrvaneShell::writeSettings(const std::function<void(common::IniFile&)>& change) {
    // Works on a copy, so that when the change or the save throws, m_ini still matches the file.
    common::IniFile changed = m_ini;
    change(changed);
    try {
        changed.save(m_iniPath);
    } catch (const std::exception& e) {
        throw std::runtime_error("Настройките не са записани: файлът " + m_iniPath +
                                 " не може да бъде записан (" + e.what() + "). Нищо не е променено.");
    }
    m_ini = std::move(changed);
}

void OrvaneShell::saveFont(const FontSettings& font) {
    writeSettings([&](common::IniFile& ini) { OrvaneSettings::saveFont(ini, font); });
    // Memory uses size 8, the same size OrvaneSettings::saveFont writes to the file.
    m_settings.font = {font.name, 8, font.charSet};
}

void OrvaneShell::saveFirmData(const FirmData& data) {
    // Writes into the section of m_firm, the firm last chosen.
    writeSettings([&](common::IniFile& ini) { OrvaneSettings::saveFirmData(ini, m_firm, data); });
    m_firmData = data;
}

void OrvaneShell::savePreferences(const OrvaneSettings& edited) {
    writeSettings([&](common::IniFile& ini) { OrvaneSettings::savePreferences(ini, edited); });
    // Memory is what the file now says: the keys the dialog edits change, the others stay.
    m_settings = OrvaneSettings::load(m_ini);
}

void OrvaneShell::saveScanner(const devices::ScannerSettings& scanner) {
    // Only the file changes; the shell keeps no scanner settings in memory.
    writeSettings([&](common::IniFile& ini) { scanner.save(ini); });
}

} // namespace velmora::backoffice
