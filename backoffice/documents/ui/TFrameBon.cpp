/*
 * Lists register bills, or their lines by goods, between two moments, and opens the current one in
 * the bill viewer. Two query models, one per mode, share one grid. The "Бонове"/"Стоки" toggles
 * pick which model is attached, and each mode has its own filter dialog. A search from that
 * dialog, "Търси" or F5 reruns the current mode's query and reads the footer sums for the same
 * query. Every column list ends with four hidden key columns, so a row's bill key can be read back
 * in either mode and passed to TDlgEditBon with the invoice callback.
 */
#include "backoffice/documents/ui/TFrameBon.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/documents/ui/BillFilterDialog.h"
#include "backoffice/documents/ui/TDlgEditBon.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::backoffice::documents {

namespace {

using Column = components::QueryModel::Column;

// The key columns the viewer is opened with, read beside the shown ones.
const char* const KeyFields[] = {"FLD_DATA", "FLD_BON", "FLD_CLEAR", "FLD_ECR_SNUM"};
// Must equal the length of KeyFields; attachModel and currentBill count the key columns back from
// the end with it.
constexpr int KeyCount = 4;

// The keys get no caption and are appended after the shown columns, in the order currentBill reads
// them.
std::vector<Column> withKeys(std::vector<Column> columns) {
    for (const char* field : KeyFields)
        columns.push_back({"", field});
    return columns;
}

// The sum takes lv decimals, and "Ф" is last because attachModel hides the last shown column.
std::vector<Column> billColumns(int lv) {
    return {{QObject::tr("С"), "STATUS_TEXT"},      {QObject::tr("Дата"), "FLD_DATA"},
            {QObject::tr("Час"), "FLD_TIME"},       {QObject::tr("Каса"), "FLD_ECR_NUM"},
            {QObject::tr("Оп."), "FLD_SNAME"},      {QObject::tr("Бон"), "FLD_BON"},
            {QObject::tr("Сума"), "FLD_TOTAL", lv}, {QObject::tr("Ф"), "FISCAL_TEXT"}};
}

// Positions 7, 8 and 9 (quantity, unit price, value) are where search writes the footer sums in
// line mode.
std::vector<Column> lineColumns(int q, int lv) {
    return {{QObject::tr("С"), "STATUS_TEXT"},
            {QObject::tr("Дата"), "FLD_DATA"},
            {QObject::tr("Каса"), "FLD_ECR_NUM"},
            {QObject::tr("Оп."), "FLD_USER"},
            {QObject::tr("Бон"), "FLD_BON"},
            {QObject::tr("Код"), "S_PLU"},
            {QObject::tr("Наименование"), "S_NAME"},
            {QObject::tr("Количество"), "FLD_QUAN", q},
            {QObject::tr("Ед. цена"), "FLD_PRICE", lv},
            {QObject::tr("Стойност"), "FLD_TOTAL", lv},
            {QObject::tr("Ф"), "FISCAL_TEXT"}};
}

// Seconds are kept, and the fourth time field is 0.
common::Timestamp momentOf(const QDate& d, const QTime& t) {
    return {{d.year(), d.month(), d.day()}, {t.hour(), t.minute(), t.second(), 0}};
}

} // namespace

