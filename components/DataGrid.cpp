/*
 * Wraps a QTableView in a widget with an optional footer strip of column sums or given texts, and
 * prints or exports what the view shows. The footer widget holds a reference to m_footerTexts,
 * which refreshFooter rewrites in place after setModel, setSumColumns or setFooterTexts. Sums and
 * given texts exclude each other, since each setter clears the other's data. Clicking a column
 * title sorts through the model itself. print, saveAsPdf and exportTo all start from shownTable,
 * which drops hidden columns, and all grids share one date format for printed headers.
 */
#include "components/DataGrid.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

#include "common/Decimal.h"
#include "components/QueryModel.h"

namespace velmora::components {

namespace {

// Colours a row by its record number (row + 1), whatever the style would alternate.
class RecordColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The grid's default colours; setRecordColours replaces them later.
    QColor odd = DataGrid::oddRecordColour(), even = DataGrid::evenRecordColour();

protected:
    // The background is set after the base class has filled the option, so it wins over the
    // style's own alternation. Row 0 is record 1 and takes the odd colour.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int record = index.row() + 1;
        option->backgroundBrush = record % 2 == 0 ? even : odd;
    }
};

// The sum of a column over every row of a model that is not a QueryModel, with as many decimals as the
// most precise value shown.
common::Decimal summed(QAbstractItemModel& model, int column) {
    // Fetches every remaining batch first, so the sum covers rows not yet loaded, not only those
    // on screen. Cells whose text Decimal::parse rejects add nothing.
    while (model.canFetchMore({}))
        model.fetchMore({});
    common::Decimal total;
    for (int r = 0; r < model.rowCount(); ++r)
        if (const auto v =
                common::Decimal::parse(model.data(model.index(r, column)).toString().toStdString()))
            total += *v;
    return total;
}

} // namespace

