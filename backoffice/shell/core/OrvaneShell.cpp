/*
 * Holds the back office's session state: the ini file and the settings loaded once, the chosen
 * firm and its data, the database connection and the logged-in user. chooseFirm logs out before
 * switching, so no user stays logged in across a change of firm. The rights checks rely on m_user,
 * which only a successful logIn sets.
 */
#include "backoffice/shell/core/OrvaneShell.h"

#include "backoffice/shell/core/Modules.h"
#include "db/ConnectionSettings.h"

namespace velmora::backoffice {

OrvaneShell::OrvaneShell(std::string iniPath, std::string programFolder)
    : m_iniPath(std::move(iniPath)), m_programFolder(std::move(programFolder)) {
    m_ini.load(m_iniPath);
    m_settings = OrvaneSettings::load(m_ini);
    // Until a firm is chosen, the data of firm 1 is loaded.
    m_firmData = OrvaneSettings::loadFirm(m_ini, 1, m_programFolder);
}

std::vector<std::string> OrvaneShell::firmMenus() const {
    std::vector<std::string> menus;
    // One menu text per firm number from 1 to FirmCount, in order, read from the ini.
    for (int firm = 1; firm <= OrvaneSettings::FirmCount; ++firm)
        menus.push_back(OrvaneSettings::firmMenu(m_ini, firm));
    return menus;
}

void OrvaneShell::chooseFirm(int firm) {
    logOut();
    m_firm = firm;
    m_firmData = OrvaneSettings::loadFirm(m_ini, firm, m_programFolder);
    m_data.connect(db::ConnectionSettings::fromIni(m_ini, m_firmData.databaseName()));
}

LogInResult OrvaneShell::logIn(const std::string& name, const std::string& password) {
    // The previous user is dropped first, so a failed attempt leaves nobody logged in.
    m_user.reset();
    BackOfficeUser user;
    const LogInResult result = m_data.logIn(name, password, user);
    if (result == LogInResult::Ok)
        m_user = std::move(user);
    return result;
}

void OrvaneShell::logOut() noexcept {
    m_user.reset();
    m_data.disconnect();
}

bool OrvaneShell::mayOpen(int module) const {
    const auto m = moduleByNumber(module);
    // False for an unknown module number, when nobody is logged in, or when the user lacks the
    // module's right.
    return m && m_user && m_user->rights.has(m->right);
}

bool OrvaneShell::mayEditFirmData() const { return m_user && m_user->rights.has(UserRights::NewFirm); }

void OrvaneShell::saveFont(const FontSettings& font) {
    // The change is written from a copy. m_ini and the settings are replaced only after save
    // returns, so if save throws they stay as they were.
    common::IniFile changed = m_ini;
    OrvaneSettings::saveFont(changed, font);
    changed.save(m_iniPath);
    m_ini = std::move(changed);
    // The font size is set to 8 here, whatever font is passed.
    m_settings.font = {font.name, 8, font.charSet};
}

void OrvaneShell::saveFirmData(const FirmData& data) {
    common::IniFile changed = m_ini;
    // Saved under the firm chosen last, m_firm.
    OrvaneSettings::saveFirmData(changed, m_firm, data);
    changed.save(m_iniPath);
    m_ini = std::move(changed);
    m_firmData = data;
}

} // namespace velmora::backoffice
