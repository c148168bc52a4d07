/*
 * Keeps two attachments to the database: a main one whose transaction carries every write, and a
 * look-up one for reads, with a cache of prepared statements keyed by transaction and SQL. Reads
 * run through reading(), which reconnects once after a lost connection and reads again. Units of
 * work run through transact(), which checks the database file, runs the work, checks again and
 * commits; on failure it rolls back, calls the undo and retries conflicts and one lost connection.
 * The write helpers never commit themselves; transact's commit does, and their version checks on
 * FLD_ORD_NUM turn another desk's change into OrderChanged.
 */
#include "pos/core/uDataMod.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Password.h"
#include "common/Text.h"
#include "db/OpenFailure.h"
#include "db/Statement.h"
#include "pos/core/Codes.h"
#include "pos/core/uPOSClasses.h"

namespace velmora::pos {

using db::Date;
using db::Row;
using db::Statement;
using db::Timestamp;

namespace {

// An empty code is not digits, so it never reaches the query.
bool digitsOnly(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool connectionLost(const db::Error& e) { return e.kind() == db::Error::Kind::ConnectionLost; }

// A PLU that is not a whole number gives code 0. FLD_MAX_DSC is read only when the query selected
// it, as lookUpCode's join does and lookUpStock's does not; otherwise maxDiscount keeps MenuItem's
// default.
MenuItem menuItemOf(const Row& r) {
    MenuItem m;
    m.code = wholeNumber(r.get<std::string>("FLD_PLU")).value_or(0);
    m.stockId = r.get<int>("FLD_STOCK_ID");
    m.name = r.get<std::string>("FLD_NAME");
    m.price = r.get<Decimal>("FLD_SELL_PR1");
    m.averageCost = r.get<Decimal>("FLD_AVR_PRICE");
    m.stand = r.get<int>("FLD_STAND");
    m.disabled = r.get<int>("FLD_DISABLE") != 0;
    if (r.has("FLD_MAX_DSC"))
        m.maxDiscount = r.get<Decimal>("FLD_MAX_DSC");
    return m;
}

} // namespace

TDBase::TDBase(const PosSettings& settings) : m_settings(settings) {}

// Every unit of work commits or rolls back before it returns: nothing is left running to commit
// on the way out, and the server rolls back whatever a killed process left.
TDBase::~TDBase() = default;

void TDBase::disconnect() noexcept {
    // Statements are dropped before the transactions they were prepared on, because the cache key
    // holds the transaction's address.
    m_prepared.clear();
    try {
        m_lookUpTr.reset(); // an active transaction rolls back as it goes
        m_mainTr.reset();
        if (m_lookUp) m_lookUp->detach();
        if (m_main) m_main->detach();
    } catch (const std::exception&) {
    }
    // The attachments are reset even when detaching threw, so the object always ends disconnected.
    m_lookUp.reset();
    m_main.reset();
}

bool TDBase::connect() {
    // Everything is dropped first, so no statement or transaction of the old attachments survives
    // a reconnect.
    m_prepared.clear();
    m_lookUpTr.reset();
    m_mainTr.reset();
    m_lookUp.reset();
    m_main.reset();
    const db::ConnectionSettings c = m_settings.connection();
    try {
        m_main.emplace(db::Database::attach(c));
        m_mainTr.emplace(*m_main, db::TransactionKind::Main);
        m_lookUp.emplace(db::Database::attach(c));
        m_lookUpTr.emplace(*m_lookUp, db::TransactionKind::LookUp);
        const db::DatabaseLocation where = db::DatabaseLocation::parse(c.database);
        // A remote database gets an empty path, so no file is watched and checkDatabaseFile does
        // nothing.
        m_file.watch(where.isRemote() ? std::string() : where.path);
        m_lost = false;
        return true;
    } catch (const db::Error& e) {
        // If the main attachment succeeded the server was reached and the error came later, so its
        // own message is kept; otherwise OpenFailure explains the failed open with the settings
        // file and data path.
        const bool reached = m_main.has_value();
        m_lookUpTr.reset();
        m_mainTr.reset();
        m_lookUp.reset();
        m_main.reset();
        m_lost = true;
        m_lastError =
            reached ? CommandResult::fromException(e).message
                    : db::OpenFailure::message(c.database, m_settings.settingsFile, m_settings.dataPath, e);
        return false;
    }
}

TDBase::FileWatch::~FileWatch() {
    if (fd >= 0)
        ::close(fd);
}

// Records the device and inode of the file as opened; when fstat fails the descriptor is closed
// and set to -1, which turns the check off.
void TDBase::FileWatch::watch(const std::string& file) {
    if (fd >= 0)
        ::close(fd);
    fd = file.empty() ? -1 : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    path = file;
    struct stat st{};
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        device = st.st_dev;
        inode = st.st_ino;
    } else if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void TDBase::checkDatabaseFile() const {
    if (m_file.fd < 0)
        return;
    struct stat open{};
    struct stat named{};
    // A link count of 0 means the open file was unlinked; replaced means the path now names
    // another file or cannot be stat'd. Example: a copy moved over the path keeps the old inode
    // open but stat on the path shows a new inode, so replaced is true.
    const bool gone = ::fstat(m_file.fd, &open) != 0 || open.st_nlink == 0;
    const bool replaced = !gone && (::stat(m_file.path.c_str(), &named) != 0 || named.st_dev != m_file.device ||
                                    named.st_ino != m_file.inode);
    if (!gone && !replaced)
        return;
    // This is not a db::Error, so transact returns it at once without a retry.
    throw CommandFailure(Failure::Other,
                         common::formatText("Файлът на базата данни %s е %s, докато касата работи. Нищо не е "
                                            "записано: сметката и неизпратените редове остават на касата. Спрете "
                                            "касата и възстановете файла на базата данни.",
                                            m_file.path, gone ? "изтрит" : "заменен с друг"));
}

void TDBase::reconnect() {
    if (!connect())
        throw db::Error::connectionLost(m_lastError);
}

// A lost connection found before the read is repaired first; during the read, only ConnectionLost
// leads to one reconnect and one more read, whose failure propagates. Any other error propagates
// as thrown.
template <typename Read> auto TDBase::reading(Read&& read) -> decltype(read()) {
    if (m_lost)
        reconnect();
    try {
        return read();
    } catch (const db::Error& e) {
        if (!connectionLost(e))
            throw;
    }
    reconnect();
    return read();
}

// Each pass is one attempt. committing marks a failure at or after commit, when the work may
// already be stored, so a lost connection then is not retried. Example: lost in work on attempt 1
// sets m_lost and retries; attempt 2 reconnects, and if lost again it is reported. A retryable
// conflict is retried until attempt reaches ConflictRetries; an error that is not a db::Error
// returns at once.
CommandResult TDBase::transact(const std::function<void()>& work, const std::function<void()>& undo) {
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            if (m_lost) {
                reconnected = true; // once per unit of work: a server that is down is reported
                reconnect();
            }
            checkDatabaseFile();
            work();
            checkDatabaseFile(); // a file deleted while the work ran takes nothing with it either
            committing = true;
            mainTransaction().commit();
            return {};
        } catch (const std::exception& e) {
            try {
                if (m_mainTr && m_mainTr->isActive())
                    m_mainTr->rollback();
            } catch (const db::Error&) {
                // The connection may be the very thing that failed; the server rolls back for it.
            }
            // The undo runs after every failed attempt, retried ones included, so the work finds
            // the state it started from.
            if (undo)
                undo();
            const auto* dbError = dynamic_cast<const db::Error*>(&e);
            const bool lost = dbError && connectionLost(*dbError);
            if (lost)
                m_lost = true;
            const bool again = dbError && ((dbError->isRetryable() && attempt < ConflictRetries) ||
                                           (lost && !committing && !reconnected));
            if (!again)
                return CommandResult::fromException(e);
        }
    }
}

