#pragma once

// The register's data module: its two connections, the operator log-in, the look-ups of menu
// codes and client cards, and the storage of table orders and closed bills.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/Database.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"
#include "pos/core/CommandResult.h"
#include "pos/core/ItemCatalog.h"
#include "pos/core/Operator.h"
#include "pos/core/PosSettings.h"

namespace velmora::pos {

struct TBonItem;
class TBon;

// A preparation point; stand n is the n-th row of the stand list.
struct Stand {
    int id = 0;
    std::string name;
    std::string port;
    int portType = 0; // 0 printer, 1 serial port
};

// What loading a table order found.
enum class StorageResult : int {
    Ok = 0,           // the open order is loaded
    NewOrder = 7,     // no open order for the table and guest: a new bill
    OtherOperator = 8 // the open order is another operator's and the operator is no manager
};

class TDBase : public ItemCatalog {
public:
    explicit TDBase(const PosSettings& settings);
    ~TDBase() override;

    // Opens the main connection (all writes) and the read-only look-up connection. On failure
    // lastError() holds the message to show and the register goes on without data.
    bool connect();
    bool isConnected() const { return m_main.has_value(); }
    // Closes both connections, rolling back what no unit of work finished (as the end of the program
    // does); never throws. connect() opens them again.
    void disconnect() noexcept;
    const std::string& lastError() const { return m_lastError; }
    // The main connection (for tests and tools that look at what the register stored).
    db::Database& mainDatabase();

    // How often a unit of work runs again when another desk changed the same rows at the same
    // moment (an update conflict).
    static constexpr int ConflictRetries = 3;

    // Runs one unit of work of the register in the main transaction, and is the one place that
    // starts, commits and rolls back: the work is committed when it returns; when it throws, the
    // transaction is rolled back and undo() puts back what the work changed in memory. An update
    // conflict runs the work again; a connection lost before the commit is made again and the work
    // runs once more. A connection lost during the commit is reported, never run twice.
    CommandResult transact(const std::function<void()>& work, const std::function<void()>& undo = {});

    std::vector<Stand> loadStands();
    // Every row of a query on the read-only connection (the log-in, the report dialogs). A
    // connection found lost is made again and the query runs once more; other errors are thrown.
    std::vector<db::Row> lookUpRows(const std::string& sql, std::span<const db::Value> params);

    // A cash-desk operator (FLD_TYPE = 1) by log-in code (digits only) and password. A wrong code or
    // password gives nothing. A password still stored in the old scrambled form (or empty) is
    // accepted and stored as a hash from then on.
    std::optional<Operator> logIn(const std::string& code, const std::string& password);

    // ItemCatalog, on the read-only connection and the working menu. A connection that went away
    // is made again once; when that fails the result is Unavailable.
    LookUp lookUpCode(int code) override;
    LookUp lookUpStock(int stockId) override;
    CardLookUp clientCard(const std::string& number) override;
    // Menu lines of the working menu whose names begin with the text (item search).
    std::vector<MenuItem> searchItems(const std::string& namePrefix);

    // The current turnover period (the value of OTCHET_ID_GEN the next bill carries).
    int currentPeriod();
    // Ends the current turnover period with END_OTCHET as one unit of work (see transact) and returns
    // the number of the period it ended. Throws CommandFailure when the period stays open. A failure
    // is settled by looking: `period`, the one being ended, counts as ended once the next bills carry
    // a later one and none of its rows is open.
    int endTurnoverPeriod(int period);

