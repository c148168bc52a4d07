/*
 * Lists table orders, or their goods lines, between two moments that are built from a date edit
 * and a time edit on each side. Two checkable toggles in an exclusive group switch `m_items`.
 * showItems swaps the grid's model and searches. search picks the query and the model by
 * `m_items`, fills the footer positions that mode sums, sets the title and selects the first row.
 * openCurrent opens TDlgEditROrder for the number in column 0 of the current row. That dialog
 * loads the order with tableOrder, shows its header and a read-only item table, and prints with a
 * title and date kept as properties.
 */
#include "backoffice/documents/ui/TFrameROrder.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/documents/core/OrderList.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::backoffice::documents {

namespace {

// The milliseconds are always 0. For example, a time of 23:59:59 becomes hour 23, minute 59,
// second 59, millisecond 0.
common::Timestamp momentOf(const QDate& d, const QTime& t) {
    return {{d.year(), d.month(), d.day()}, {t.hour(), t.minute(), t.second(), 0}};
}

} // namespace

TFrameROrder::TFrameROrder(const ModuleContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* bar = new QHBoxLayout;
    // A QButtonGroup is exclusive by default, so checking one toggle unchecks the other.
    auto* toggles = new QButtonGroup(this);
    // Captures `toggles` and `bar` by reference; it is called only while the constructor runs.
    const auto toggle = [&](const char* name, const QString& caption, bool items) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setCheckable(true);
        toggles->addButton(b);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                guard(m_context.prompter, [this, items] { showItems(items); }));
        return b;
    };
    m_ordersToggle = toggle("orders", tr("Поръчки"), false);
    m_itemsToggle = toggle("items", tr("Стоки"), true);
    // The orders toggle starts checked, to match the orders model the grid is given below.
    m_ordersToggle->setChecked(true);
    const auto date = [](const char* name) {
        auto* e = new QDateEdit(QDate::currentDate());
        e->setObjectName(name);
        e->setCalendarPopup(true);
        return e;
    };
    const auto time = [](const char* name, const QTime& t) {
        auto* e = new QTimeEdit(t);
        e->setObjectName(name);
        e->setDisplayFormat("HH:mm:ss");
        // With seconds shown, the To time can reach 23:59:59, the last second of the day.
        return e;
    };
    bar->addWidget(new QLabel(tr("От Дата")));
    bar->addWidget(m_fromDate = date("fromDate"));
    bar->addWidget(new QLabel(tr("До Дата")));
    bar->addWidget(m_toDate = date("toDate"));
    bar->addWidget(new QLabel(tr("От Час")));
    bar->addWidget(m_fromTime = time("fromTime", QTime(0, 0, 0)));
    bar->addWidget(new QLabel(tr("До Час")));
    // The defaults 00:00:00 to 23:59:59 make the range cover whole days.
    bar->addWidget(m_toTime = time("toTime", QTime(23, 59, 59)));

    // Rounding digits for money and quantity, passed as the third field of the numeric columns.
    const int lv = m_context.settings.roundLv, q = m_context.settings.roundQuan;
    m_orders = new components::QueryModel(m_context.tr,
                                          {{tr("Номер"), "FLD_ID"},
                                           {tr("Дата"), "FLD_DATA"},
                                           {tr("Час"), "FLD_TIME"},
                                           {tr("Оп."), "FLD_SNAME"},
                                           {tr("Бр."), "FLD_ORD_NUM"},
                                           {tr("Маса"), "FLD_TABLE"},
                                           {tr("Кл."), "FLD_CLIENT"},
                                           {tr("Сума"), "FLD_NEW_SALDO", lv},
                                           {tr("Бон"), "FLD_BON_ID"},
                                           {tr("П"), "FLD_CLOSED"}},
                                          this);
    // Same first four columns as the orders model. Column 0 is Номер in both models, which
    // openCurrent relies on.
    m_itemRows = new components::QueryModel(m_context.tr,
                                            {{tr("Номер"), "FLD_ID"},
                                             {tr("Дата"), "FLD_DATA"},
                                             {tr("Час"), "FLD_TIME"},
                                             {tr("Оп."), "FLD_SNAME"},
                                             {tr("Код"), "S_PLU"},
                                             {tr("Стока"), "S_NAME"},
                                             {tr("Кол."), "FLD_QUAN", q},
                                             {tr("Ед. цена"), "FLD_PRICE", lv},
                                             {tr("Общо"), "FLD_TOTAL", lv}},
                                            this);
    // The grid starts on the orders model, matching the checked toggle.
    m_grid = new components::DataGrid;
    m_grid->setModel(m_orders);
    Prompter& p = m_context.prompter;
    addPageButtons(
        *bar, *this, p,
        {{"search", tr("Търси"), [this] { search(); }},
         {"print", tr("Печат"), [this] { m_grid->printPreview(); }},
         {"export", tr("E"), [this] { m_grid->exportWithDialog(m_items ? "PorStoki" : "Poracki"); }}});
    // F7 does the same as the Печат button.
    addPageKeys(*this, p,
                {{Qt::Key_F3, [this] { openCurrent(); }},
                 {Qt::Key_F5, [this] { search(); }},
                 {Qt::Key_F6, [this] { reset(); }},
                 {Qt::Key_F7, [this] { m_grid->printPreview(); }}});
    layOutPage(*this, bar, m_grid);
    connect(&m_grid->view(), &QTableView::doubleClicked, this, guard(p, [this] { openCurrent(); }));
    // One search runs at construction, inside `guarded` with the prompter.
    guarded(p, [this] { search(); });
}