db::Transaction& TDBase::mainTransaction() {
    // Reported as a lost connection so that reading and transact reconnect.
    if (!m_mainTr)
        throw db::Error::connectionLost("The database is not connected");
    return *m_mainTr;
}

db::Database& TDBase::mainDatabase() {
    if (!m_main)
        throw db::Error::connectionLost("The database is not connected");
    return *m_main;
}

db::Statement& TDBase::prepared(db::Transaction& tr, const std::string& sql) {
    // One statement per transaction and SQL text, kept until connect or disconnect clears the
    // cache.
    const auto key = std::pair(&tr, sql);
    auto found = m_prepared.find(key);
    if (found == m_prepared.end())
        found = m_prepared.emplace(key, Statement(tr, sql)).first;
    return found->second;
}

std::optional<Row> TDBase::preparedRow(db::Transaction& tr, const std::string& sql, std::span<const db::Value> params) {
    Statement& st = prepared(tr, sql);
    st.openWith(params);
    // Only the first row is returned; any further rows are not fetched.
    if (!st.fetch())
        return std::nullopt;
    Row row = st.row();
    st.close();
    return row;
}

int TDBase::nextNumber(db::Transaction& tr, const std::string& generator, int step) {
    // The generator's name and step are put into the SQL text; a step of 0 reads the current value
    // without moving it.
    return preparedRow(tr, "select gen_id(" + generator + ", " + std::to_string(step) + ") as V from rdb$database")
        ->get<int>("V");
}

