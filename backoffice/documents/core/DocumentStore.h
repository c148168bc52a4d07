#pragma once

// The one store of stock documents, for every family: opens, posts, annuls and posts again a document,
// each change whole or not at all in one unit of work on the program's transaction. Every write names
// the document as it was loaded, so a change another session made meanwhile is refused with SaveConflict
// instead of overwritten. The stock books are the database's: the store writes document rows and
// statuses only.
//
// How a family plugs in: a `Family` constant (Family.h) gives its tables, number column and source,
// kind column, key and states as data, and points at its `FamilyColumns`: four plain functions that
// write and read the header's and lines' columns beyond those every family shares. The store builds its
// statements from those names (never from values: every value is a bound parameter). A family's own
// operations beyond open / save / annul (a revision's creation, a sale from bills) are added here as
// methods on the same unit of work, not as a second store.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/base/core/UnitOfWork.h"
#include "backoffice/documents/core/Document.h"
#include "backoffice/documents/core/Family.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

inline constexpr const char* NoSuchCode = "Няма стока със такъв код !";
inline constexpr const char* NoVendor = "Не е избран доставчик.";
inline constexpr const char* AnnulFailed = "Грешка при анулиране .";
inline constexpr const char* PostedIsReadOnly =
    "Документът е осчетоводен; анулирайте го, за да го промените.";
inline constexpr const char* DocumentChanged =
    "Документът е променен от друг потребител. Промяната не е записана; отворете документа отново.";

// One payment made against a document (the "Плащане" page).
struct DocumentPayment {
    std::optional<Date> date;
    std::optional<Time> time;
    Decimal docSuma; // the document's sum when it was paid
    Decimal paid;    // what this payment paid
    Decimal forPay;  // what was left to pay
};

// The vendor or client as a document shows and prints it.
struct Contractor {
    int id = 0;
    std::string name, town, address, vatNum, bulstat, mol;
};

struct StoreSettings {
    Decimal vatRate = Decimal::fromInt(20);
    int pluLength = 6;
    bool dataChange = false; // Delivery/DataChange
    int user = 0;            // the current back-office user
};

class DocumentStore {
public:
    DocumentStore(db::Transaction& tr, StoreSettings settings, const Family& family = deliveries());

    const Family& family() const { return m_family; }

    // A new document of the kind (0 in families without kinds) dated `today`, with the pending lines
    // (kind 123) of the items table where the family has them. The VAT box follows the kind.
    Document openNew(int kind, const Date& today);
    // A stored document by number, kind (ignored without kinds) and, where the family's key holds it,
    // date; std::nullopt when there is none.
    std::optional<Document> openExisting(std::int64_t count, int kind = 0,
                                         const std::optional<Date>& date = std::nullopt);

    // The stock item with the typed code (zero-padded; goods before recipe dishes, and no recipe dishes
    // in families of goods only); none when the code is empty or 0. Throws SaveRefused(NoSuchCode) when no
    // item has it.
    std::optional<StockPick> findByCode(std::string_view typed);
    // The stock item with the id (the stock chooser's answer), as findByCode. Throws
    // SaveRefused(NoSuchCode) when there is none.
    StockPick findById(int stockId);
    // Looks the code up and adds its line; false when the code was empty or 0.
    bool addByCode(Document& document, std::string_view typed);

    // Writes a new, annulled or open document with `status` (0 posts it; 2 keeps a revision or request
    // open): a new one takes its number from the kind's counter or the family's generator, a stored one
    // keeps it. Throws SaveRefused(family's noContractor) before writing anything when the family needs
    // a contractor and has none; SaveConflict when the document (or a pending line) changed meanwhile;
    // any other failure rolls the unit back and goes on.
    void save(Document& document, int status = 0);
    // Annuls a posted document: header status 1, and the lines' where the family annuls them. Throws
    // SaveConflict when it changed meanwhile, SaveRefused(family's annulFailed) on any other failure
    // (rolled back).
    void annul(Document& document);

    // Reads the interchange file and writes its rows as pending lines inside the open unit (not
    // committed: a save takes them, cancel() discards them) and adds them to the document. A file that
    // cannot be taken whole writes nothing and throws InterchangeError naming the row. Returns the rows.
    int importFile(Document& document, const std::string& path);
    // The contractor with the id; none when there is no such row.
    std::optional<Contractor> contractor(int id);

    // The active payments made against the stored document, oldest first; none in families without
    // payments.
    std::vector<DocumentPayment> payments(std::int64_t count, int kind);

    // Leaves the editor without saving: what the open unit wrote (imported lines) is rolled back.
    void cancel();

private:
    // The key condition of a document in the header (prefix "") or items ("i.") table and its values.
    std::string keyCondition(const char* prefix) const;
    std::vector<db::Value> keyValues(std::int64_t count, int kind, const std::optional<Date>& date) const;
    std::vector<DocumentLine> readLines(const std::string& condition, std::span<const db::Value> params);
    LoadedHeader loadedFrom(const db::Row& row) const;
    std::optional<StockPick> findStock(const std::string& condition, const db::Value& value);
    bool kindHasVat(int kind);
    std::int64_t drawNumber(int kind);
    void writeLines(Document& document, int status);

    db::Transaction& m_tr;
    UnitOfWork m_unit;
    StoreSettings m_settings;
    const Family& m_family;
};

} // namespace velmora::backoffice::documents
