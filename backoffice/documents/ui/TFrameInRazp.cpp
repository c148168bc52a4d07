/*
 * Describes the delivery list module as a DocumentListFamily with two views, the documents and
 * their goods lines. Each view carries its toggle caption, print title, export name, columns,
 * summed columns, filter settings and query. The family also carries the row colours and the
 * editor. The `invoices` flag is captured by both queries and by the editor, so one description
 * serves the deliveries (TFrameInRazp passes false) and the delivery invoices (true).
 */
#include "backoffice/documents/ui/TFrameInRazp.h"

#include "backoffice/documents/ui/DeliveryEditor.h"

namespace velmora::backoffice::documents {

DocumentListFamily deliveryListFamily(const ModuleContext& context, bool invoices) {
    // Rounding digits for quantities and for money, given as the third field of the numeric
    // columns they format.
    const int q = context.settings.roundQuan, lv = context.settings.roundLv;
    DocumentListFamily f;
    f.documents.toggle = QObject::tr("Доставчици");
    f.documents.printTitle = QObject::tr("Опис на доставки по доставчици");
    f.documents.exportName = "dost";
    f.documents.columns = {{QObject::tr("С"), "STATUS_TEXT"},      {QObject::tr("Тип"), "KIND_NAME"},
                           {QObject::tr("Номер"), "NUMBER_TEXT"},  {QObject::tr("Документ"), "FLD_DOC_NUM"},
                           {QObject::tr("Дата"), "FLD_DATA"},      {QObject::tr("Доставчик"), "VENDOR_NAME"},
                           {QObject::tr("Сума"), "FLD_SUMA", lv},  {QObject::tr("ДДС"), "FLD_VAT", lv},
                           {QObject::tr("Общо"), "FLD_TOTAL", lv}, {QObject::tr("Пл."), "PAID_TEXT"},
                           {QObject::tr("ТП"), "FLD_PAY_TYPE"}};
    // Positions in `columns` above, counted from 0: Сума, ДДС and Общо. Reordering the columns
    // means updating these numbers.
    f.documents.sumColumns = {6, 7, 8};
    f.documents.filter = {QObject::tr("Филтър  доставки"), false, 0, true};
    // `invoices` is captured by value, so the query still has it after this function returns.
    f.documents.query = [invoices](const common::Date& from, const common::Date& to,
                                   const DeliveryFilter& filter) {
        return deliveryDocuments(from, to, filter, invoices);
    };

    f.lines.toggle = QObject::tr("Стоки");
    f.lines.printTitle = QObject::tr("Опис на доставки по стоки");
    f.lines.exportName = "doststoki";
    f.lines.columns = {{QObject::tr("С"), "STATUS_TEXT"},
                       {QObject::tr("Тип"), "KIND_NAME"},
                       {QObject::tr("Документ"), "NUMBER_TEXT"},
                       {QObject::tr("Дата"), "FLD_DATA"},
                       {QObject::tr("Код"), "S_PLU"},
                       {QObject::tr("Стока"), "S_NAME"},
                       {QObject::tr("Количество"), "FLD_QUAN", q},
                       {QObject::tr("Цена"), "FLD_PRICE", lv},
                       {QObject::tr("Стойност"), "FLD_SUMA", lv}};
    // Here 6, 7 and 8 are Количество, Цена and Стойност, the same positions as in the documents
    // view but different columns.
    f.lines.sumColumns = {6, 7, 8};
    f.lines.filter = {QObject::tr("Филтър доставки по стоки"), true, 0, true};
    f.lines.query = [invoices](const common::Date& from, const common::Date& to,
                               const DeliveryFilter& filter) {
        return deliveryLines(from, to, filter, invoices);
    };

    // $00FFC4C4 and $00FFDDDD: blue first, as the colour values are written blue, green, red.
    f.oddRows = QColor(0xC4, 0xC4, 0xFF);
    f.evenRows = QColor(0xDD, 0xDD, 0xFF);
    // The context is captured by copy, because the editor is called long after the reference
    // parameter's caller has returned; `existing` is passed through unchanged.
    f.edit = [context, invoices](QWidget* parent, std::optional<std::pair<std::int64_t, int>> existing) {
        return editDelivery(context, parent, invoices, existing);
    };
    return f;
}

// False selects the plain deliveries rather than the delivery invoices.
TFrameInRazp::TFrameInRazp(const ModuleContext& context, QWidget* parent)
    : DocumentListFrame(context, deliveryListFamily(context, false), parent) {}

} // namespace velmora::backoffice::documents
