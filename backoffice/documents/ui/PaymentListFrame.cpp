/*
 * Builds the payment list page of one side: a filter bar of two dates, a tax number and a name, a
 * grid fed by a query model, and buttons and F keys bound to the same methods. search builds the
 * query from the filters through PaymentBook::list, runs it in the model, writes the sum into the
 * footer and puts the cursor on the first row. openCurrent reads the payment number and contractor
 * from hidden columns of the current row and opens PaymentEditor modally, while addNew first asks
 * for a contractor. When the editor closes with Accepted, the list is searched again so it shows
 * what was saved.
 */
#include "backoffice/documents/ui/PaymentListFrame.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "backoffice/documents/ui/PaymentEditor.h"
#include "components/DataGrid.h"
#include "components/QueryModel.h"

namespace velmora::backoffice::documents {

namespace {

// currentPayment reads column Shown and openCurrent reads Shown + 1, so both depend on the hidden
// pair staying last and in this order after the seven visible columns.
constexpr int Shown = 7; // then FLD_ID and FLD_CONTR, hidden

common::Date dateOf(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}

} // namespace

PaymentListFrame::PaymentListFrame(const ModuleContext& context, PaymentSide side, QWidget* parent)
    : QWidget(parent), m_context(context), m_side(side) {
    Prompter& prompter = m_context.prompter;
    auto* bar = new QHBoxLayout;
    // Each filter gets a caption label in front of it and an object name, so the widget can be
    // looked up by that name.
    const auto add = [&](const QString& label, QWidget* w, const char* name) {
        bar->addWidget(new QLabel(label));
        w->setObjectName(name);
        bar->addWidget(w);
    };
    m_from = new QDateEdit(QDate::currentDate());
    m_to = new QDateEdit(QDate::currentDate());
    for (QDateEdit* e : {m_from, m_to})
        e->setCalendarPopup(true);
    m_vatNum = new QLineEdit;
    m_name = new QLineEdit;
    add(tr("От Дата"), m_from, "fromDate");
    add(tr("До Дата"), m_to, "toDate");
    add(tr("ДДС No"), m_vatNum, "vatNum");
    add(side == PaymentSide::Vendor ? tr("Доставчик") : tr("Клиент"), m_name, "name");
    // These buttons call the same methods as the F keys bound further down, so both paths behave
    // alike.
    addPageButtons(*bar, *this, prompter,
                   {{"search", tr("Търси"), [this] { search(); }},
                    {"new", tr("Нов"), [this] { addNew(); }},
                    {"print", tr("Печат"), [this] { print(); }},
                    {"export", tr("E"), [this] { exportList(); }}});
    m_grid = new components::DataGrid;
    // The money rounding from settings becomes the number of decimals shown in the "Сума" column.
    const int lv = m_context.settings.roundLv;
    m_model = new components::QueryModel(
        m_context.tr,
        {{tr("С"), "STATUS_TEXT"},
         {tr("Номер"), "FLD_ID"},
         {tr("Дата"), "FLD_DATA"},
         {tr("Час"), "FLD_TIME"},
         {side == PaymentSide::Vendor ? tr("Доставчик") : tr("Клиент"), "CONTR_NAME"},
         {tr("Получател"), "FLD_NAME"},
         {tr("Сума"), "FLD_PAYSUMA", lv},
         {"", "FLD_ID"},
         {"", "FLD_CONTR"}},
        this);
    // When the model fails to read, the message goes to the user through the prompter instead of
    // leaving the grid silently empty.
    connect(m_model, &components::QueryModel::readFailed, this,
            guard(prompter,
                  [this](const QString& message) { m_context.prompter.message(message.toStdString()); }));
    m_grid->setModel(m_model);
    // Every column from Shown to the end is hidden, so the two id columns stay in the model for
    // lookups but never appear on screen.
    for (int c = Shown; c < m_model->columnCount(); ++c)
        m_grid->view().setColumnHidden(c, true);
    m_grid->setTitle(side == PaymentSide::Vendor ? tr("Опис на плащания към доставчици")
                                                 : tr("Опис на плащания към клиенти"));
    layOutPage(*this, bar, m_grid);
    connect(&m_grid->view(), &QTableView::doubleClicked, this,
            guard(prompter, this, &PaymentListFrame::openCurrent));
    addPageKeys(*this, prompter,
                {{Qt::Key_F3, [this] { openCurrent(); }},
                 {Qt::Key_F4, [this] { addNew(); }},
                 {Qt::Key_F5, [this] { search(); }},
                 {Qt::Key_F7, [this] { print(); }}});
    setFocusProxy(&m_grid->view());
    // The list fills once during construction, with today's date in both date fields.
    guarded(prompter, [this] { search(); });
}

void PaymentListFrame::search() {
    const ListQuery q = PaymentBook::list(m_side, dateOf(m_from->date()), dateOf(m_to->date()),
                                          m_vatNum->text().toStdString(), m_name->text().toStdString());
    // The footer is blanked before the query runs, so if the query or readSums fails the old total
    // is not left standing under new rows.
    std::vector<QString> footer(static_cast<std::size_t>(m_model->columnCount()));
    m_grid->setFooterTexts(footer);
    m_model->setQuery(q.select, q.params);
    // Index 6 is the "Сума" column; it gets the first value of the pair from readSums, formatted
    // with the money rounding.
    footer[6] = QString::fromStdString(readSums(m_context.tr, q).first.toString(m_context.settings.roundLv));
    m_grid->setFooterTexts(footer);
    const QString format = QString::fromStdString(m_context.settings.dataFormat);
    m_grid->setSubtitle(
        tr("за периода от %1 до %2").arg(m_from->date().toString(format), m_to->date().toString(format)));
    // Putting the cursor on the first row lets F3 open a payment straight after a search with no
    // click.
    if (m_model->rowCount() > 0) m_grid->view().setCurrentIndex(m_model->index(0, 0));
}

std::optional<int> PaymentListFrame::currentPayment() const {
    const QModelIndex current = m_grid->view().currentIndex();
    // There is no payment without a valid current index, and none when the index points past the
    // model's rows, for example after the model was reset.
    if (!current.isValid() || current.row() >= m_model->rowCount()) return std::nullopt;
    return m_model->value(current.row(), Shown).asInt32();
}

void PaymentListFrame::open(int contractor, std::optional<int> id) {
    // The editor runs modally, and only an Accepted result searches again; focus then goes back to
    // the page, which passes it to the grid.
    PaymentEditor editor(m_context, m_side, contractor, id, this);
    if (editor.exec() == QDialog::Accepted) search();
    setFocus();
}

void PaymentListFrame::openCurrent() {
    const QModelIndex current = m_grid->view().currentIndex();
    // The contractor comes from the hidden FLD_CONTR column of the same row, and the editor opens
    // only when currentPayment found a number.
    if (const auto id = currentPayment()) open(m_model->value(current.row(), Shown + 1).asInt32(), id);
}

void PaymentListFrame::addNew() {
    if (!m_context.chooseContractor) return;
    // chooseContractor is optional in the context and is given 0 for vendors and 1 for clients; if
    // it returns nothing, no editor opens.
    const std::optional<int> contractor = m_context.chooseContractor(m_side == PaymentSide::Vendor ? 0 : 1);
    if (contractor) open(*contractor, std::nullopt);
}

void PaymentListFrame::print() {
    m_grid->printPreview();
}

bool PaymentListFrame::exportList() {
    // The export name depends on the side, so vendor and client lists are exported under different
    // names.
    return m_grid->exportWithDialog(m_side == PaymentSide::Vendor ? "paydost" : "payclient");
}

} // namespace velmora::backoffice::documents
