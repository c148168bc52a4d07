#pragma once

// What tells one family of stock documents from another, as data: its tables, how its documents are
// numbered and keyed, and the states it knows. The store and the list queries read only this.
#include <optional>
#include <string>

namespace velmora::backoffice::documents {

struct Family {
    std::string name;         // for messages and logs: "delivery"
    std::string headerTable;  // TBL_IN
    std::string itemsTable;   // TBL_INITEMS
    std::string numberColumn; // FLD_COUNT or FLD_ID, in header and items alike
    // The kind column (FLD_TYPE) of families with document kinds; none for those numbered by a fixed
    // generator.
    std::optional<std::string> kindColumn;
    // The family number of its kinds in TBL_DOCS.FLD_TYPE (0 deliveries, 1 sales).
    std::optional<int> kindFamily;
    // Families without kinds draw their numbers from this generator.
    std::optional<std::string> fixedGenerator;
    // The kind whose counter numbers every document of the family, when the user does not choose one.
    std::optional<int> fixedKind;
    bool itemsHaveRecId = false;  // FLD_REC_ID: a pseudo-random 0..49999 per line
    bool hasPendingLines = false; // lines of kind 123 waiting for the next new document
    bool annulsItems = true;      // annulling also sets the items' status (sales annul by header alone)
    bool hasOpenState = false;    // status 2 (revisions, requests)
    bool dateInKey = false;       // an existing document is also found by its date (sales)
};

// The kind of lines that belong to no document yet.
inline constexpr int PendingKind = 123;

// Deliveries: TBL_IN / TBL_INITEMS, numbered by the chosen kind's counter.
const Family& deliveries();
// Delivery invoices: the same tables; numbered by the counter of kind 1, the kind written is the
// invoice type (0 tax invoice, 1 simplified).
const Family& deliveryInvoices();

} // namespace velmora::backoffice::documents
