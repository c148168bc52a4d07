#pragma once

// What tells one family of stock documents from another, as data: its tables, how its documents are
// numbered and keyed, and the states it knows; beside it, the family's own columns (FamilyColumns). The
// store and the list queries read only these.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Row.h"
#include "db/Value.h"

namespace velmora::backoffice::documents {

class Document;
struct DocumentHeader;
struct DocumentLine;

// One column a save writes and the value it writes.
struct Field {
    std::string_view column;
    db::Value value;
};
using Fields = std::vector<Field>;

// The columns a family's header and lines have beyond those every family shares. The store writes the
// shared ones itself: the number, the kind (where there are kinds), the status, the date and the time in
// the header; the number, kind, status, record id (where there is one), stock id, date and time in the
// lines. Plain functions, so that a family is a constant.
struct FamilyColumns {
    // The header's own columns as a save writes them (`document.exists()` tells an update from the
    // first insert, for columns written only once).
    Fields (*header)(const Document& document);
    // Reads them from the stored header row into a loaded document.
    void (*readHeader)(const db::Row& row, DocumentHeader& header);
    // A line's own columns as a save writes them.
    Fields (*line)(const Document& document, const DocumentLine& line);
    // Reads them from a stored line row (which also holds the stock item's S_PLU, S_NAME, S_MEASURE).
    void (*readLine)(const db::Row& row, DocumentLine& line);
};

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
    // The header column naming the contractor a save requires (FLD_DOST, FLD_CLIENT); none when the
    // family has no such requirement. `noContractor` is the refusal's text.
    std::optional<std::string> contractorColumn;
    std::string noContractor;
    // The text of a failed annulment (empty: the family shows none).
    std::string annulFailed;
    // Lines may not carry recipe dishes (deliveries): codes and the chooser find goods only.
    bool goodsOnly = true;
    // A save stamps the header and lines with the clock; families whose documents keep the moment they
    // were created (revisions, requests) write the header's time as it is.
    bool stampsTime = true;
    // A save writes the header's status to the lines; when set, stored lines keep the status they have
    // (a revision's counted lines).
    bool linesKeepStatus = false;
    // TBL_PAYITEMS.FLD_TYPE of the payments made against the family's documents, where there are any.
    std::optional<int> paymentType;
    // Header columns, beside status, date and time, whose values as loaded every later write names: a
    // change another session made to any of them meanwhile makes the write a conflict.
    std::vector<std::string> watchedColumns;
    const FamilyColumns* columns = nullptr;
};

// The kind of lines that belong to no document yet.
inline constexpr int PendingKind = 123;

// Deliveries: TBL_IN / TBL_INITEMS, numbered by the chosen kind's counter.
const Family& deliveries();
// Delivery invoices: the same tables; numbered by the counter of kind 1, the kind written is the
// invoice type (0 tax invoice, 1 simplified).
const Family& deliveryInvoices();

} // namespace velmora::backoffice::documents