// Rows go in batches of RowsPerStatement, one EXECUTE BLOCK each, with parameters typed from their
// columns. Example: two rows of columns A, B give P0_0, P0_1, P1_0, P1_1 and "insert into T (A, B)
// values (:P0_0, :P0_1); " twice. A shorter last batch makes other SQL and is cached separately;
// no rows executes nothing. Each row needs a value for each column, in column order.
void TDBase::insertRows(db::Transaction& tr, const std::string& table,
                        const std::vector<std::string>& columns,
                        const std::vector<std::vector<db::Value>>& rows) {
    for (std::size_t first = 0; first < rows.size(); first += RowsPerStatement) {
        const std::size_t count = std::min(RowsPerStatement, rows.size() - first);
        // The table and column names are this program's own, never a value.
        std::string parameters, inserts, names;
        for (const auto& c : columns) {
            names += names.empty() ? "" : ", ";
            names += c;
        }
        std::vector<db::Value> values;
        values.reserve(count * columns.size());
        for (std::size_t r = 0; r < count; ++r) {
            std::string marks;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                std::string name = "P";
                name += std::to_string(r);
                name += '_';
                name += std::to_string(c);
                parameters += parameters.empty() ? "" : ", ";
                parameters += name + " type of column " + table + "." + columns[c] + " = ?";
                marks += marks.empty() ? ":" : ", :";
                marks += name;
                values.push_back(rows[first + r][c]);
            }
            inserts += "insert into " + table + " (" + names + ") values (" + marks + "); ";
        }
        prepared(tr, "execute block (" + parameters + ") as begin " + inserts + "end").executeWith(values);
    }
}

void TDBase::addStoredLine(TBon& bill, int stockId, int orderNumber, const Decimal& quantity, const Decimal& price) {
    // Loaded without one of its lines, the bill would close for less than the order holds.
    if (!bill.addStoredLine(stockId, orderNumber, quantity, price))
        throw db::Error::connectionLost(m_lastError);
}

db::Transaction& TDBase::lookUps() {
    if (!m_lookUpTr)
        throw db::Error::connectionLost("The database is not connected");
    return *m_lookUpTr;
}

std::vector<Stand> TDBase::loadStands() {
    return reading([&] {
        std::vector<Stand> stands;
        // A new statement on each call: this read is not cached.
        Statement st(lookUps(), "select * from tbl_stands");
        st.open();
        while (st.fetch())
            stands.push_back({st.get<int>("FLD_ID"), st.get<std::string>("FLD_NAME"), st.get<std::string>("FLD_PORT"),
                              st.get<int>("FLD_PORT_TYPE")});
        return stands;
    });
}

std::vector<Row> TDBase::lookUpRows(const std::string& sql, std::span<const db::Value> params) {
    return reading([&] {
        std::vector<Row> rows;
        Statement st(lookUps(), sql);
        st.openWith(params);
        while (st.fetch())
            rows.push_back(st.row());
        return rows;
    });
}

