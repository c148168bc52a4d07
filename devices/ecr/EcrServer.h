#pragma once

#include "common/Decimal.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "devices/Comm.h"
#include "devices/vmDT500Server.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::devices::ecr {

// What velmora-ecr-server reads from its INI file (ecr-server.ini):
//
//   [Server]    DataPath (the database), WorkMenu (the menu whose lines are sold, 1 unless set),
//               SilentAfter (seconds without a word from a register before it is reported; 0: never;
//               300 unless set), Log (a file to append the log to; standard output when empty)
//   [Database]  User, Password
//   [ECR]       the line: Port, BaudRate (ordinal, 6 = 9600), Parity, StopBits, ByteSize
//   [Register1], [Register2], …  CashID and CashNumber of each register, in polling order (up to the
//               first number without a section)
struct ServerSettings {
    struct Register {
        std::string cashId;
        int cashNumber = 0;
    };
    std::string iniPath;
    db::ConnectionSettings database;
    int workMenu = 1;
    std::chrono::seconds silentAfter{300};
    std::string logPath;
    std::vector<Register> registers;

    // Throws std::runtime_error when the file is missing or names no database or no register.
    static ServerSettings load(const std::string& iniPath);
};

// An article as the registers get it.
struct Article {
    std::string code; // the menu code
    std::string name; // UTF-8
    common::Decimal price;
};

// Looks articles up in the working menu: by code, and by barcode through the stock item whose deliveries
// carry it (the latest delivery line with the barcode names the stock item; its line on the working menu
// is the article). A disabled menu line is not sold. One connection, used on one thread at a time.
class ArticleCatalog {
public:
    // The longest barcode a delivery line keeps.
    static constexpr std::size_t BarcodeLength = 20;

    ArticleCatalog(const db::ConnectionSettings& settings, int workMenu);
    std::optional<Article> byCode(int code);
    std::optional<Article> byBarcode(const std::string& barcode);

private:
    // Connects again when the connection was lost.
    template <class Query> std::optional<Article> lookUp(Query query);

    db::ConnectionSettings m_settings;
    int m_workMenu;
    std::optional<db::Database> m_db;
};

// The server program: the line to the registers, the article look-ups, the log.
class EcrServer {
public:
    // Opens the database and the line; throws std::runtime_error when either cannot be used.
    explicit EcrServer(ServerSettings settings, std::ostream& log);
    ~EcrServer();

    // Reports registers that have been silent for SilentAfter, once until they speak again. Called by
    // the program every second or so.
    void checkSilence();
    // Closes the line; the log says why.
    void stop(const std::string& why);

private:
    void logLine(const std::string& text);
    void wire(TCashItem& item);
    std::string nameOf(const TCashItem& item) const;
    void heard(const std::string& cashId);

    ServerSettings m_settings;
    std::ostream& m_log;
    std::mutex m_logMutex;
    ArticleCatalog m_catalog;
    vmSerialPort m_port;
    vmDT500Server m_server;

    std::mutex m_heardMutex;
    struct Hearing {
        std::chrono::steady_clock::time_point last;
        bool reportedSilent = false;
    };
    std::map<std::string, Hearing> m_heard;
    bool m_stopped = false;
};

} // namespace velmora::devices::ecr
