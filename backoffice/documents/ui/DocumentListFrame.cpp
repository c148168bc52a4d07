/*
 * Builds a list page that shows either a family's documents or their lines. Each list has its own
 * QueryModel, view settings and filter dialog, and m_lines picks which of the pairs view(),
 * model() and filterDialog() return. search() turns the dates and the visible list's kept filter
 * into that view's ListQuery, loads the rows, writes the sums into the footer and selects the
 * first row. Opening a row hands its two hidden keys to the family's editor, and a save searches
 * again.
 */
#include "backoffice/documents/ui/DocumentListFrame.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "backoffice/base/ui/Guard.h"
#include "backoffice/base/ui/PageKit.h"
#include "components/DataGrid.h"

namespace velmora::backoffice::documents {

namespace {

common::Date dateOf(const QDate& d) {
    return common::Date{d.year(), d.month(), d.day()};
}

// The view's columns followed by the two hidden keys of the row's document.
std::vector<components::QueryModel::Column> withKeys(std::vector<components::QueryModel::Column> columns) {
    // Appended last, so with n view columns FLD_COUNT sits at index n and FLD_TYPE at n + 1.
    // attachModel hides these two columns and currentDocument reads them.
    columns.push_back({"", "FLD_COUNT"});
    columns.push_back({"", "FLD_TYPE"});
    return columns;
}

QDateEdit* dateEdit(const char* name) {
    auto* edit = new QDateEdit(QDate::currentDate());
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

DocumentListFrame::DocumentListFrame(const ModuleContext& context, DocumentListFamily family, QWidget* parent)
    : QWidget(parent), m_context(context), m_family(std::move(family)) {
    Prompter& prompter = m_context.prompter;
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("От Дата")));
    m_from = dateEdit("fromDate");
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(tr("До Дата")));
    m_to = dateEdit("toDate");
    bar->addWidget(m_to);
    bar->addWidget(new QLabel(tr("Вид")));
    // Which date the period means is shown for the user's orientation; the search reads the document date.
    m_kindOfDate = new QComboBox;
    m_kindOfDate->setObjectName("kindOfDate");
    m_kindOfDate->addItems({tr("По дата на въвеждане"), tr("По дата на плащане")});
    bar->addWidget(m_kindOfDate);

    auto* toggles = new QButtonGroup(this);
    toggles->setExclusive(true);
    // Each toggle calls showLines with its own flag; bar and toggles are captured by reference, so
    // this lambda is only called within the constructor.
    const auto toggle = [&](const char* name, const QString& caption, bool lines) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setCheckable(true);
        toggles->addButton(b);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, guard(prompter, [this, lines] { showLines(lines); }));
        return b;
    };
    m_documentsToggle = toggle("documents", m_family.documents.toggle, false);
    m_linesToggle = toggle("lines", m_family.lines.toggle, true);
    m_documentsToggle->setChecked(true);

    addPageButtons(*bar, *this, prompter,
                   {{"filter", tr("Филтър"),
                     [this] {
                         // Shows the dialog of the list visible now; it is modeless, so the call
                         // returns at once and raise() brings an already open dialog to the front.
                         DocumentFilterDialog& dialog = filterDialog(m_lines);
                         dialog.show();
                         dialog.raise();
                     }},
                    {"search", tr("Търси"), [this] { search(); }},
                    {"new", tr("Нов"), [this] { addNew(); }},
                    {"print", tr("Печат"), [this] { print(); }},
                    {"export", tr("E"), [this] { exportList(); }}});

    m_grid = new components::DataGrid;
    if (m_family.oddRows.isValid()) m_grid->setRecordColours(m_family.oddRows, m_family.evenRows);
    // Both models live as long as the frame; switching lists only reattaches one, and showLines
    // then searches it again.
    m_documentModel = new components::QueryModel(m_context.tr, withKeys(m_family.documents.columns), this);
    m_lineModel = new components::QueryModel(m_context.tr, withKeys(m_family.lines.columns), this);
    for (components::QueryModel* model : {m_documentModel, m_lineModel})
        connect(model, &components::QueryModel::readFailed, this,
                guard(prompter,
                      [this](const QString& message) { m_context.prompter.message(message.toStdString()); }));
    layOutPage(*this, bar, m_grid);

    // One dialog per list, each with that list's FilterDialogConfig. Either one's searched() runs
    // search(), which reads the dialog of the list visible at that moment.
    m_documentFilter = new DocumentFilterDialog(m_context.tr, prompter, m_family.documents.filter,
                                                m_context.chooseStock, this);
    m_lineFilter =
        new DocumentFilterDialog(m_context.tr, prompter, m_family.lines.filter, m_context.chooseStock, this);
    for (DocumentFilterDialog* dialog : {m_documentFilter, m_lineFilter})
        connect(dialog, &DocumentFilterDialog::searched, this,
                guard(prompter, this, &DocumentListFrame::search));
    connect(&m_grid->view(), &QTableView::doubleClicked, this,
            guard(prompter, this, &DocumentListFrame::openCurrent));

    addPageKeys(*this, prompter,
                {{Qt::Key_F3, [this] { openCurrent(); }},
                 {Qt::Key_F4, [this] { addNew(); }},
                 {Qt::Key_F5, [this] { search(); }},
                 {Qt::Key_F6, [this] { reset(); }},
                 {Qt::Key_F7, [] {}}});

    // The grid view takes focus for the frame, so setFocus() after the editor closes lands on the
    // grid.
    setFocusProxy(&m_grid->view());
    attachModel();
    guarded(prompter, [this] { search(); });
}