std::optional<Operator> TDBase::logIn(const std::string& code, const std::string& password) {
    if (!digitsOnly(code))
        return std::nullopt;
    const db::Value codeValue(code);
    // Several users may share the short name; the first whose password verifies logs in.
    std::vector<Row> candidates =
        lookUpRows("select * from tbl_users where fld_sname = ? and fld_type = 1", std::span(&codeValue, 1));
    for (const Row& r : candidates) {
        const auto check = common::verifyPassword(r.opt<std::string>("FLD_PASSWORD").value_or(""), password);
        if (!check.ok)
            continue;
        Operator op;
        op.id = r.get<int>("FLD_ID");
        op.name = r.get<std::string>("FLD_NAME");
        op.manager = r.get<int>("FLD_MAN") != 0;
        op.serviceAllowed = r.get<int>("FLD_SERVICE") != 0;
        op.serviceRate = r.get<Decimal>("FLD_SERV");
        // FLD_F1 to FLD_F11 fill rights[0] to rights[10].
        for (int i = 0; i < 11; ++i)
            op.rights[static_cast<std::size_t>(i)] = r.get<int>("FLD_F" + std::to_string(i + 1)) != 0;
        // Stored from now on as a hash. When that fails the log-in stands and the old form is
        // replaced at the next one.
        if (check.needsRehash)
            transact([&] {
                db::exec(mainTransaction(), "update tbl_users set fld_password = ? where fld_id = ? and fld_type = 1",
                         common::hashPassword(password), op.id);
            });
        return op;
    }
    return std::nullopt;
}

// Database errors become results rather than exceptions: a lost connection is Unavailable, any
// other error Missing, with the message kept in m_lastError. With no row the lambda returns a
// default MenuItem, which the stock-id check below classifies.
LookUp TDBase::menuLine(const std::string& sql, const std::vector<db::Value>& params) {
    LookUp found;
    try {
        found.item = reading([&]() -> MenuItem {
            Statement& st = prepared(lookUps(), sql);
            st.openWith(params);
            if (!st.fetch())
                return {};
            MenuItem item = menuItemOf(st.row());
            st.close();
            return item;
        });
    } catch (const db::Error& e) {
        m_lastError = CommandResult::fromException(e).message;
        found.result = connectionLost(e) ? LookUpResult::Unavailable : LookUpResult::Missing;
        return found;
    }
    // A found item counts only with a positive stock id; a disabled one is reported as Disabled
    // rather than Missing.
    if (found.item.stockId <= 0)
        found.result = LookUpResult::Missing;
    else if (found.item.disabled)
        found.result = LookUpResult::Disabled;
    else
        found.result = LookUpResult::Found;
    return found;
}

LookUp TDBase::lookUpCode(int code) {
    // menuCodeText turns the number into the text stored in FLD_PLU, on the work menu only.
    return menuLine("select m.*, s.fld_max_dsc from tbl_menu_items m, tbl_stoki s where m.fld_stock_id = s.fld_id "
                    "and m.fld_plu = ? and m.fld_menu_id = ?",
                    {menuCodeText(code), m_settings.workMenu});
}

LookUp TDBase::lookUpStock(int stockId) {
    return menuLine("select * from tbl_menu_items where fld_stock_id = ? and fld_menu_id = ?",
                    {stockId, m_settings.workMenu});
}

CardLookUp TDBase::clientCard(const std::string& number) {
    CardLookUp found;
    // With no card row the result stays at CardLookUp's default; errors are classified as in
    // menuLine.
    try {
        const auto row = reading(
            [&] { return db::query01(lookUps(), "select first 1 * from TBL_CLCARD where fld_card_num = ?", number); });
        if (row) {
            found.result = LookUpResult::Found;
            found.card = ClientCard{number, row->get<std::string>("FLD_NAME"), row->get<Decimal>("FLD_DSC")};
        }
    } catch (const db::Error& e) {
        m_lastError = CommandResult::fromException(e).message;
        found.result = connectionLost(e) ? LookUpResult::Unavailable : LookUpResult::Missing;
    }
    return found;
}

