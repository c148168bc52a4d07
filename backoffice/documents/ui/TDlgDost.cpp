/*
 * Sets up the delivery editor on DocumentEditor with the deliveries document and its kinds, and
 * prints deliveries through the template dostrazp.prt. printDelivery fills ReportValues with the
 * firm's details, the document's totals, number and date, the vendor read from the store, and one
 * line per document line with its markup and sale price. It then passes these to
 * printing::printDocument. The dialog's print looks up the kind's display name first, while
 * TDlgDostInv calls printDelivery with names of its own.
 */
#include "backoffice/documents/ui/TDlgDost.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include "backoffice/printing/core/TextReport.h"

namespace velmora::backoffice::documents {

TDlgDost::TDlgDost(const ModuleContext& ctx, QWidget* parent)
    : DocumentEditor(ctx, deliveries(), "Доставки", deliveryKinds(ctx.tr), parent) {
    // The TO percentage is not offered for plain deliveries.
    toBox().hide();
    // The label and the field are hidden together with the box, so no empty caption is left on the
    // form.
    toLabel().hide();
    toPercent().hide();
}

int TDlgDost::Edit(std::optional<std::pair<std::int64_t, int>> existing) {
    // If load fails, the dialog is never shown and Edit returns Rejected.
    if (!load(existing)) return Rejected;
    return exec();
}

void TDlgDost::print() {
    std::string kindName;
    // The kind's name stays empty when no kind matches the header; if several match, the last one
    // wins.
    for (const EditorKind& k : deliveryKinds(context().tr))
        if (k.id == document().header().kind) kindName = k.name.toStdString();
    // A non-empty result is the reason printing failed, and it is shown as a message.
    if (const auto failed = printDelivery(context(), store(), document(), kindName))
        context().prompter.message(*failed);
}

std::optional<std::string> printDelivery(const ModuleContext& ctx, DocumentStore& store,
                                         const Document& document, const std::string& docName) {
    const OrvaneSettings& s = ctx.settings;
    const DocumentHeader& h = document.header();
    const int money = s.roundLv, quantity = s.roundQuan;
    const QString dateText =
        QDate(h.date.year, h.date.month, h.date.day).toString(QString::fromStdString(s.dataFormat));

    printing::ReportValues values;
    printing::CommonValues common;
    // Without a firm in the context, the firm fields stay at their defaults.
    if (ctx.firm) {
        common.firmName = ctx.firm->name;
        common.firmAddr = ctx.firm->address;
        common.firmMol = ctx.firm->mol;
        common.firmVat = ctx.firm->vatNum;
        common.firmBulstat = ctx.firm->bulstat;
    }
    common.suma = h.totals.suma.toString(money);
    common.dds = h.totals.dds.toString(money);
    common.total = h.totals.total.toString(money);
    common.numData = printing::numData(h.count, dateText.toStdString());
    values.setCommon(common);
    // A contractor id of 0 or less means there is no vendor, so the store is not asked and the
    // vendor variables stay unset.
    if (const auto v = h.contractor > 0 ? store.contractor(h.contractor) : std::nullopt) {
        values.set("DOST_NAME", v->name);
        values.set("DOST_ADDR", v->address);
        values.set("DOST_MOL", v->mol);
        values.set("DOST_VAT", v->vatNum);
        values.set("DOST_BULSTAT", v->bulstat);
    }
    values.set("DOC_NAME", docName);
    // A delivery with no document number prints an empty DOC_NUM.
    values.set("DOC_NUM", h.docNum ? std::to_string(*h.docNum) : std::string());
    values.set("DOC_DATA", dateText.toStdString());
    for (const DocumentLine& l : document.lines()) {
        const std::size_t i = values.addLine();
        Decimal markup;
        try {
            markup = store.findById(l.stockId).markup;
        } catch (const SaveRefused&) {
            // goods removed since: the line prints without a markup
        }
        // The base price includes VAT only when the document carries VAT; the markup is then
        // applied to that base at PriceScale to get the sale price.
        const Decimal withVat =
            document.withVat() ? priceWithVat(l.price, document.settings().vatRate) : l.price;
        const Decimal salePrice = withVat + Decimal::percentOf(withVat, markup, PriceScale);
        values.setLine(i, "FLD_KOD", l.plu);
        values.setLine(i, "FLD_NAME", l.name);
        values.setLine(i, "FLD_COL", l.quan.toString(quantity));
        values.setLine(i, "FLD_PRICE", l.price.toString(money));
        // The markup is printed with the money rounding, like the amounts.
        values.setLine(i, "FLD_PERC", markup.toString(money));
        values.setLine(i, "FLD_SUMA", l.suma.toString(money));
        values.setLine(i, "FLD_SPRICE", salePrice.toString(money));
    }
    // The template is looked up in the firm's report folder, or with an empty folder when there is
    // no firm.
    const std::string folder = ctx.firm ? ctx.firm->reportPath : std::string();
    return printing::printDocument(folder, "dostrazp.prt", values,
                                   printing::TextPrinter{s.printer, s.needCyr}, docName);
}

} // namespace velmora::backoffice::documents
