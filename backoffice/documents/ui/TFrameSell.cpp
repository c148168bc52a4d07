/*
 * Builds the sales list description for DocumentListFrame: the invoices by client and their item
 * lines, each with columns, summed columns, filter and a query that hands the shared
 * DeliveryFilter unchanged to saleDocuments or saleLines. The editor comes from the caller and is
 * moved into the description, so the frame's behaviour on opening a row is set by whoever
 * constructs TFrameSell.
 */
#include "backoffice/documents/ui/TFrameSell.h"

#include "backoffice/documents/core/SaleList.h"

namespace velmora::backoffice::documents {

DocumentListFamily saleListFamily(const ModuleContext& context, DocumentListFamily::Editor edit) {
    const int q = context.settings.roundQuan, lv = context.settings.roundLv;
    DocumentListFamily f;
    f.documents.toggle = QObject::tr("Клиенти");
    f.documents.printTitle = QObject::tr("Опис на продажби по клиенти");
    f.documents.exportName = "Sell";
    f.documents.columns = {{QObject::tr("С"), "STATUS_TEXT"},      {QObject::tr("Тип"), "KIND_NAME"},
                           {QObject::tr("Номер"), "NUMBER_TEXT"},  {QObject::tr("Дата"), "FLD_DATA"},
                           {QObject::tr("Клиент"), "CLIENT_NAME"}, {QObject::tr("Сума"), "FLD_SUMA", lv},
                           {QObject::tr("ДДС"), "FLD_VAT", lv},    {QObject::tr("Общо"), "FLD_TOTAL", lv},
                           {QObject::tr("Пл."), "PAID_TEXT"},      {QObject::tr("ТП"), "FLD_PAY_TYPE"}};
    // Indexes into columns: 5, 6 and 7 are "Сума", "ДДС" and "Общо"; the text columns "Пл." and
    // "ТП" after them are not summed.
    f.documents.sumColumns = {5, 6, 7};
    f.documents.filter = {QObject::tr("Филтър  продажби"), false, 1, false};
    f.documents.query = [](const common::Date& from, const common::Date& to, const DeliveryFilter& filter) {
        return saleDocuments(from, to, filter);
    };

    f.lines.toggle = QObject::tr("Стоки");
    f.lines.printTitle = QObject::tr("Опис на продажби по стоки");
    f.lines.exportName = "SellStoki";
    f.lines.columns = {{QObject::tr("С"), "STATUS_TEXT"},        {QObject::tr("Тип"), "KIND_NAME"},
                       {QObject::tr("Документ"), "NUMBER_TEXT"}, {QObject::tr("Дата"), "FLD_DATA"},
                       {QObject::tr("Клиент"), "CLIENT_NAME"},   {QObject::tr("Код"), "S_PLU"},
                       {QObject::tr("Стока"), "S_NAME"},         {QObject::tr("Количество"), "FLD_QUAN", q},
                       {QObject::tr("Цена"), "FLD_PRICE", lv},   {QObject::tr("Стойност"), "FLD_SUMA", lv}};
    // 7, 8 and 9 are "Количество", "Цена" and "Стойност", so the footer also adds up the prices.
    f.lines.sumColumns = {7, 8, 9};
    f.lines.filter = {QObject::tr("Филтър  продажби по стоки"), true, 1, false};
    f.lines.query = [](const common::Date& from, const common::Date& to, const DeliveryFilter& filter) {
        return saleLines(from, to, filter);
    };
    // $00FFC4C4 and $00FFDDDD: blue first, as the colour values are written blue, green, red.
    f.oddRows = QColor(0xC4, 0xC4, 0xFF);
    f.evenRows = QColor(0xDD, 0xDD, 0xFF);
    // The editor was taken by value, so moving it here leaves the caller's copy untouched.
    f.edit = std::move(edit);
    return f;
}

TFrameSell::TFrameSell(const ModuleContext& context, DocumentListFamily::Editor edit, QWidget* parent)
    : DocumentListFrame(context, saleListFamily(context, std::move(edit)), parent) {}

} // namespace velmora::backoffice::documents
