/*
 * Defines the delivery family as a constant and derives the delivery-invoice family from it. The
 * store uses `DeliveryColumns` to write and read the TBL_IN and TBL_INITEMS columns that
 * deliveries add to the shared ones. Line values are rounded to the stored scale on the way out.
 * On the way back the price is rounded to the price scale, and imported pending lines get a
 * package. Both families are function-local statics, built on first call and returned by
 * reference, so the `Family&` a store keeps stays valid for the whole program.
 */
#include "backoffice/documents/core/Family.h"

#include "backoffice/documents/core/Document.h"

namespace velmora::backoffice::documents {

namespace {

// Every decimal a line writes goes through here, so TBL_INITEMS holds values already cut to
// `StoredScale` rather than whatever precision the editor computed.
Decimal stored(const Decimal& value) {
    return value.rounded(StoredScale);
}

// TBL_IN / TBL_INITEMS beyond the shared columns.
const FamilyColumns DeliveryColumns{
    .header =
        [](const Document& d) {
            const DocumentHeader& h = d.header();
            // The header's own `FLD_DOC_NUM` is the contractor's document number (`docNum`), not
            // the store's number. An empty contractor VAT number is written as a null value rather
            // than an empty string.
            Fields f{
                {"FLD_DOC_NUM", h.docNum},
                {"FLD_DOST", h.contractor},
                {"FLD_PAY_TYPE", static_cast<int>(h.payType)},
                {"FLD_PAYED", h.paid ? 1 : 0},
                {"FLD_PAY_DATA", h.payDate},
                {"FLD_SUMA", h.totals.suma},
                {"FLD_VAT", h.totals.dds},
                {"FLD_TOTAL", h.totals.total},
                {"FLD_USER", h.user},
                {"FLD_TO", h.to},
                {"FLD_VENDOR", h.contractorVatNum.empty() ? db::Value() : db::Value(h.contractorVatNum)}};
            // `FLD_CONTO` is set to 0 only on the first insert. Later updates leave out the
            // column, so a value set elsewhere after that insert is not reset by a save.
            if (!d.exists()) f.push_back({"FLD_CONTO", 0});
            return f;
        },
    .readHeader =
        [](const db::Row& row, DocumentHeader& h) {
            // Optional columns (`FLD_DOC_NUM`, `FLD_PAY_DATA`) are read with `opt`, so a null
            // stays empty instead of becoming 0 or a default date.
            h.docNum = row.opt<std::int64_t>("FLD_DOC_NUM");
            h.contractor = row.get<int>("FLD_DOST");
            h.contractorVatNum = row.get<std::string>("FLD_VENDOR");
            h.payDate = row.opt<Date>("FLD_PAY_DATA");
            h.payType = static_cast<PayType>(row.get<int>("FLD_PAY_TYPE"));
            h.paid = row.get<int>("FLD_PAYED") != 0;
            h.paySuma = row.get<Decimal>("FLD_PAY_SUMA");
            h.to = row.get<Decimal>("FLD_TO");
            h.user = row.get<int>("FLD_USER");
            // The document shows what was stored, whatever the lines add up to now.
            h.totals = {row.get<Decimal>("FLD_SUMA"), row.get<Decimal>("FLD_VAT"),
                        row.get<Decimal>("FLD_TOTAL")};
        },
    .line =
        [](const Document& d, const DocumentLine& l) {
            const DocumentHeader& h = d.header();
            // In the lines, `FLD_DOC_NUM` carries the header's `count` (the store's own number),
            // and the paid flag and contractor are copied from the header. Each save therefore
            // rewrites them on every line.
            return Fields{{"FLD_DOC_NUM", h.count},
                          {"FLD_PAYED", h.paid ? 1 : 0},
                          {"FLD_DOST", h.contractor},
                          {"FLD_PAC_QUAN", stored(l.pacQuan)},
                          {"FLD_PACKET", stored(l.packet)},
                          {"FLD_QUAN", stored(l.quan)},
                          {"FLD_PRICE", stored(l.price)},
                          {"FLD_VAT", stored(l.vat)},
                          {"FLD_HAS_VAT", d.withVat() ? 1 : 0},
                          {"FLD_SUMA", stored(l.suma)},
                          {"FLD_SELL_PRICE", stored(l.sellPrice)},
                          {"FLD_OLD_SPR", stored(l.oldSpr)},
                          {"FLD_DOST_PR", stored(l.dostPr)},
                          {"FLD_LAST_PRICE", stored(l.lastPrice)}};
        },
    .readLine =
        [](const db::Row& row, DocumentLine& l) {
            l.packet = row.get<Decimal>("FLD_PACKET");
            l.pacQuan = row.get<Decimal>("FLD_PAC_QUAN");
            l.quan = row.get<Decimal>("FLD_QUAN");
            // Only the price is re-rounded on reading, to `PriceScale`. The other values come back
            // as stored.
            l.price = row.get<Decimal>("FLD_PRICE").rounded(PriceScale);
            l.vat = row.get<Decimal>("FLD_VAT");
            l.suma = row.get<Decimal>("FLD_SUMA");
            l.dostPr = row.get<Decimal>("FLD_DOST_PR");
            l.sellPrice = row.get<Decimal>("FLD_SELL_PRICE");
            l.oldSpr = row.get<Decimal>("FLD_OLD_SPR");
            l.lastPrice = row.get<Decimal>("FLD_LAST_PRICE");
            // Only pending lines (kind 123) with no package quantity qualify. For example, an
            // imported line with quan 12 and pacQuan 0 becomes packet 1 and pacQuan 12, so
            // quantity and packages agree when the line is edited.
            if (l.stored && l.stored->kind == PendingKind && l.pacQuan.isZero()) {
                // An imported line carries its quantity only: one package of one unit per unit.
                l.packet = Decimal::fromInt(1);
                l.pacQuan = l.quan;
            }
        },
};

} // namespace

const Family& deliveries() {
    // Families without kinds would fill `fixedGenerator` instead. Deliveries have kinds
    // (`FLD_TYPE`, kind family 0), so each document is numbered by its kind's counter. A later
    // write is a conflict when `FLD_DOST` or `FLD_TOTAL` changed since loading.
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
                               .dateInKey = false,
                               .contractorColumn = "FLD_DOST",
                               .noContractor = "Не е избран доставчик.",
                               .annulFailed = "Грешка при анулиране .",
                               .goodsOnly = true,
                               .stampsTime = true,
                               .linesKeepStatus = false,
                               .paymentType = 0,
                               .watchedColumns = {"FLD_DOST", "FLD_TOTAL"},
                               .columns = &DeliveryColumns};
    return family;
}

const Family& deliveryInvoices() {
    // A copy of `deliveries()` that differs only in its name and `fixedKind` 1. The tables, the
    // flags and the `DeliveryColumns` pointer are shared. Calling `deliveries()` inside the
    // initializer ensures that family exists first.
    static const Family family = [] {
        Family f = deliveries();
        f.name = "delivery invoice";
        f.fixedKind = 1;
        return f;
    }();
    return family;
}

} // namespace velmora::backoffice::documents