int TDBase::currentPeriod() {
    return reading([&] {
        return db::query1(lookUps(), "select gen_id(OTCHET_ID_GEN, 0) as V from rdb$database").get<int>("V");
    });
}

// Ended means the generator has moved past the period and no row of it with FLD_NULL = 0 remains.
// Example: period 41, generator at 42, no such row gives true; generator still at 41 gives false.
bool TDBase::periodEnded(int period) {
    return reading([&] {
        return currentPeriod() > period &&
               !db::query01(lookUps(), "select first 1 1 as V from TBL_OTCHET where FLD_CLEAR = ? and FLD_NULL = 0",
                            period);
    });
}

// END_OTCHET names the period it ended in FPERIOD.
int TDBase::endTurnoverPeriod(int period) {
    int ended = 0;
    const CommandResult done =
        transact([&] { ended = db::query1(mainTransaction(), "SELECT * FROM END_OTCHET").get<int>("FPERIOD"); });
    if (done.ok())
        return ended;
    // A commit whose answer was lost, or a generator moved on by a run that then failed (generators are
    // outside transactions): only what the database holds now says whether the period ended.
    bool settled = false;
    // An error while checking is dropped so that the closing's own failure is the one thrown.
    try {
        settled = periodEnded(period);
    } catch (const db::Error&) {
    }
    // When settled, the answer is the period asked about, not a number read from the procedure.
    if (settled)
        return period;
    throw CommandFailure(done.failure, done.message);
}

std::vector<MenuItem> TDBase::searchItems(const std::string& namePrefix) {
    return reading([&] {
        std::vector<MenuItem> items;
        // Names are matched without regard to case: the search field shows capitals, the menu may not.
        Statement st(lookUps(), "select * from tbl_menu_items where upper(fld_name) starting with upper(?) "
                                "and fld_menu_id = ? order by fld_name");
        st.open(namePrefix, m_settings.workMenu);
        while (st.fetch())
            items.push_back(menuItemOf(st.row()));
        return items;
    });
}

// The open order is found on the look-up connection; with none, the bill starts a new order with
// kitchen order 1. Another operator's order is refused unless the operator is a manager.
// orderNumber is the stored FLD_ORD_NUM plus one, so the version checks below compare against
// orderNumber - 1.
StorageResult TDBase::loadTableOrder(TBon& bill, const Operator& op) {
    const auto order = reading([&] {
        return preparedRow(lookUps(), "select * from tbl_rorder where fld_client = ? and fld_table = ? and fld_closed = 0",
                           bill.guest, bill.table);
    });
    if (!order) {
        bill.newOrder = true;
        bill.orderId = 0;
        bill.orderNumber = 1;
        return StorageResult::NewOrder;
    }
    if (order->get<int>("FLD_USER") != op.id && !op.manager)
        return StorageResult::OtherOperator;
    bill.orderId = order->get<int>("FLD_ID");
    bill.orderNumber = order->get<int>("FLD_ORD_NUM") + 1;
    bill.oldBalance = order->get<Decimal>("FLD_NEW_SALDO");
    bill.newBalance = bill.oldBalance;
    bill.newOrder = false;
    if (op.manager)
        bill.operatorId = order->get<int>("FLD_USER"); // the manager goes on in the first operator's name
    struct StoredLine {
        int stockId, orderNumber;
        Decimal quantity, price;
    };
    // The lines are read through a statement prepared on the main transaction, not the look-up
    // one.
    const auto lines = reading([&] {
        std::vector<StoredLine> read;
        Statement& st = prepared(mainTransaction(),
                                 "select * from tbl_rorderitems where fld_client = ? and fld_table = ? and fld_id = ?");
        st.open(bill.guest, bill.table, bill.orderId);
        while (st.fetch())
            read.push_back({st.get<int>("FLD_STOCK_ID"), st.get<int>("FLD_ORD_NUM"), st.get<Decimal>("FLD_QUAN"),
                            st.get<Decimal>("FLD_PRICE")});
        return read;
    });
    for (const auto& l : lines)
        addStoredLine(bill, l.stockId, l.orderNumber, l.quantity, l.price);
    return StorageResult::Ok;
}

