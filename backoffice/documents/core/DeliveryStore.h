#pragma once

// Loads, posts, annuls and posts again deliveries, each change whole or not at all in one unit of work on
// the program's transaction. Every write names the document as it was loaded, so a change another
// session made meanwhile is refused with SaveConflict instead of overwritten. The stock books are the
// database's: the store writes document rows and statuses only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/base/core/UnitOfWork.h"
#include "backoffice/documents/core/DeliveryDocument.h"
#include "backoffice/documents/core/Family.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

inline constexpr const char* NoSuchCode = "Няма стока със такъв код !";
inline constexpr const char* NoVendor = "Не е избран доставчик.";
inline constexpr const char* AnnulFailed = "Грешка при анулиране .";
inline constexpr const char* DocumentChanged =
    "Документът е променен от друг потребител. Промяната не е записана; отворете документа отново.";

struct StoreSettings {
    Decimal vatRate = Decimal::fromInt(20);
    int pluLength = 6;
    bool dataChange = false; // Delivery/DataChange
    int user = 0;            // the current back-office user
};

class DeliveryStore {
public:
    DeliveryStore(db::Transaction& tr, StoreSettings settings, const Family& family = deliveries());

    // A new delivery of the kind dated `today`, with the pending lines (kind 123) of the items table.
    // The VAT box follows the kind.
    DeliveryDocument openNew(int kind, const Date& today);
    // A stored delivery by number and kind; std::nullopt when there is none.
    std::optional<DeliveryDocument> openExisting(std::int64_t count, int kind);

    // The stock item with the typed code (zero-padded, no recipe dishes); none when the code is empty or 0.
    // Throws SaveRefused(NoSuchCode) when no goods have it.
    std::optional<StockPick> findByCode(std::string_view typed);
    // Looks the code up and adds its line; false when the code was empty or 0.
    bool addByCode(DeliveryDocument& document, std::string_view typed);

    // Posts a new or annulled delivery: a new one takes its number from the kind's counter, an annulled
    // one keeps it. Throws SaveRefused(NoVendor) before writing anything; SaveConflict when the
    // document (or a pending line) changed meanwhile; any other failure rolls the unit back and goes on.
    void save(DeliveryDocument& document);
    // Annuls a posted delivery: header and lines status 1. Throws SaveConflict when it changed meanwhile,
    // SaveRefused(AnnulFailed) on any other failure (rolled back).
    void annul(DeliveryDocument& document);

    // Reads the interchange file and writes its rows as pending lines inside the open unit (not
    // committed: a save takes them, cancel() discards them) and adds them to the document. A file that
    // cannot be taken whole writes nothing and throws InterchangeError naming the row. Returns the rows.
    int importFile(DeliveryDocument& document, const std::string& path);
    // Leaves the editor without saving: what the open unit wrote (imported lines) is rolled back.
    void cancel();

private:
    std::vector<DeliveryLine> readLines(const std::string& condition, std::int64_t count, int kind);
    bool kindHasVat(int kind);
    std::int64_t drawNumber(int kind);
    void writeLines(DeliveryDocument& document, const Time& now);

    db::Transaction& m_tr;
    UnitOfWork m_unit;
    StoreSettings m_settings;
    const Family& m_family;
};

} // namespace velmora::backoffice::documents
