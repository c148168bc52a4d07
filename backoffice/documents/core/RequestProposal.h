#pragma once

// What a new request to a vendor proposes: the goods below their minimum, or the goods sold in a period,
// as the database's request procedures compute them, narrowed by the selection. Held in memory until the
// request is saved; a request moves no stock.
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Decimal.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

enum class RequestKind { MinimumQuantity = 0, PeriodSales = 1 };

// "Нова заявка": the vendor by tax number, the kind (the dates and hand sales count only for period sales)
// and the selection; 0 and empty fields add nothing, a checked box adds its condition with 1.
struct RequestSelection {
    std::string vatNum = {};
    RequestKind kind = RequestKind::MinimumQuantity;
    common::Date from = {}, to = {};
    bool handSales = false;
    std::string plu = {}, stockName = {};
    bool nameContains = false;
    int trademark = 0, descript = 0, group = 0, subgroup = 0, measure = 0;
    bool forDeletion = false, saleDisabled = false, minusAllowed = false, promotion = false;
};

struct RequestLine {
    int stockId = 0;
    std::string plu, name;
    common::Decimal proposed;  // "За заявка"
    common::Decimal onHand;    // "Налично"
    common::Decimal requested; // "Заявено"
    common::Decimal dostPr, sellPr;

    common::Decimal sumDost() const { return (requested * dostPr).rounded(3); }
    common::Decimal sumSell() const { return (requested * sellPr).rounded(3); }
};

// The proposed lines ordered by name; "Заявено" starts at 0 with `fillNull` (Request/FillNullReq), else at
// the proposal.
std::vector<RequestLine> proposeRequest(db::Transaction& tr, const RequestSelection& selection,
                                        bool fillNull);

// The lines a printout shows: all with `printNull` (Request/PrintNullReq), else those with something
// requested.
std::vector<RequestLine> printedRequestLines(const std::vector<RequestLine>& lines, bool printNull);

} // namespace velmora::backoffice::documents