DocumentListFrame::~DocumentListFrame() = default;

// Hides every column at or past the view's own count, which are the two key columns: with 5 view
// columns and 7 model columns, columns 5 and 6 are hidden.
void DocumentListFrame::attachModel() {
    m_grid->setModel(&model());
    const int shown = static_cast<int>(view().columns.size());
    for (int c = 0; c < model().columnCount(); ++c)
        m_grid->view().setColumnHidden(c, c >= shown);
    m_grid->setTitle(view().printTitle);
}

// The toggle is checked even when the list does not change, so a call from code keeps the buttons
// in step; an unchanged list is not searched again.
void DocumentListFrame::showLines(bool lines) {
    (lines ? m_linesToggle : m_documentsToggle)->setChecked(true);
    if (lines == m_lines) return;
    m_lines = lines;
    attachModel();
    search();
}

// The query uses the filter "Намери" kept for the visible list, not the dialog's unconfirmed
// fields; the sums are a second read with the same query.
void DocumentListFrame::search() {
    const common::Date from = dateOf(m_from->date()), to = dateOf(m_to->date());
    const DeliveryFilter& filter = filterDialog(m_lines).filter();
    const ListQuery query = view().query(from, to, filter);
    // An empty footer first: sums of an earlier search must not stand under rows they do not add up.
    std::vector<QString> footer(static_cast<std::size_t>(model().columnCount()));
    m_grid->setFooterTexts(footer);
    model().setQuery(query.select, query.params);
    const ListSums sums = readSums(m_context.tr, query);
    // Sums go to the columns in sumColumns order, and at most three are used: with sumColumns {4,
    // 6}, footer[4] gets the first sum, footer[6] the second, and the third is not shown. Each
    // index must be below the model's column count.
    const common::Decimal* values[] = {&sums.first, &sums.second, &sums.third};
    for (std::size_t i = 0; i < view().sumColumns.size() && i < 3; ++i)
        footer[static_cast<std::size_t>(view().sumColumns[i])] =
            QString::fromStdString(values[i]->toString(m_context.settings.roundLv));
    m_grid->setFooterTexts(footer);
    const QString format = QString::fromStdString(m_context.settings.dataFormat);
    m_grid->setSubtitle(
        tr("за периода от %1 до %2").arg(m_from->date().toString(format), m_to->date().toString(format)));
    // The first row becomes current so F3 or a double click has a document at once; an empty
    // result leaves no current row.
    if (model().rowCount() > 0) m_grid->view().setCurrentIndex(model().index(0, 0));
}

// Only the visible list's dialog is cleared; the other list keeps the filter it had.
void DocumentListFrame::reset() {
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_kindOfDate->setCurrentIndex(0);
    filterDialog(m_lines).clear();
    search();
}

// An invalid or stale index gives nothing; otherwise the number is read as 64-bit from column n
// and the kind from column n + 1, n being the visible view's column count.
std::optional<std::pair<std::int64_t, int>> DocumentListFrame::currentDocument() const {
    const QModelIndex current = m_grid->view().currentIndex();
    if (!current.isValid() || current.row() >= model().rowCount()) return std::nullopt;
    const int keys = static_cast<int>(view().columns.size());
    return std::pair(model().value(current.row(), keys).asInt64(),
                     model().value(current.row(), keys + 1).asInt32());
}

// Without an editor this does nothing, not even move focus; a true return means the editor saved,
// so the list is searched again.
void DocumentListFrame::open(std::optional<std::pair<std::int64_t, int>> existing) {
    if (!m_family.edit) return;
    if (m_family.edit(this, existing)) search();
    setFocus();
}

void DocumentListFrame::openCurrent() {
    if (const auto document = currentDocument()) open(document);
}

void DocumentListFrame::addNew() {
    open(std::nullopt);
}

void DocumentListFrame::print() {
    m_grid->printPreview();
}

bool DocumentListFrame::exportList() {
    return m_grid->exportWithDialog(view().exportName);
}

} // namespace velmora::backoffice::documents
