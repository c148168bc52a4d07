/*
 * Runs the bill chooser: a filter of two date-time moments, a cash register and a bill number, a
 * grid of matching bills, a grid showing the lines of the bill under the cursor, and a grid of
 * chosen bills with their sum. Every filter change runs search again, which queries
 * BillStore::chooserBills and selects the first row. The current-row change then fills the lines
 * grid through showLines. Double clicks move bills into or out of m_choice, which owns the chosen
 * list, and showChosen rebuilds that grid from it. The caller reads chosen() after exec.
 */
#include "backoffice/documents/ui/TDlgChoiceBons.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "backoffice/base/ui/DialogParts.h"
#include "backoffice/documents/core/BillList.h"
#include "backoffice/base/ui/Guard.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::backoffice::documents {

namespace {

using Column = components::QueryModel::Column;

// Shown, then what a chosen bill is made of.
constexpr int Shown = 8;
// Names the hidden model columns by position: Clear is 8, DateTime 9, Entered 10 and Data 11. They
// match FLD_CLEAR, FLD_DATETIME, FLD_ENTERED and the second FLD_DATA in the column list, so
// reordering that list breaks billOfRow.
enum Hidden { Clear = Shown, DateTime, Entered, Data };

// Joins a date and a time into one timestamp; the fourth time field is set to 0, so seconds are
// the finest part taken from the edit.
common::Timestamp momentOf(const QDate& d, const QTime& t) {
    return {{d.year(), d.month(), d.day()}, {t.hour(), t.minute(), t.second(), 0}};
}

// Cells marked as numbers are right-aligned, so the digits of amounts and counts line up.
QStandardItem* cell(const QString& text, bool number = false) {
    auto* item = new QStandardItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString text(const Decimal& d, int decimals) {
    return QString::fromStdString(d.toString(decimals));
}

// Dates in the chosen grid always use dd/MM/yyyy, not the date format from settings.
QString dateText(const common::Date& d) {
    return QDate(d.year, d.month, d.day).toString("dd/MM/yyyy");
}

} // namespace

TDlgChoiceBons::TDlgChoiceBons(const ModuleContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_store(context.tr, context.userId, false) {
    setWindowTitle(tr("Избор на бонове"));
    dragAnywhere(this);
    Prompter& prompter = m_context.prompter;
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto add = [&](const QString& label, QWidget* w, const char* name) {
        bar->addWidget(new QLabel(label));
        w->setObjectName(name);
        bar->addWidget(w);
    };
    m_fromDate = new QDateEdit(QDate::currentDate());
    m_fromTime = new QTimeEdit(QTime(0, 0, 0));
    m_toDate = new QDateEdit(QDate::currentDate());
    // The time fields default to 00:00:00 and 23:59:59, so a fresh dialog covers the whole of
    // today.
    m_toTime = new QTimeEdit(QTime(23, 59, 59));
    for (QTimeEdit* t : {m_fromTime, m_toTime})
        t->setDisplayFormat("HH:mm:ss");
    m_ecrNum = new QLineEdit;
    m_bonNumber = new QLineEdit;
    add(tr("От Дата"), m_fromDate, "fromDate");
    add(tr("От Час"), m_fromTime, "fromTime");
    add(tr("До Дата"), m_toDate, "toDate");
    add(tr("До Час"), m_toTime, "toTime");
    add(tr("Каса"), m_ecrNum, "ecrNum");
    add(tr("Номер бон"), m_bonNumber, "bonNumber");
    layout->addLayout(bar);

    m_billModel = new components::QueryModel(m_context.tr,
                                             {{tr("С"), "FLD_STATUS"},
                                              {tr("Дата"), "FLD_DATA"},
                                              {tr("Час"), "FLD_TIME"},
                                              {tr("Каса"), "FLD_ECR_NUM"},
                                              {tr("Оп."), "FLD_SNAME"},
                                              {tr("Бон"), "FLD_BON"},
                                              {tr("Сума"), "FLD_TOTAL", 2},
                                              {tr("Ф"), "FLD_FISCAL"},
                                              {"", "FLD_CLEAR"},
                                              {"", "FLD_DATETIME"},
                                              {"", "FLD_ENTERED"},
                                              {"", "FLD_DATA"}},
                                             this);
    m_bills = new components::DataGrid;
    m_bills->setObjectName("billGrid");
    m_bills->setModel(m_billModel);
    for (int c = Shown; c < m_billModel->columnCount(); ++c)
        m_bills->view().setColumnHidden(c, true);
    layout->addWidget(m_bills, 2);

    // The lines grid is a plain item model with five columns, filled by hand in showLines rather
    // than by a query.
    m_lineModel = new QStandardItemModel(0, 5, this);
    m_lineModel->setHorizontalHeaderLabels(
        {tr("Код"), tr("Наименование"), tr("Количество"), tr("Ед. цена"), tr("Стойност")});
    m_lines = new components::DataGrid;
    m_lines->setObjectName("lineGrid");
    m_lines->setModel(m_lineModel);
    layout->addWidget(m_lines, 1);

    m_chosenModel = new QStandardItemModel(0, 5, this);
    m_chosenModel->setHorizontalHeaderLabels({tr("Бон"), tr("Дата"), tr("Час"), tr("Каса"), tr("Сума")});
    m_chosen = new components::DataGrid;
    m_chosen->setObjectName("chosenGrid");
    m_chosen->setModel(m_chosenModel);
    layout->addWidget(m_chosen, 1);

    auto* buttons = new QHBoxLayout;
    auto* choose = new QPushButton(tr("Избор"));
    choose->setObjectName("choose");
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // m_created stays false until the constructor's last steps, so a change signal while the
    // dialog is still being built does not search; the first search runs explicitly at the end.
    const auto changed = guard(prompter, [this] {
        if (m_created) search();
    });
    connect(m_fromDate, &QDateEdit::dateChanged, this, changed);
    connect(m_toDate, &QDateEdit::dateChanged, this, changed);
    connect(m_fromTime, &QTimeEdit::timeChanged, this, changed);
    connect(m_toTime, &QTimeEdit::timeChanged, this, changed);
    connect(m_ecrNum, &QLineEdit::textChanged, this, changed);
    connect(m_bonNumber, &QLineEdit::textChanged, this, changed);
    connect(&m_bills->view(), &QTableView::doubleClicked, this,
            guard(prompter, [this](const QModelIndex& index) { chooseRow(index.row()); }));
    connect(&m_chosen->view(), &QTableView::doubleClicked, this,
            guard(prompter, [this](const QModelIndex& index) { giveUp(index.row()); }));
    // This connects to the selection model the view has after setModel, which replaces the
    // selection model; connecting before setModel would attach to one the view no longer uses.
    connect(m_bills->view().selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guard(prompter,
                  [this](const QModelIndex& current, const QModelIndex&) { showLines(current.row()); }));
    m_created = true;
    guarded(prompter, [this] { search(); });
}

// The moments combine each date with its time, and cashUsers limits the bills to those of cash
// users.
void TDlgChoiceBons::search() {
    const ListQuery q = BillStore::chooserBills(
        momentOf(m_fromDate->date(), m_fromTime->time()), momentOf(m_toDate->date(), m_toTime->time()),
        m_ecrNum->text().toStdString(), m_bonNumber->text().toStdString(), cashUsers(m_context.tr));
    m_billModel->setQuery(q.select, q.params);
    // The lines grid is cleared here because an empty result sets no current row, so showLines
    // would not run and the previous bill's lines would remain.
    m_lineModel->removeRows(0, m_lineModel->rowCount());
    // Selecting the first row fires currentRowChanged, which fills the lines grid for that bill.
    if (m_billModel->rowCount() > 0) m_bills->view().setCurrentIndex(m_billModel->index(0, 0));
}

// Visible columns are read by their position (2 time, 3 cash register, 5 bill number, 6 total) and
// hidden ones through the Hidden names. The date comes from the hidden Data column, while a null
// timestamp or time leaves its field unset.
ChosenBill TDlgChoiceBons::billOfRow(int row) const {
    ChosenBill b;
    b.clear = m_billModel->value(row, Clear).asInt32();
    b.bon = m_billModel->value(row, 5).asInt32();
    b.ecrNum = m_billModel->value(row, 3).asInt32();
    const db::Value& moment = m_billModel->value(row, DateTime);
    if (!moment.isNull()) b.datetime = moment.as<common::Timestamp>();
    b.date = m_billModel->value(row, Data).as<common::Date>();
    const db::Value& time = m_billModel->value(row, 2);
    if (!time.isNull()) b.time = time.as<common::Time>();
    b.total = m_billModel->value(row, 6).asDecimal();
    b.entered = m_billModel->value(row, Entered).asDecimal();
    return b;
}

// A row out of range, such as -1 when the current index is cleared, leaves the lines grid empty.
// Quantities use the quantity rounding, while price and value always use 2 decimals.
void TDlgChoiceBons::showLines(int row) {
    m_lineModel->removeRows(0, m_lineModel->rowCount());
    if (row < 0 || row >= m_billModel->rowCount()) return;
    const int q = m_context.settings.roundQuan;
    for (const BillLine& l : m_store.linesOf(billOfRow(row)))
        m_lineModel->appendRow({cell(QString::fromStdString(l.plu)), cell(QString::fromStdString(l.name)),
                                cell(text(l.quan, q), true), cell(text(l.price, 2), true),
                                cell(text(l.total, 2), true)});
}

void TDlgChoiceBons::chooseRow(int row) {
    if (row < 0 || row >= m_billModel->rowCount()) return;
    // The store turns the row into a ChosenBill, and m_choice.add reports whether it was added;
    // the chosen grid is rebuilt only when it was.
    if (m_choice.add(m_store.choose(billOfRow(row)))) showChosen();
}

void TDlgChoiceBons::giveUp(int row) {
    // A row of the chosen grid is also the bill's index in m_choice, because showChosen appends
    // the bills in the order m_choice keeps them.
    if (row < 0 || row >= static_cast<int>(m_choice.bills().size())) return;
    m_choice.remove(static_cast<std::size_t>(row));
    showChosen();
}

void TDlgChoiceBons::showChosen() {
    m_chosenModel->removeRows(0, m_chosenModel->rowCount());
    for (const ChosenBill& b : m_choice.bills()) {
        // A bill with no time shows an empty time cell.
        const QString time =
            b.time ? QTime(b.time->hour, b.time->minute, b.time->second).toString("HH:mm:ss") : QString();
        m_chosenModel->appendRow({cell(QString::number(b.bon), true), cell(dateText(b.date)), cell(time),
                                  cell(QString::number(b.ecrNum), true), cell(text(b.total, 2), true)});
    }
    // Only the footer cell at index 4, under "Сума", is filled, and it holds the total of every
    // chosen bill.
    std::vector<QString> footer(5);
    footer[4] = text(m_choice.total(), 2);
    m_chosen->setFooterTexts(footer);
}

} // namespace velmora::backoffice::documents