TFrameBon::TFrameBon(const ModuleContext& context, InvoiceFromBill invoice, QWidget* parent)
    : QWidget(parent), m_context(context), m_invoice(std::move(invoice)) {
    Prompter& prompter = m_context.prompter;
    auto* bar = new QHBoxLayout;
    const auto dateEdit = [&](const char* name, const QString& label) {
        bar->addWidget(new QLabel(label));
        auto* e = new QDateEdit(QDate::currentDate());
        e->setObjectName(name);
        e->setCalendarPopup(true);
        bar->addWidget(e);
        return e;
    };
    const auto timeEdit = [&](const char* name, const QString& label, const QTime& time) {
        bar->addWidget(new QLabel(label));
        auto* e = new QTimeEdit(time);
        e->setObjectName(name);
        e->setDisplayFormat("HH:mm:ss");
        bar->addWidget(e);
        return e;
    };
    m_fromDate = dateEdit("fromDate", tr("От Дата"));
    m_fromTime = timeEdit("fromTime", tr("От Час"), QTime(0, 0, 0));
    m_toDate = dateEdit("toDate", tr("До Дата"));
    // The default period is the whole of today, from 00:00:00 to 23:59:59.
    m_toTime = timeEdit("toTime", tr("До Час"), QTime(23, 59, 59));

    auto* toggles = new QButtonGroup(this);
    // Exclusive, so only one of the two toggles shows as checked.
    toggles->setExclusive(true);
    const auto toggle = [&](const char* name, const QString& caption, bool lines) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setCheckable(true);
        toggles->addButton(b);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, guard(prompter, [this, lines] { showLines(lines); }));
        return b;
    };
    m_billsToggle = toggle("bills", tr("Бонове"), false);
    m_linesToggle = toggle("lines", tr("Стоки"), true);
    m_billsToggle->setChecked(true);

    addPageButtons(*bar, *this, prompter,
                   {{"filter", tr("Филтър"),
                     [this] {
                         BillFilterDialog& dialog = filterDialog(m_lines);
                         dialog.show();
                         dialog.raise();
                     }},
                    {"search", tr("Търси"), [this] { search(); }},
                    {"print", tr("Печат"), [this] { print(); }},
                    {"export", tr("E"), [this] { exportList(); }}});

    m_grid = new components::DataGrid;
    // $00FFC4C4 and $00FFDDDD, written blue, green, red.
    m_grid->setRecordColours(QColor(0xC4, 0xC4, 0xFF), QColor(0xDD, 0xDD, 0xFF));
    const int q = m_context.settings.roundQuan, lv = m_context.settings.roundLv;
    // Both models are built here and kept, so switching mode only reattaches one and each keeps
    // its last result.
    m_billModel = new components::QueryModel(m_context.tr, withKeys(billColumns(lv)), this);
    m_lineModel = new components::QueryModel(m_context.tr, withKeys(lineColumns(q, lv)), this);
    // A failed read is shown as a message through the prompter.
    for (components::QueryModel* model : {m_billModel, m_lineModel})
        connect(model, &components::QueryModel::readFailed, this,
                guard(prompter,
                      [this](const QString& message) { m_context.prompter.message(message.toStdString()); }));
    layOutPage(*this, bar, m_grid);

    m_billFilter = new BillFilterDialog(m_context.tr, prompter, false, m_context.chooseStock, this);
    m_lineFilter = new BillFilterDialog(m_context.tr, prompter, true, m_context.chooseStock, this);
    for (BillFilterDialog* dialog : {m_billFilter, m_lineFilter})
        connect(dialog, &BillFilterDialog::searched, this, guard(prompter, this, &TFrameBon::search));
    connect(&m_grid->view(), &QTableView::doubleClicked, this,
            guard(prompter, this, &TFrameBon::openCurrent));

    addPageKeys(*this, prompter,
                {{Qt::Key_F3, [this] { openCurrent(); }},
                 {Qt::Key_F4, [] {}},
                 {Qt::Key_F5, [this] { search(); }},
                 {Qt::Key_F6, [this] { reset(); }},
                 {Qt::Key_F7, [this] { print(); }}});
    // Focus given to the frame passes to the grid, which openCurrent relies on when the viewer
    // closes.
    setFocusProxy(&m_grid->view());
    // Attaches the starting mode's model; nothing is queried until a search.
    attachModel();
}

TFrameBon::~TFrameBon() = default;

components::QueryModel& TFrameBon::model() const {
    // Every use of the current mode's rows, columns and values goes through this choice.
    return m_lines ? *m_lineModel : *m_billModel;
}

void TFrameBon::attachModel() {
    m_grid->setModel(&model());
    // Example with bills: 8 listed columns plus 4 keys make 12, so shown is 8, columns 8 to 11 are
    // hidden, and so is column 7, "Ф".
    const int shown = model().columnCount() - KeyCount;
    for (int c = 0; c < model().columnCount(); ++c)
        m_grid->view().setColumnHidden(c, c >= shown);
    // "Ф" stays hidden; "С" is shown only where bills may be annulled.
    m_grid->view().setColumnHidden(shown - 1, true);
    m_grid->view().setColumnHidden(0, !m_context.settings.bonVoid);
    m_grid->setTitle(m_lines ? tr("Опис на бонове по стоки()") : tr("Опис на продажби по бонове"));
}