// The lock makes this wait while another desk's unit of work holds the open order. Both paths roll
// back the main transaction, so anything written in it and not yet committed is discarded too. A
// conflict is tried again until ConflictRetries attempts; any other error propagates.
void TDBase::waitForStoringDesks(int table, int guest) {
    db::Transaction& tr = mainTransaction();
    for (int attempt = 1;; ++attempt) {
        try {
            // The lock waits for a desk's unit of work on the order; it is let go at once.
            Statement& st = prepared(tr, "select fld_id from tbl_rorder where fld_table = ? and fld_client = ? "
                                         "and fld_closed = 0 with lock");
            st.open(table, guest);
            while (st.fetch()) {
            }
            tr.rollback();
            return;
        } catch (const db::Error& e) {
            tr.rollback();
            // That desk has committed (the server reports it as a conflict): look again.
            if (!e.isRetryable() || attempt == ConflictRetries)
                throw;
        }
    }
}

namespace {
// Another desk changed the table order since this bill was loaded: nothing of the work is
// written, and the caller loads the order again.
[[noreturn]] void tableOrderChanged() { throw CommandFailure(Failure::OrderChanged, "the table order changed at another desk"); }

// Thirteen columns, in the order of each row built in writeKitchenOrder.
const std::vector<std::string> OrderLineColumns = {
    "FLD_ID",     "FLD_DATA", "FLD_ORD_NUM", "FLD_BON_ID", "FLD_STOCK_ID", "FLD_USER",    "FLD_TABLE",
    "FLD_CLIENT", "FLD_QUAN", "FLD_PRICE",   "FLD_TOTAL",  "FLD_TIME",     "FLD_DATETIME"};
// Seventeen columns, in the order of each row built in writeClosedBill; averageCost goes into
// FLD_OTCH_ST.
const std::vector<std::string> BillLineColumns = {
    "FLD_BON",      "FLD_CLEAR",   "FLD_ECR_NUM", "FLD_ECR_SNUM", "FLD_USER",    "FLD_STOCK_ID",
    "FLD_QUAN",     "FLD_PRICE",   "FLD_TOTAL",   "FLD_OTCH_ST",  "FLD_FISCAL",  "FLD_CARD",
    "FLD_DISCOUNT", "FLD_CARD_ID", "FLD_DATA",    "FLD_TIME",     "FLD_DATETIME"};
} // namespace

