/*
 * Runs the computer's side of a serial line of cash registers: it reads the INI settings, answers
 * each register's article queries from the working menu in the database, and logs the receipts and
 * operation reports the registers send. ServerSettings::load feeds EcrServer. EcrServer adds one
 * TCashItem per configured register, wires its query and report callbacks to an ArticleCatalog,
 * then opens the port and starts polling. ArticleCatalog runs each look-up in its own transaction
 * and reconnects once when the connection is lost. The log and the last-heard map each have their
 * own mutex, so callbacks and checkSilence can reach them concurrently.
 */
#include "devices/ecr/EcrServer.h"

#include "common/IniFile.h"
#include "common/Text.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "devices/DatecsFrame.h"

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace velmora::devices::ecr {

using common::formatText;

// ---- settings ----

ServerSettings ServerSettings::load(const std::string& iniPath) {
    common::IniFile ini;
    // When the file cannot be loaded, start-up ends here with the path in the message; nothing
    // else is read.
    if (!ini.load(iniPath)) throw std::runtime_error("no settings file " + iniPath);
    ServerSettings s;
    s.iniPath = iniPath;
    // DataPath is handed to fromIni as the database name, together with the whole INI; an empty
    // name is refused just below.
    s.database = db::ConnectionSettings::fromIni(ini, ini.getString("Server", "DataPath"));
    if (s.database.database.empty())
        throw std::runtime_error(iniPath + ": [Server] DataPath names no database");
    // Each key's current default is passed as the fallback, so a missing WorkMenu keeps 1 and a
    // missing SilentAfter keeps 300 seconds.
    s.workMenu = ini.getInt("Server", "WorkMenu", s.workMenu);
    s.silentAfter =
        std::chrono::seconds(ini.getInt("Server", "SilentAfter", static_cast<int>(s.silentAfter.count())));
    s.logPath = ini.getString("Server", "Log");
    // Sections are read in number order until the first missing one: with [Register1], [Register2]
    // and [Register4], only two registers are kept. A section without CashNumber takes its own
    // number.
    for (int n = 1; ini.hasSection("Register" + std::to_string(n)); ++n) {
        const std::string section = "Register" + std::to_string(n);
        s.registers.push_back({ini.getString(section, "CashID"), ini.getInt(section, "CashNumber", n)});
    }
    if (s.registers.empty()) throw std::runtime_error(iniPath + ": no [Register1] section");
    return s;
}

// ---- articles ----

namespace {

// Columns are read by name, so every select below must return FLD_PLU, FLD_NAME and FLD_SELL_PR1.
Article articleOf(const db::Row& row) {
    return {row.get<std::string>("FLD_PLU"), row.get<std::string>("FLD_NAME"),
            row.get<common::Decimal>("FLD_SELL_PR1")};
}

} // namespace

// The connection is made at once; lookUp makes a new one only after a lost connection has emptied
// m_db.
ArticleCatalog::ArticleCatalog(const db::ConnectionSettings& settings, int workMenu)
    : m_settings(settings), m_workMenu(workMenu), m_db(db::Database::attach(settings)) {}

// Runs the query in a LookUp transaction and maps its row; no row gives nullopt. A lost connection
// on the first attempt drops it and tries once more on a new one; any other db::Error, or a second
// loss, reaches the caller.
template <class Query> std::optional<Article> ArticleCatalog::lookUp(Query query) {
    for (int attempt = 0;; ++attempt) {
        try {
            if (!m_db) m_db = db::Database::attach(m_settings);
            db::Transaction tr(*m_db, db::TransactionKind::LookUp);
            const std::optional<db::Row> row = query(tr);
            // The transaction is committed before the row is mapped, also when no row came back.
            tr.commit();
            if (!row) return std::nullopt;
            return articleOf(*row);
        } catch (const db::Error& e) {
            if (e.kind() != db::Error::Kind::ConnectionLost || attempt > 0) throw;
            // Emptying m_db destroys the broken connection, so the next pass attaches afresh.
            m_db.reset();
        }
    }
}

// Only a line of the working menu that is not disabled matches; a NULL FLD_DISABLE counts as
// enabled. %04d sets a minimum width: 7 becomes "0007", while 12345 stays "12345".
std::optional<Article> ArticleCatalog::byCode(int code) {
    // Menu codes are stored with at least four digits ("0012").
    return lookUp([&](db::Transaction& tr) {
        return db::query01(tr,
                           "select FLD_PLU, FLD_NAME, FLD_SELL_PR1 from TBL_MENU_ITEMS where FLD_PLU = ? and "
                           "FLD_MENU_ID = ? and coalesce(FLD_DISABLE, 0) = 0",
                           formatText("%04d", code), m_workMenu);
    });
}

std::optional<Article> ArticleCatalog::byBarcode(const std::string& barcode) {
    // Deliveries keep at most BarcodeLength characters; an empty barcode is no barcode at all.
    if (barcode.empty() || barcode.size() > BarcodeLength) return std::nullopt;
    // When several delivery lines carry the barcode, the newest by FLD_DATA and then FLD_TIME
    // names the stock item, and first 1 keeps a single row.
    return lookUp([&](db::Transaction& tr) {
        return db::query01(tr,
                           "select first 1 m.FLD_PLU, m.FLD_NAME, m.FLD_SELL_PR1 from TBL_INITEMS i "
                           "join TBL_MENU_ITEMS m on m.FLD_STOCK_ID = i.FLD_STOCK_ID "
                           "where i.FLD_BARCODE = ? and m.FLD_MENU_ID = ? and coalesce(m.FLD_DISABLE, 0) = 0 "
                           "order by i.FLD_DATA desc, i.FLD_TIME desc",
                           barcode, m_workMenu);
    });
}

// ---- the server ----

EcrServer::EcrServer(ServerSettings settings, std::ostream& log)
    : m_settings(std::move(settings)), m_log(log), m_catalog(m_settings.database, m_settings.workMenu) {
    // All registers start as heard now, so none can be reported silent before SilentAfter has
    // passed since start-up.
    const auto now = std::chrono::steady_clock::now();
    for (const auto& r : m_settings.registers) {
        // Registers are added in the INI's order, which is the polling order.
        TCashItem& item = m_server.CashRegs.Add();
        item.CashID = r.cashId;
        item.CashNumber = r.cashNumber;
        wire(item);
        // m_heard is keyed by CashID, so two registers with the same CashID share one entry.
        m_heard[r.cashId] = {now, false};
    }
    // Line-level faults are only logged; nothing is answered from here.
    m_server.OnBadFrame = [this](int lastPolled) {
        logLine(formatText("a frame with a wrong CRC after register %02d was polled: refused, nothing done",
                           lastPolled));
    };
    // The time-out text works out the limit from the port's baud rate at the moment of the drop.
    m_server.OnFrameDropped = [this](int lastPolled, vmDT500Server::FrameFault fault) {
        logLine(
            fault == vmDT500Server::FrameFault::TooLong
                ? formatText("a frame longer than %d bytes after register %02d was polled: refused, nothing "
                             "done; polling goes on",
                             static_cast<int>(datecs::MaxMessage), lastPolled)
                : formatText("a frame begun after register %02d was polled did not end within %d ms (cut "
                             "short or line noise): dropped; polling goes on",
                             lastPolled,
                             static_cast<int>(
                                 vmDT500Server::FrameTimeLimit(baudRateValue(m_port.BaudRate())).count())));
    };
    m_server.OnQueryRefused = [this](const TCashItem& item, const std::string& why) {
        logLine(formatText("%s: query refused: %s", nameOf(item), why));
    };
    // item is null when the CashID is not among the configured registers. Only configured ones
    // count as heard, so an unknown ID never enters m_heard.
    m_server.OnFrame = [this](const std::string& cashId, const std::string& code, const TCashItem* item) {
        if (item)
            heard(cashId);
        else
            logLine(formatText("register %s is not in %s: its query (code %s) refused", cashId,
                               m_settings.iniPath, code));
    };

    // The line settings come from the [ECR] section of the same INI file.
    m_port.SetIniFileName(m_settings.iniPath);
    m_port.SetIniSection("ECR");
    m_port.LoadFromIni();
    m_port.Open();
    // If Enabled is still false after Open, the line did not open; throwing here leaves polling
    // unstarted.
    if (!m_port.Enabled()) throw std::runtime_error("the line " + m_port.PortName() + " cannot be opened");
    m_server.SetSerialPort(&m_port);
    logLine(formatText("polling %d registers on %s; articles from menu %d of %s", m_server.CashRegs.Count(),
                       m_port.PortName(), m_settings.workMenu, m_settings.database.database));
    // Polling starts last, after the port is attached and the start is logged.
    m_server.StartCommunication();
}

// After an earlier stop this does nothing, so the log keeps the first reason, such as the signal
// main reports.
EcrServer::~EcrServer() {
    stop("closing");
}

// Only the first call acts. The port is detached from the server before it is closed.
void EcrServer::stop(const std::string& why) {
    if (m_stopped) return;
    m_stopped = true;
    m_server.SetSerialPort(nullptr);
    m_port.Close();
    logLine(why);
}

// Each call writes one line stamped in local time while holding m_logMutex, so lines from
// callbacks and checkSilence do not interleave; endl flushes the line at once.
void EcrServer::logLine(const std::string& text) {
    std::lock_guard lock(m_logMutex);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    m_log << stamp << ' ' << text << std::endl;
}

// CashID "1001" with number 1 gives "register 1001 (01)".
std::string EcrServer::nameOf(const TCashItem& item) const {
    return formatText("register %s (%02d)", item.CashID, item.CashNumber);
}

// The flag is cleared while m_heardMutex is held, but the log line is written after that lock is
// released, so the two mutexes are never held together.
void EcrServer::heard(const std::string& cashId) {
    bool wasSilent = false;
    {
        std::lock_guard lock(m_heardMutex);
        Hearing& h = m_heard[cashId];
        h.last = std::chrono::steady_clock::now();
        wasSilent = std::exchange(h.reportedSilent, false);
    }
    if (wasSilent) logLine(formatText("register %s speaks again", cashId));
}

// A SilentAfter of 0 or less turns reporting off. Each register is reported once: its flag is set
// here and cleared only by heard. With SilentAfter 300 and the last frame at 0 s, a check at 300 s
// reports it and one at 301 s does not.
void EcrServer::checkSilence() {
    if (m_settings.silentAfter.count() <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::string> silent;
    {
        std::lock_guard lock(m_heardMutex);
        for (auto& [cashId, h] : m_heard)
            if (!h.reportedSilent && now - h.last >= m_settings.silentAfter) {
                h.reportedSilent = true;
                silent.push_back(cashId);
            }
    }
    // Silent IDs are matched back to CashRegs to get their names, so reports come out in polling
    // order.
    for (int i = 0; i < m_server.CashRegs.Count(); ++i)
        for (const std::string& cashId : silent)
            if (m_server.CashRegs[i].CashID == cashId)
                logLine(formatText(
                    "%s has sent nothing readable for %d s: check its power and cable; polling goes on",
                    nameOf(m_server.CashRegs[i]), static_cast<int>(m_settings.silentAfter.count())));
}

// answer is shared by both query kinds. Without an article it only logs and leaves info and ok as
// they are; with one it fills info, sets ok and logs the reply.
void EcrServer::wire(TCashItem& item) {
    const auto answer = [this, &item](const char* asked, const std::string& what, const std::string& qty,
                                      const std::optional<Article>& article, PLUINFO& info, bool& ok) {
        if (!article) {
            logLine(formatText("%s: %s %s x%s -> not found", nameOf(item), asked, what, qty));
            return;
        }
        info.setCode(article->code);
        info.setName(article->name);
        // Both price fields get the same price, converted from Decimal to double.
        info.price = info.barcodePrice = article->price.toDouble();
        ok = true;
        logLine(formatText("%s: %s %s x%s -> %s %s %.2f", nameOf(item), asked, what, qty, article->code,
                           article->name, article->price));
    };
    // Any exception from the catalog, including a db::Error it rethrows, ends as a refused query
    // in the log.
    const auto lookUpFailed = [this, &item](const std::exception& e) {
        logLine(formatText("%s: the database cannot answer (%s); query refused", nameOf(item), e.what()));
    };
    item.OnPLUQuery = [this, answer, lookUpFailed](vmDT500Server&, const std::string& plu,
                                                   const std::string& qty, PLUINFO& info, bool& ok) {
        try {
            // atoi reads leading digits only: "12a" asks for code 12, and text without digits asks
            // for 0, which is looked up as "0000".
            answer("article", plu, qty, m_catalog.byCode(std::atoi(plu.c_str())), info, ok);
        } catch (const std::exception& e) {
            lookUpFailed(e);
        }
    };
    item.OnBarcodeQuery = [this, answer, lookUpFailed, &item](vmDT500Server&, const std::string& barcode,
                                                              const std::string& qty, PLUINFO& info,
                                                              bool& ok) {
        // The length is also checked here so the log can name the reason; byBarcode alone would
        // return nothing, and the log would say not found.
        if (barcode.size() > ArticleCatalog::BarcodeLength) {
            logLine(formatText("%s: barcode %s is longer than %d characters: query refused", nameOf(item),
                               datecs::fromRegisterText(barcode),
                               static_cast<int>(ArticleCatalog::BarcodeLength)));
            return;
        }
        try {
            answer("barcode", barcode, qty, m_catalog.byBarcode(barcode), info, ok);
        } catch (const std::exception& e) {
            lookUpFailed(e);
        }
    };
    // The register's fields as it sent them; their meaning is the register's.
    item.OnEndBon = [this, &item](vmDT500Server&, const BONINFO& b) {
        const auto text = [](const char* field) { return datecs::fromRegisterText(field); };
        logLine(formatText("%s: receipt ended: fields 4=%s 5=%s 9=%s 10=%s 11=%s 12=%s 13=%s 20=%s",
                           nameOf(item), text(b.field4), text(b.field5), text(b.field9), text(b.field10),
                           text(b.field11), text(b.field12), text(b.field13), text(b.field20)));
    };
    item.OnOperation = [this, &item](vmDT500Server&, const std::string& total, const std::string& percent) {
        logLine(formatText("%s: operation report: total %s, percent %s", nameOf(item),
                           datecs::fromRegisterText(total), datecs::fromRegisterText(percent)));
    };
}

} // namespace velmora::devices::ecr