void TFrameBon::showLines(bool lines) {
    (lines ? m_linesToggle : m_billsToggle)->setChecked(true);
    if (lines == m_lines) return;
    m_lines = lines;
    attachModel();
}

void TFrameBon::search() {
    const common::Timestamp from = momentOf(m_fromDate->date(), m_fromTime->time());
    const common::Timestamp to = momentOf(m_toDate->date(), m_toTime->time());
    const BillFilter& filter = filterDialog(m_lines).filter();
    const ListQuery query =
        m_lines ? billLines(from, to, filter) : billDocuments(from, to, filter, cashUsers(m_context.tr));
    // The footer is emptied before the query runs, so a query or sum read that throws leaves no
    // sums from the earlier result.
    std::vector<QString> footer(static_cast<std::size_t>(model().columnCount()));
    m_grid->setFooterTexts(footer);
    model().setQuery(query.select, query.params);
    // The sums come from their own read of the same query, not from the rows in the grid.
    const ListSums sums = readSums(m_context.tr, query);
    const int lv = m_context.settings.roundLv;
    if (m_lines) {
        // Line mode fills quantity, unit price and value at columns 7, 8 and 9; bill mode fills
        // only "Сума" at 6.
        footer[7] = QString::fromStdString(sums.first.toString(m_context.settings.roundQuan));
        footer[8] = QString::fromStdString(sums.second.toString(lv));
        footer[9] = QString::fromStdString(sums.third.toString(lv));
    } else {
        footer[6] = QString::fromStdString(sums.first.toString(lv));
    }
    m_grid->setFooterTexts(footer);
    const QString format = QString::fromStdString(m_context.settings.dataFormat);
    m_grid->setSubtitle(tr("за периода от %1 до %2")
                            .arg(m_fromDate->date().toString(format), m_toDate->date().toString(format)));
    // The first row becomes current, so F3 opens a bill without a click; with no rows the current
    // index is left as it is.
    if (model().rowCount() > 0) m_grid->view().setCurrentIndex(model().index(0, 0));
}

void TFrameBon::reset() {
    // Only the dates go back to today; the times keep what was typed.
    m_fromDate->setDate(QDate::currentDate());
    m_toDate->setDate(QDate::currentDate());
    m_billFilter->clear();
    m_lineFilter->clear();
    search();
}

std::optional<BillKey> TFrameBon::currentBill() const {
    const QModelIndex current = m_grid->view().currentIndex();
    // A current row past the model's rows also counts as no selection.
    if (!current.isValid() || current.row() >= model().rowCount()) return std::nullopt;
    // The four key columns are read in KeyFields order: FLD_DATA, FLD_BON, FLD_CLEAR,
    // FLD_ECR_SNUM.
    const int keys = model().columnCount() - KeyCount;
    BillKey key;
    key.date = model().value(current.row(), keys).as<common::Date>();
    key.bon = model().value(current.row(), keys + 1).asInt32();
    key.clear = model().value(current.row(), keys + 2).asInt32();
    key.ecrSnum = model().value(current.row(), keys + 3).as<std::string>();
    return key;
}

void TFrameBon::openCurrent() {
    const std::optional<BillKey> key = currentBill();
    if (!key) return;
    // The viewer runs modally with the frame's invoice callback, and focus then returns to the
    // grid through the focus proxy.
    TDlgEditBon viewer(m_context, *key, m_invoice, this);
    viewer.exec();
    setFocus();
}

void TFrameBon::print() {
    m_grid->printPreview();
}

bool TFrameBon::exportList() {
    // The export name follows the mode: "bonitems" for lines, "bon" for bills.
    return m_grid->exportWithDialog(m_lines ? "bonitems" : "bon");
}

} // namespace velmora::backoffice::documents