void TFrameROrder::showItems(bool items) {
    m_items = items;
    (items ? m_itemsToggle : m_ordersToggle)->setChecked(true);
    // The model is swapped before the search, so the model that is searched is the one on screen.
    m_grid->setModel(items ? m_itemRows : m_orders);
    search();
}

void TFrameROrder::search() {
    const common::Timestamp from = momentOf(m_fromDate->date(), m_fromTime->time());
    const common::Timestamp to = momentOf(m_toDate->date(), m_toTime->time());
    // Both queries take full timestamps, so the hours narrow the first and last day only.
    const ListQuery q = m_items ? tableOrderItems(from, to) : tableOrders(from, to);
    components::QueryModel& model = m_items ? *m_itemRows : *m_orders;
    model.setQuery(q.select, q.params);
    const ListSums sums = readSums(m_context.tr, q);
    // The footer is sized from the shown model: 10 texts for orders, 9 for items.
    std::vector<QString> footer(static_cast<std::size_t>(model.columnCount()));
    // In items mode, positions 6, 7 and 8 (Кол., Ед. цена, Общо) take the first, second and third
    // sums. In orders mode, position 7 (Сума) takes the first sum.
    if (m_items) {
        footer[6] = QString::fromStdString(sums.first.toString(m_context.settings.roundQuan));
        footer[7] = QString::fromStdString(sums.second.toString(m_context.settings.roundLv));
        footer[8] = QString::fromStdString(sums.third.toString(m_context.settings.roundLv));
    } else {
        footer[7] = QString::fromStdString(sums.first.toString(m_context.settings.roundLv));
    }
    m_grid->setFooterTexts(std::move(footer));
    m_grid->setTitle(m_items ? tr("Поръчки по стоки") : tr("Поръчки"));
    // Selecting the first row lets F3 open it at once; an empty result selects nothing.
    if (model.rowCount() > 0) m_grid->view().setCurrentIndex(model.index(0, 0));
}

void TFrameROrder::reset() {
    m_fromDate->setDate(QDate::currentDate());
    m_toDate->setDate(QDate::currentDate());
    m_fromTime->setTime(QTime(0, 0, 0));
    m_toTime->setTime(QTime(23, 59, 59));
    search();
}

void TFrameROrder::openCurrent() {
    const QModelIndex current = m_grid->view().currentIndex();
    if (!current.isValid()) return;
    // Column 0 is Номер in both models, so the same read works in either mode.
    const components::QueryModel& model = m_items ? *m_itemRows : *m_orders;
    const int id = model.index(current.row(), 0).data().toInt();
    // The dialog is modal and read-only, so no search follows it.
    TDlgEditROrder(m_context, id, this).exec();
}

TDlgEditROrder::TDlgEditROrder(const ModuleContext& context, int id, QWidget* parent)
    : QDialog(parent), m_context(context) {
    setWindowTitle(tr("Поръчка"));
    resize(700, 450);
    // Six columns to match the six header labels; one row per order item is appended below.
    auto* items = new QStandardItemModel(0, 6, this);
    items->setHorizontalHeaderLabels(
        {tr("П.№"), tr("PLU"), tr("Стока"), tr("Кол."), tr("Ед. цена"), tr("Общо")});
    auto* header = new QLabel;
    header->setObjectName("header");
    // When no order is found, the header text, the table and both print properties stay empty, so
    // printing uses an empty title and subtitle.
    if (const auto order = tableOrder(m_context.tr, id)) {
        const QDate day(order->date.year, order->date.month, order->date.day);
        m_header =
            tr("Номер %1   %2 %3   Маса %4   Клиент %5   Бон %6")
                .arg(order->id)
                .arg(day.toString("dd/MM/yyyy"))
                .arg(QTime(order->time.hour, order->time.minute, order->time.second).toString("HH:mm:ss"))
                .arg(order->table)
                .arg(order->client)
                .arg(order->bill);
        // Numbers the rows from 1 for the П.№ column.
        int n = 0;
        for (const TableOrderItem& i : order->items) {
            const auto text = [](const std::string& s) {
                return new QStandardItem(QString::fromStdString(s));
            };
            items->appendRow({new QStandardItem(QString::number(++n)), text(i.plu), text(i.name),
                              text(i.quan.toString(m_context.settings.roundQuan)),
                              text(i.price.toString(m_context.settings.roundLv)),
                              text(i.total.toString(m_context.settings.roundLv))});
        }
        // Kept as dynamic properties and read back only when Печат is pressed.
        setProperty("printTitle", tr("БОН № %1").arg(order->id));
        // The print date uses the format from the settings, while the header above always uses
        // dd/MM/yyyy.
        setProperty("printDate",
                    tr("от %1").arg(day.toString(QString::fromStdString(m_context.settings.dataFormat))));
    }
    header->setText(m_header);
    m_grid = new components::DataGrid;
    m_grid->setModel(items);
    // Editing is switched off, so the item table is read-only.
    m_grid->view().setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* print = new QPushButton(tr("Печат"));
    print->setObjectName("print");
    auto* close = new QPushButton(tr("Изход"));
    close->setObjectName("cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    // Title and subtitle are set from the stored properties right before each preview.
    connect(print, &QPushButton::clicked, this, guard(m_context.prompter, [this] {
                m_grid->setTitle(property("printTitle").toString());
                m_grid->setSubtitle(property("printDate").toString());
                m_grid->printPreview();
            }));
}

// Returns the header text built in the constructor; it is empty when no order was loaded.
QString TDlgEditROrder::headerText() const {
    return m_header;
}

} // namespace velmora::backoffice::documents
