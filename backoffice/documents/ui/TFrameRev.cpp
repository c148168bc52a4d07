/*
 * Builds the description of the stock counts' list that DocumentListFrame shows: one view of whole
 * counts and one of their lines, each with its columns, summed columns, filter and query, plus the
 * row colours and the count editor. Both queries receive the list's shared DeliveryFilter,
 * narrowed to a CountFilter first, and the editor receives only the count's number, so the count
 * queries and the editor never see the other delivery fields.
 */
#include "backoffice/documents/ui/TFrameRev.h"

#include "backoffice/documents/core/CountList.h"
#include "backoffice/documents/ui/TDlgRev.h"

namespace velmora::backoffice::documents {

namespace {

// Copies the fields a count query uses; the count number in f.count is narrowed to int, and the
// other fields pass unchanged.
CountFilter countFilter(const DeliveryFilter& f) {
    CountFilter c;
    c.id = static_cast<int>(f.count);
    c.status = f.status;
    c.user = f.user;
    c.group = f.group;
    c.subgroup = f.subgroup;
    c.plu = f.plu;
    c.stockName = f.stockName;
    return c;
}

} // namespace

DocumentListFamily countListFamily(const ModuleContext& context) {
    const int q = context.settings.roundQuan, lv = context.settings.roundLv;
    DocumentListFamily f;
    f.documents.toggle = QObject::tr("Ревизия");
    f.documents.printTitle = QObject::tr("Опис на ревизиите");
    f.documents.exportName = "rev";
    f.documents.columns = {{QObject::tr("С"), "STATUS_TEXT"},
                           {QObject::tr("Номер"), "FLD_ID"},
                           {QObject::tr("Дата"), "FLD_DATA"},
                           {QObject::tr("Час"), "FLD_TIME"},
                           {QObject::tr("Наименование"), "FLD_NAME"},
                           {QObject::tr("Доставна"), "FLD_SUMA_DOST", lv},
                           {QObject::tr("Продажна"), "FLD_SUMA_SELL", lv}};
    // Indexes into columns: 5 and 6 are "Доставна" and "Продажна", the two value columns whose
    // totals go to the footer.
    f.documents.sumColumns = {5, 6};
    f.documents.filter = {QObject::tr("Филтър ревизии"), false, 0, false};
    f.documents.query = [](const common::Date& from, const common::Date& to, const DeliveryFilter& filter) {
        return countDocuments(from, to, countFilter(filter));
    };

    f.lines.toggle = QObject::tr("Стоки");
    f.lines.printTitle = QObject::tr("Опис на ревизиите по стоки");
    f.lines.exportName = "revstoki";
    f.lines.columns = {{QObject::tr("С"), "STATUS_TEXT"},
                       {QObject::tr("Номер"), "FLD_ID"},
                       {QObject::tr("Дата"), "FLD_DATA"},
                       {QObject::tr("Код"), "S_PLU"},
                       {QObject::tr("Стока"), "S_NAME"},
                       {QObject::tr("Налично"), "FLD_QUAN", q},
                       {QObject::tr("Преброено"), "FLD_CALC_QUAN", q},
                       {QObject::tr("Разлика"), "FLD_RES_QUAN", q},
                       {QObject::tr("Доставна"), "VALUE_DOST", lv},
                       {QObject::tr("Продажна"), "VALUE_SELL", lv}};
    // 7, 8 and 9 are "Разлика", "Доставна" and "Продажна"; the quantities "Налично" and
    // "Преброено" at 5 and 6 are not summed.
    f.lines.sumColumns = {7, 8, 9};
    f.lines.filter = {QObject::tr("Филтър ревизии по стоки"), true, 0, false};
    f.lines.query = [](const common::Date& from, const common::Date& to, const DeliveryFilter& filter) {
        return countLines(from, to, countFilter(filter));
    };
    f.oddRows = QColor(0xC4, 0xC4, 0xFF);
    f.evenRows = QColor(0xDD, 0xDD, 0xFF);
    // Of the existing row's pair only the first value is used, cast to int, as the count's number;
    // without a row editCount gets std::nullopt.
    f.edit = [context](QWidget* parent, std::optional<std::pair<std::int64_t, int>> existing) {
        return editCount(context, parent,
                         existing ? std::optional<int>(static_cast<int>(existing->first)) : std::nullopt);
    };
    return f;
}

TFrameRev::TFrameRev(const ModuleContext& context, QWidget* parent)
    : DocumentListFrame(context, countListFamily(context), parent) {}

} // namespace velmora::backoffice::documents
