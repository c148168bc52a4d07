/*
 * Lists the cash vouchers between two dates, narrowed by the "Тип" combo. search builds the query
 * with cashOrders, loads it into the model, writes the total under Сума and selects the first row.
 * OrderRows colours each row from its hidden FLD_TYPE column. openCurrent reads the number and
 * date of the current row, loads that voucher with cashOrder, shows it in TDlgOrder and then
 * searches again. The constructor runs one search, so the page opens already filled.
 */
#include "backoffice/documents/ui/TFrameOrder.h"

#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/documents/core/OrderList.h"
#include "backoffice/documents/ui/TDlgOrder.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::backoffice::documents {

namespace {

// Positions of the model's columns in the order they are given to OrderRows. ColumnCount sizes the
// footer, and TypeCode is the hidden FLD_TYPE column.
enum Column { Number = 0, Type, Date_, Time_, Contractor, Currency, Sum, TypeCode, ColumnCount };

// The vouchers' rows: income written in blue, expense in red, by the row's hidden type.
class OrderRows : public components::QueryModel {
public:
    using QueryModel::QueryModel;

    // For the text colour, it reads the same row's TypeCode cell: a value of 1 gives red and any
    // other value gives blue. Every other role falls through to the base model.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::ForegroundRole && index.isValid())
            return QColor(QueryModel::data(this->index(index.row(), TypeCode), Qt::DisplayRole).toInt() == 1
                              ? Qt::red
                              : Qt::blue);
        return QueryModel::data(index, role);
    }
};

// Copies year, month and day across, field by field, with no validity check.
common::Date dayOf(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}

} // namespace

TFrameOrder::TFrameOrder(const ModuleContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* bar = new QHBoxLayout;
    const auto dateEdit = [](const char* name) {
        auto* e = new QDateEdit(QDate::currentDate());
        e->setObjectName(name);
        e->setCalendarPopup(true);
        return e;
    };
    bar->addWidget(new QLabel(tr("От Дата")));
    bar->addWidget(m_from = dateEdit("fromDate"));
    bar->addWidget(new QLabel(tr("До Дата")));
    bar->addWidget(m_to = dateEdit("toDate"));
    bar->addWidget(new QLabel(tr("Тип")));
    m_type = new QComboBox;
    m_type->setObjectName("type");
    // search casts the current index straight to CashOrderKinds, so the order of these items has
    // to match that enum's values.
    m_type->addItems({tr("Всички"), tr("Приходни"), tr("Разходни")});
    bar->addWidget(m_type);
    m_model = new OrderRows(m_context.tr,
                            {{tr("Номер"), "FLD_ID"},
                             {tr("Тип"), "TYPE_TEXT"},
                             {tr("Дата"), "FLD_DATA"},
                             {tr("Час"), "FLD_TIME"},
                             {tr("Контрагент"), "FLD_CONTR"},
                             {tr("Валута"), "VAL_TEXT"},
                             {tr("Сума"), "FLD_SUMA", m_context.settings.roundLv},
                             {"", "FLD_TYPE"}},
                            this);
    m_grid = new components::DataGrid;
    m_grid->setModel(m_model);
    // The column is hidden but still loaded, because OrderRows reads it for the colour of every
    // row.
    m_grid->view().setColumnHidden(TypeCode, true);
    m_grid->setRecordColours(QColor(0xC4, 0xC4, 0xFF), QColor(0xDD, 0xDD, 0xFF));
    m_grid->setTitle(tr("Ордери"));
    Prompter& p = m_context.prompter;
    addPageButtons(*bar, *this, p,
                   {{"search", tr("Търси"), [this] { search(); }},
                    {"new", tr("Нова"), [this] { addNew(); }},
                    {"print", tr("Печат"), [this] { m_grid->printPreview(); }},
                    {"export", tr("E"), [this] { m_grid->exportWithDialog("Orderi"); }}});
    addPageKeys(*this, p,
                {{Qt::Key_F3, [this] { openCurrent(); }},
                 {Qt::Key_F4, [this] { addNew(); }},
                 {Qt::Key_F5, [this] { search(); }},
                 {Qt::Key_F6, [this] { reset(); }}});
    layOutPage(*this, bar, m_grid);
    // A double click does the same as F3.
    connect(&m_grid->view(), &QTableView::doubleClicked, this, guard(p, [this] { openCurrent(); }));
    // This search runs inside `guarded` with the prompter.
    guarded(p, [this] { search(); });
}

void TFrameOrder::search() {
    const ListQuery q = cashOrders(dayOf(m_from->date()), dayOf(m_to->date()),
                                   static_cast<CashOrderKinds>(m_type->currentIndex()));
    m_model->setQuery(q.select, q.params);
    // One empty text per column; only Сума is filled below.
    std::vector<QString> footer(ColumnCount);
    // readSums is run on the same query as the grid; only its first sum is shown.
    footer[Sum] =
        QString::fromStdString(readSums(m_context.tr, q).first.toString(m_context.settings.roundLv));
    m_grid->setFooterTexts(std::move(footer));

    // Selecting the first row lets F3 work straight after a search. An empty result leaves no
    // current index, and openCurrent then returns.
    if (m_model->rowCount() > 0) m_grid->view().setCurrentIndex(m_model->index(0, 0));
}

void TFrameOrder::reset() {
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_type->setCurrentIndex(0);
    search();
}

void TFrameOrder::openCurrent() {
    const QModelIndex current = m_grid->view().currentIndex();
    if (!current.isValid()) return;
    // The voucher number is taken from the displayed data of the Number column.
    const int id = m_model->index(current.row(), Number).data().toInt();
    const db::Value& date = m_model->value(current.row(), Date_);
    // A row whose date value does not hold a common::Date is skipped silently.
    const auto* day = std::get_if<common::Date>(&date.variant());
    if (!day) return;
    const auto order = cashOrder(m_context.tr, id, *day);
    // When no voucher comes back, nothing opens and no search follows.
    if (!order) return;
    TDlgOrder(m_context, this).Edit(order);
    search(); // opening a voucher is followed by a new search
}

void TFrameOrder::addNew() {
    // This passes no voucher, and unlike openCurrent it does not search afterwards, so a new
    // voucher shows only after the next search.
    TDlgOrder(m_context, this).Edit(std::nullopt);
}

} // namespace velmora::backoffice::documents