    // ---- storage of the bill: parts of a unit of work (see transact); each throws on an error ----
    // Loads the open order of the bill's table and guest into the (empty) bill.
    StorageResult loadTableOrder(TBon& bill, const Operator& op);
    // Waits until no other desk is storing into or closing the open order of the table and guest,
    // so that the order loaded next is the one those desks leave. Writes nothing.
    void waitForStoringDesks(int table, int guest);
    // Appends the unsent lines of the bill to the table order (voids of earlier kitchen orders
    // among them) and writes its header. Nothing without unsent lines, nothing in single-bill mode.
    void writeKitchenOrder(TBon& bill);
    // Writes TBL_BON and TBL_BONITEMS from the bill's summary (rebuild it first). Draws the bill
    // number and reads the turnover period.
    void writeClosedBill(TBon& bill, const Decimal& serviceAmount);
    void closeTableOrder(const TBon& bill);
    // Loads today's closed bill of that number into the bill (for a reprint).
    void reloadClosedBill(TBon& bill, int billNumber);
    // Whether today's bill of that number was printed on the fiscal printer (its first item says);
    // nothing when there is no such bill today.
    std::optional<bool> closedBillFiscal(int billNumber);
    // Whether kitchen order orderNumber of table order orderId reached the database.
    bool kitchenOrderExists(int orderId, int orderNumber);
    // The kitchen order the last writeKitchenOrder wrote, by the moment it gave its lines.
    struct KitchenOrderWritten {
        int orderId = 0, orderNumber = 0;
        db::Timestamp moment;
    };
    const std::optional<KitchenOrderWritten>& lastKitchenOrderWritten() const { return m_lastKitchenOrder; }
    // Whether that kitchen order is in the database: a commit whose answer was lost went through.
    bool kitchenOrderStored(const KitchenOrderWritten& written);
    // Marks today's bill of that number as fiscally printed.
    void markFiscal(int billNumber);
    // Today's bill of that number, header and items, with or without the fiscal mark.
    void setFiscal(int billNumber, bool fiscal);

private:
    bool periodEnded(int period);
    LookUp menuLine(const std::string& where, const std::vector<db::Value>& params);
    // Runs a read; a connection found lost is made again and the read runs once more.
    template <typename Read> auto reading(Read&& read) -> decltype(read());
    void reconnect();
    db::Transaction& mainTransaction();
    db::Transaction& lookUps();
    // The statements the register runs for every code, line, kitchen order and bill, prepared once
    // per connection: preparing costs the server more than running them.
    db::Statement& prepared(db::Transaction& tr, const std::string& sql);
    // The row of a prepared query that returns at most one.
    std::optional<db::Row> preparedRow(db::Transaction& tr, const std::string& sql, std::span<const db::Value> params);
    template <class... A>
    std::optional<db::Row> preparedRow(db::Transaction& tr, const std::string& sql, const A&... args) {
        const db::Value params[] = {db::Value(args)..., db::Value()};
        return preparedRow(tr, sql, std::span<const db::Value>(params, sizeof...(A)));
    }
    // The next value of one of the register's generators (a name of ours, never typed in).
    int nextNumber(db::Transaction& tr, const std::string& generator, int step = 1);
    // Inserts rows into a table in as few statements as the engine takes: each one carries up to
    // RowsPerStatement rows, every value bound as a parameter of the column's own type.
    void insertRows(db::Transaction& tr, const std::string& table, const std::vector<std::string>& columns,
                    const std::vector<std::vector<db::Value>>& rows);
    static constexpr std::size_t RowsPerStatement = 32;
    // Adds a line read from the database to the bill; throws when its menu line cannot be read.
    void addStoredLine(TBon& bill, int stockId, int orderNumber, const Decimal& quantity, const Decimal& price);

    // Throws when the local database file the connections opened was deleted or replaced since:
    // the engine would go on writing into a file that is gone when the program ends.
    void checkDatabaseFile() const;

    const PosSettings& m_settings;
    // The local database file as connect() found it, held open to see its link count (-1: a server).
    struct FileWatch {
        int fd = -1;
        std::string path;
        unsigned long device = 0, inode = 0;
        FileWatch() = default;
        FileWatch(const FileWatch&) = delete;
        FileWatch& operator=(const FileWatch&) = delete;
        ~FileWatch();
        void watch(const std::string& file);
    } m_file; // before the connections: closed only after they are
    std::optional<db::Database> m_main;
    std::optional<db::Database> m_lookUp;
    std::optional<db::Transaction> m_mainTr;
    std::optional<db::Transaction> m_lookUpTr;
    std::map<std::pair<const db::Transaction*, std::string>, db::Statement> m_prepared;
    std::optional<KitchenOrderWritten> m_lastKitchenOrder;
    std::string m_lastError;
    bool m_lost = false; // a connection failed: the next command connects again first
};

} // namespace velmora::pos
