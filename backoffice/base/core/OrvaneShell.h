#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/base/core/OrvaneSettings.h"
#include "backoffice/base/core/uDataMod.h"
#include "common/IniFile.h"
#include "db/ConnectionSettings.h"
#include "devices/ScannerSettings.h"

namespace velmora::backoffice {

// The state of the back office's frame without its window: the settings read at start, the firm
// chosen, its connection and the user logged in. Logged out (no firm, or a firm without a user) and
// logged in are the two states; log-out ends the connection.
class OrvaneShell {
public:
    // Reads the settings file (a missing one gives every default). `programFolder` ends with a
    // separator; the firm's folders default to it.
    OrvaneShell(std::string iniPath, std::string programFolder);

    const OrvaneSettings& settings() const { return m_settings; }
    const std::string& iniPath() const { return m_iniPath; }
    // The captions of the "Склад" menu, one per firm (firm i is entry i - 1).
    std::vector<std::string> firmMenus() const;

    // Loads the firm section and connects to its database (disconnecting first). Throws the error
    // whose message is shown when the database cannot be opened.
    void chooseFirm(int firm);
    int firm() const { return m_firm; }
    // Firm i's section as the file has it, and the connection to its database; whichever firm is chosen.
    FirmData firmDataOf(int firm) const;
    db::ConnectionSettings databaseOf(const FirmData& firm) const;
    const FirmData& firmData() const { return m_firmData; }

    LogInResult logIn(const std::string& name, const std::string& password);
    // Forgets the user and closes the connection; never throws.
    void logOut() noexcept;
    bool isLoggedIn() const { return m_user.has_value(); }
    const std::optional<BackOfficeUser>& user() const { return m_user; }

    // Whether the user logged in may open the module (its rights row, first column).
    bool mayOpen(int module) const;
    // Whether the user logged in may change the firm's data ("Нова фирма").
    bool mayEditFirmData() const;

    // The dialogs' saves: the file is written at once and the values in memory follow. Throw
    // std::runtime_error with a message for the user when the file cannot be written (memory then keeps
    // the old values).
    void saveFont(const FontSettings& font);
    void saveFirmData(const FirmData& data);
    // The settings dialog: the keys it edits, in the file and in memory (the number formats follow).
    void savePreferences(const OrvaneSettings& edited);

    // The barcode scanner's section, read from the file as it is now; the scanner dialog writes it.
    devices::ScannerSettings scanner() const { return devices::ScannerSettings::fromIni(m_ini); }
    void saveScanner(const devices::ScannerSettings& scanner);

    BackOfficeData& data() { return m_data; }

private:
    // Changes a copy of the file's contents and writes it; the copy becomes the file in memory only
    // once it is written.
    void writeSettings(const std::function<void(common::IniFile&)>& change);

    std::string m_iniPath;
    std::string m_programFolder;
    common::IniFile m_ini;
    OrvaneSettings m_settings;
    int m_firm = 0;
    FirmData m_firmData;
    BackOfficeData m_data;
    std::optional<BackOfficeUser> m_user;
};

} // namespace velmora::backoffice
