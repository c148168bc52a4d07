#include "backoffice/documents/core/Family.h"

namespace velmora::backoffice::documents {

const Family& deliveries() {
    static const Family family{.name = "delivery",
                               .headerTable = "TBL_IN",
                               .itemsTable = "TBL_INITEMS",
                               .numberColumn = "FLD_COUNT",
                               .kindColumn = "FLD_TYPE",
                               .kindFamily = 0,
                               .fixedGenerator = std::nullopt,
                               .fixedKind = std::nullopt,
                               .itemsHaveRecId = true,
                               .hasPendingLines = true,
                               .annulsItems = true,
                               .hasOpenState = false,
                               .dateInKey = false};
    return family;
}

const Family& deliveryInvoices() {
    static const Family family = [] {
        Family f = deliveries();
        f.name = "delivery invoice";
        f.fixedKind = 1;
        return f;
    }();
    return family;
}

} // namespace velmora::backoffice::documents