// A strip under the grid that writes each sum under its column, following column widths and scrolling.
class GridFooter : public QWidget {
public:
    GridFooter(QTableView& view, const std::vector<QString>& texts, QWidget* parent)
        : QWidget(parent), m_view(view), m_texts(texts) {
        // One text line plus 8 pixels of room.
        setFixedHeight(fontMetrics().height() + 8);
        // Repaints on column resizes and horizontal scrolling, so each text stays under its
        // column.
        connect(view.horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
        connect(view.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        const QHeaderView* header = m_view.horizontalHeader();
        // sectionViewportPosition is measured inside the viewport and already follows scrolling,
        // so the vertical header and frame widths are added to line the texts up with the cells.
        const int left = m_view.verticalHeader()->width() + m_view.frameWidth();
        for (std::size_t c = 0; c < m_texts.size(); ++c) {
            if (m_texts[c].isEmpty()) continue;
            const int column = static_cast<int>(c);
            const QRect cell(left + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                             height());
            // Right-aligned, 4 pixels in from each side of the cell.
            p.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, m_texts[c]);
        }
    }

private:
    QTableView& m_view;
    // A reference to the grid's texts, so refreshFooter only needs to call update for the strip to
    // show new ones.
    const std::vector<QString>& m_texts;
};

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), m_view(new QTableView(this)) {
    m_footer = new GridFooter(*m_view, m_footerTexts, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    // Hidden until setSumColumns or setFooterTexts gives it something to show.
    m_footer->hide();

    m_view->setItemDelegate(new RecordColourDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: one text line plus 6 pixels.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    QHeaderView* titles = m_view->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(true);
    // Column -1 means no sort at the start, so rows keep the model's order.
    titles->setSortIndicator(-1, Qt::AscendingOrder);
    titles->setStretchLastSection(true);
    connect(titles, &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        // A column of -1 means the indicator was cleared, and nothing is sorted then. The sorting
        // itself is left to the model.
        if (m_model && column >= 0) m_model->sort(column, order);
    });
}

// The footer is recomputed because sums depend on the model's rows and column count.
void DataGrid::setModel(QAbstractItemModel* model) {
    m_model = model;
    m_view->setModel(model);
    refreshFooter();
}

// Setting sum columns clears the given texts, and setFooterTexts does the reverse. The strip shows
// only while the new list is not empty.
void DataGrid::setSumColumns(std::vector<int> columns) {
    m_givenFooter.clear();
    m_sumColumns = std::move(columns);
    m_footer->setVisible(!m_sumColumns.empty());
    refreshFooter();
}

void DataGrid::setFooterTexts(std::vector<QString> texts) {
    m_sumColumns.clear();
    m_givenFooter = std::move(texts);
    m_footer->setVisible(!m_givenFooter.empty());
    refreshFooter();
}

// Columns out of range, or with no text, give an empty string.
QString DataGrid::footerText(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < m_footerTexts.size()
               ? m_footerTexts[static_cast<std::size_t>(column)]
               : QString();
}

// With no sum columns the given texts are shown as they are. Otherwise there is one text for each
// model column, and all stay empty except the sum columns that lie inside the model.
void DataGrid::refreshFooter() {
    if (m_sumColumns.empty()) {
        m_footerTexts = m_givenFooter;
        m_footer->update();
        return;
    }
    m_footerTexts.assign(m_model ? static_cast<std::size_t>(m_model->columnCount()) : 0, QString());
    if (!m_model) return;
    auto* query = qobject_cast<QueryModel*>(m_model);
    for (int column : m_sumColumns) {
        if (column < 0 || column >= m_model->columnCount()) continue;
        // A QueryModel gives its total through columnTotal; any other model is summed here after
        // all its rows are fetched.
        const common::Decimal total = query ? query->columnTotal(column) : summed(*m_model, column);
        m_footerTexts[static_cast<std::size_t>(column)] = QString::fromStdString(total.toString());
    }
    m_footer->update();
}

namespace {
// One format for every grid in the program: setDateFormat on any grid changes the printed date of
// all of them.
QString& dateFormat() {
    static QString format = "dd.MM.yyyy";
    return format;
}
} // namespace

void DataGrid::setDateFormat(const QString& format) {
    dateFormat() = format;
}

void DataGrid::setRecordColours(const QColor& odd, const QColor& even) {
    // The cast relies on the delegate set in the constructor still being the view's delegate.
    auto* delegate = static_cast<RecordColourDelegate*>(m_view->itemDelegate());
    delegate->odd = odd;
    delegate->even = even;
    // The viewport is repainted so the new colours show at once.
    m_view->viewport()->update();
}

GridTable DataGrid::shownTable() const {
    // Needs a model: m_model is dereferenced without a check.
    GridTable table = gridTable(*m_model);
    // Columns the view hides (keys the page reads) are no part of what the user sees.
    for (int c = static_cast<int>(table.titles.size()) - 1; c >= 0; --c) {
        if (!m_view->isColumnHidden(c)) continue;
        table.titles.removeAt(c);
        for (QStringList& row : table.rows)
            row.removeAt(c);
        for (std::vector<bool>& row : table.numeric)
            row.erase(row.begin() + c);
    }
    return table;
}

QStringList DataGrid::printHeader() const {
    QStringList lines{m_title};
    if (!m_subtitle.isEmpty()) lines << m_subtitle;
    // A third line with today's date in the shared format, only when m_dated is set.
    if (m_dated) lines << QStringLiteral("към %1").arg(QDate::currentDate().toString(dateFormat()));
    return lines;
}

void DataGrid::print(QPrinter& printer) {
    // 2 mm margins on every side.
    printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    QTextDocument document;
    const QStringList header = printHeader();
    // The first header line is the title; the others are joined with spaces into a single line for
    // toHtml.
    document.setHtml(toHtml(shownTable(), header.front(), header.mid(1).join(" ")));
    document.print(&printer);
}

void DataGrid::printPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(m_title);
    // The preview calls print each time it needs its pages drawn.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { print(*p); });
    preview.exec();
}

void DataGrid::saveAsPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    print(printer);
}

void DataGrid::exportTo(const QString& path, ExportFormat format) {
    exportTable(shownTable(), path, format, m_title);
}

bool DataGrid::exportWithDialog(const QString& baseName) {
    // These filters must stay in the order of ExportFormat, because the index of the chosen filter
    // is cast straight to it.
    static const QStringList filters = {"Text files (*.txt)", "Comma separated values (*.csv)",
                                        "HTML file (*.htm)", "Rich Text Format (*.rtf)",
                                        "Microsoft Excel Workbook (*.xlsx)"};
    QString chosenFilter;
    const QString chosen =
        QFileDialog::getSaveFileName(this, tr("Export"), QDir::home().filePath(baseName), filters.join(";;"),
                                     &chosenFilter, QFileDialog::DontConfirmOverwrite);
    // Cancelling the dialog returns false and exports nothing.
    if (chosen.isEmpty()) return false;
    // indexOf gives -1 for a filter not in the list, which is clamped to 0, the first format.
    const auto format = static_cast<ExportFormat>(std::max<qsizetype>(0, filters.indexOf(chosenFilter)));
    exportTo(exportFileName(chosen, format), format);
    return true;
}

} // namespace velmora::components