// Nothing is written when defTableClient is set or the bill has no lines of its current kitchen
// order. A new order or one without an id draws its id from RORD_ID_GEN; only a new order inserts
// a header, all others update it.
void TDBase::writeKitchenOrder(TBon& bill) {
    if (m_settings.defTableClient || bill.currentOrderCount() == 0)
        return;
    db::Transaction& tr = mainTransaction();
    const Timestamp now = Timestamp::now();
    if (bill.newOrder || bill.orderId == 0)
        bill.orderId = nextNumber(tr, "RORD_ID_GEN");
    // The header first: a desk storing into the same order at the same moment waits here, before
    // any line is written, and the version check below sees what that desk committed.
    const db::Value values[] = {bill.orderNumber, 0, bill.operatorId, bill.table, bill.guest, 0, 0, bill.newBalance,
                                bill.oldBalance, now.date, now.time, now, bill.orderId};
    if (bill.newOrder) {
        try {
            prepared(tr, "insert into tbl_rorder (FLD_ORD_NUM, FLD_BON_ID, FLD_USER, FLD_TABLE, FLD_CLIENT, FLD_CLOSED, "
                         "FLD_REPORT_ID, FLD_NEW_SALDO, FLD_OLD_SALDO, FLD_DATA, FLD_TIME, FLD_DATETIME, FLD_ID) "
                         "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .executeWith(values);
        } catch (const db::Error& e) {
            // Another desk opened an order for the same table and guest first.
            if (e.kind() == db::Error::Kind::ConstraintViolation)
                tableOrderChanged();
            // Any other error passes on unchanged, to fail the unit of work.
            throw;
        }
    } else {
        // Only on the order as this bill saw it: still open, its last kitchen order the one loaded.
        Statement& update = prepared(tr, "update tbl_rorder set FLD_ORD_NUM = ?, FLD_BON_ID = ?, FLD_USER = ?, "
                                         "FLD_TABLE = ?, FLD_CLIENT = ?, FLD_CLOSED = ?, FLD_REPORT_ID = ?, "
                                         "FLD_NEW_SALDO = ?, FLD_OLD_SALDO = ?, FLD_DATA = ?, FLD_TIME = ?, "
                                         "FLD_DATETIME = ? where FLD_ID = ? and FLD_CLOSED = 0 and FLD_ORD_NUM = ?");
        std::vector<db::Value> params(std::begin(values), std::end(values));
        // The version check: the FLD_ORD_NUM loaded. Example: an order loaded at 3 writes kitchen
        // order 4 only while the row still says 3; if another desk already wrote 4, no row changes
        // and the work fails with OrderChanged.
        params.emplace_back(bill.orderNumber - 1);
        update.executeWith(params);
        if (update.rowsAffected() == 0)
            tableOrderChanged();
    }
    // Remembers the moment written, which kitchenOrderStored matches against the stored lines'
    // date and time.
    m_lastKitchenOrder = KitchenOrderWritten{bill.orderId, bill.orderNumber, now};
    std::vector<std::vector<db::Value>> rows;
    // Lines already stored are not written again.
    for (const auto& l : bill.lines)
        if (!l.stored) // a void of an earlier kitchen order is stored without the moment of its sale
            rows.push_back({bill.orderId, now.date, l.orderNumber, 0, l.stockId, bill.operatorId, bill.table,
                            bill.guest, l.quantity, l.price, l.total, now.time,
                            l.voided ? db::Value() : db::Value(now)});
    insertRows(tr, "TBL_RORDERITEMS", OrderLineColumns, rows);
}

void TDBase::writeClosedBill(TBon& bill, const Decimal& serviceAmount) {
    db::Transaction& tr = mainTransaction();
    const Timestamp now = Timestamp::now();
    // The bill's number and the turnover period in one question.
    const Row numbers =
        *preparedRow(tr, "select gen_id(BON_ID_GEN, 1) as BON, gen_id(OTCHET_ID_GEN, 0) as PERIOD "
                         "from rdb$database");
    bill.billNumber = numbers.get<int>("BON");
    const int period = numbers.get<int>("PERIOD");
    // The serial number column holds six characters; a longer setting must not stop every bill.
    const std::string serial = common::utf8Left(bill.registerSerial, 6);
    // Without a card FLD_CARD_ID is null.
    const db::Value cardId = bill.cardApplied ? db::Value(bill.cardNumber) : db::Value();
    // The order this bill closes (closed by closeTableOrder before the number was drawn) names it.
    if (!m_settings.defTableClient && bill.orderId != 0)
        prepared(tr, "update tbl_rorder set fld_bon_id = ? where fld_id = ?").execute(bill.billNumber, bill.orderId);
    std::vector<std::vector<db::Value>> rows;
    for (const auto& s : bill.summary)
        rows.push_back({bill.billNumber, period, bill.deskNumber, serial, bill.operatorId, s.stockId,
                        s.quantity, s.price, s.total, s.averageCost, bill.fiscal ? 1 : 0,
                        bill.cardApplied ? 1 : 0, bill.discountPercent, cardId, now.date, now.time, now});
    insertRows(tr, "TBL_BONITEMS", BillLineColumns, rows);
    // The header last: it books the lines and adds to the operator's turnover, rows that every
    // desk's closing changes, so they are held only from here to the commit.
    prepared(tr, "insert into TBL_BON (FLD_BON, FLD_CLEAR, FLD_ECR_NUM, FLD_ECR_SNUM, FLD_USER, FLD_SUMA2, FLD_TOTAL, "
                 "FLD_ENTERED, FLD_FISCAL, FLD_DATA, FLD_TIME, FLD_DATETIME, FLD_DISC_SUM, FLD_INVOICE, FLD_CARD, "
                 "FLD_USE_SERVICE, FLD_SERVICE, FLD_CARD_ID) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)")
        .execute(bill.billNumber, period, bill.deskNumber, serial, bill.operatorId, bill.total, bill.total, bill.total,
                 bill.fiscal ? 1 : 0, now.date, now.time, now, bill.discountAmount, bill.cardApplied ? 1 : 0,
                 bill.service ? 1 : 0, serviceAmount, cardId);
}

// Nothing to close when defTableClient is set or the bill has no order; the FLD_ORD_NUM check
// works as in writeKitchenOrder.
void TDBase::closeTableOrder(const TBon& bill) {
    if (m_settings.defTableClient || bill.orderId == 0)
        return;
    // Only the order as this bill saw it: a desk that closes a stale copy would bill the order twice
    // or leave another desk's kitchen order off the bill.
    Statement& close = prepared(mainTransaction(), "update tbl_rorder set fld_closed = 1 where fld_id = ? "
                                                   "and fld_table = ? and fld_client = ? and fld_closed = 0 "
                                                   "and fld_ord_num = ?");
    close.execute(bill.orderId, bill.table, bill.guest, bill.orderNumber - 1);
    if (close.rowsAffected() == 0)
        tableOrderChanged();
}

void TDBase::reloadClosedBill(TBon& bill, int billNumber) {
    // Bill numbers are matched with today's date, so a number from another day finds no lines; the
    // lines come back with kitchen order 0.
    Statement st(mainTransaction(), "SELECT * FROM TBL_BONITEMS WHERE FLD_BON = ? AND FLD_DATA = ?");
    st.open(billNumber, Date::today());
    while (st.fetch())
        addStoredLine(bill, st.get<int>("FLD_STOCK_ID"), 0, st.get<Decimal>("FLD_QUAN"), st.get<Decimal>("FLD_PRICE"));
    bill.billNumber = billNumber;
}

std::optional<bool> TDBase::closedBillFiscal(int billNumber) {
    const auto first = reading([&] {
        return preparedRow(lookUps(), "select first 1 fld_fiscal from TBL_BONITEMS where fld_bon = ? and fld_data = ?",
                           billNumber, Date::today());
    });
    if (!first)
        return std::nullopt;
    // No line today gives nullopt; a null FLD_FISCAL counts as not fiscal.
    return first->opt<int>("FLD_FISCAL").value_or(0) == 1;
}

bool TDBase::kitchenOrderExists(int orderId, int orderNumber) {
    return reading([&] {
        return preparedRow(lookUps(), "select first 1 1 from tbl_rorderitems where fld_id = ? and fld_ord_num = ?",
                           orderId, orderNumber)
            .has_value();
    });
}

bool TDBase::kitchenOrderStored(const KitchenOrderWritten& written) {
    return reading([&] {
        // The date and time must match too, so lines of the same order and number written at
        // another moment do not count.
        return preparedRow(lookUps(), "select first 1 1 from tbl_rorderitems where fld_id = ? and fld_ord_num = ? "
                                      "and fld_data = ? and fld_time = ?",
                           written.orderId, written.orderNumber, written.moment.date, written.moment.time)
            .has_value();
    });
}

void TDBase::setFiscal(int billNumber, bool fiscal) {
    db::Transaction& tr = mainTransaction();
    const Date today = Date::today();
    // Sets both the header and its lines, in both directions.
    db::exec(tr, "update tbl_bon set fld_fiscal = ? where fld_bon = ? and fld_data = ?", fiscal ? 1 : 0, billNumber, today);
    db::exec(tr, "update tbl_bonitems set fld_fiscal = ? where fld_bon = ? and fld_data = ?", fiscal ? 1 : 0, billNumber,
             today);
}

void TDBase::markFiscal(int billNumber) {
    // Marks only the header, and only as fiscal; the lines are left as they are.
    db::exec(mainTransaction(), "update tbl_bon set fld_fiscal = 1 where fld_bon = ? and fld_data = ?", billNumber,
             Date::today());
}

} // namespace velmora::pos
