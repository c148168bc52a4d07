#pragma once

// The register's data module: its two connections, the operator log-in, the look-ups of menu
// codes and client cards, and the storage of table orders and closed bills.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/Database.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"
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

// Results of the storage operations.
enum StorageResult : int {
    StorageOk = 0,
    StorageFailed = 5,       // not stored (the error is in lastError())
    OrderNew = 7,            // no open order for the table and guest: a new bill
    OrderOfOtherOperator = 8 // the open order is another operator's and the operator is no manager
};

class TDBase : public ItemCatalog {
public:
    explicit TDBase(const PosSettings& settings);
    ~TDBase() override;

    // Opens the main connection (all writes) and the read-only look-up connection. On failure
    // lastError() holds the message to show and the register goes on without data.
    bool connect();
    bool isConnected() const { return m_main.has_value(); }
    const std::string& lastError() const { return m_lastError; }

    // The main transaction: every write of the register goes through it.
    db::Transaction& mainTransaction();
    db::Database& mainDatabase();

    std::vector<Stand> loadStands();

    // A cash-desk operator (FLD_TYPE = 1) by log-in code (digits only) and password. A wrong code or
    // password gives nothing. A password still stored in the old scrambled form is accepted once
    // and stored as a hash from then on.
    std::optional<Operator> logIn(const std::string& code, const std::string& password);

    // ItemCatalog, on the read-only connection and the working menu.
    LookUp lookUpCode(int code) override;
    LookUp lookUpStock(int stockId) override;
    std::optional<ClientCard> clientCard(const std::string& number) override;
    // Menu lines of the working menu whose names begin with the text (item search).
    std::vector<MenuItem> searchItems(const std::string& namePrefix);

    // ---- storage of the bill ----
    // Loads the open order of the bill's table and guest into the (empty) bill.
    StorageResult loadTableOrder(TBon& bill, const Operator& op);
    // Appends the lines of the current kitchen order to the table order and writes its header.
    // Nothing in single-bill mode. Within the main transaction; the caller commits.
    StorageResult writeKitchenOrder(TBon& bill);
    // Writes voided lines of earlier kitchen orders and commits; nothing unless order id, table and
    // guest are all set. On an error the transaction is rolled back.
    StorageResult writeVoids(const std::vector<TBonItem>& voids, const TBon& bill);
    // Writes TBL_BON and TBL_BONITEMS from the bill's summary (rebuild it first). Draws the bill
    // number and reads the turnover period. Within the main transaction; the caller commits.
    StorageResult writeClosedBill(TBon& bill, const Decimal& serviceAmount);
    StorageResult closeTableOrder(const TBon& bill);
    // Loads today's closed bill of that number into the bill (for a reprint) in its own transaction.
    StorageResult reloadClosedBill(TBon& bill, int billNumber);
    // Marks today's bill of that number as fiscally printed; an error is ignored.
    void markFiscal(int billNumber);

private:
    LookUp menuLine(const std::string& where, const std::vector<db::Value>& params);
    db::Transaction& lookUps();
    // The statements the register runs for every code and every line, prepared once per connection.
    db::Statement& prepared(db::Transaction& tr, const std::string& sql);

    const PosSettings& m_settings;
    std::optional<db::Database> m_main;
    std::optional<db::Database> m_lookUp;
    std::optional<db::Transaction> m_mainTr;
    std::optional<db::Transaction> m_lookUpTr;
    std::map<std::pair<const db::Transaction*, std::string>, db::Statement> m_prepared;
    std::string m_lastError;
};

} // namespace velmora::pos
