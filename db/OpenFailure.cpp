/*
 * Builds the Bulgarian text shown when a database cannot be opened. It uses the database string,
 * the settings file with its DataPath, and the first line of the engine's reason.
 */
#include "db/OpenFailure.h"

#include <filesystem>

#include "db/ConnectionSettings.h"

namespace velmora::db {

std::string OpenFailure::message(const std::string& database, const std::string& settingsFile,
                                 const std::string& dataPath, const std::exception& reason) {
    const DatabaseLocation where = DatabaseLocation::parse(database);
    std::error_code unknown;
    // A file counts as missing only for a local location whose existence check succeeded and said
    // no. A failing check sets unknown and gives the plain message without the create hint.
    const bool missing = !where.isRemote() && !std::filesystem::exists(where.path, unknown) && !unknown;
    std::string text = "Базата данни " + database + " не може да бъде отворена";
    text += missing ? ": файлът не съществува.\n" : ".\n";
    text += "Тя се задава с DataPath=" + dataPath + " във файла с настройки " + settingsFile +
            " (базата данни е файлът orvane.gdb в тази папка).\n";
    if (missing)
        text += "Нова база данни на ресторант се създава с:\n  velmora-db create " + database +
                "\n(а демонстрационният ресторант с: velmora-db create --demo " + database + ")\n";
    std::string why = reason.what();
    // Only the reason's first line is kept. With no newline, find returns npos and substr keeps
    // the whole text.
    why = why.substr(0, why.find('\n'));
    return text + "Причина: " + why;
}

} // namespace velmora::db
