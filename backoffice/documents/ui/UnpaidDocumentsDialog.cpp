/*
 * Shows a fixed list of unpaid documents in a read-only table where one whole row at a time can be
 * selected, and gives back the row the user picks. The dialog keeps its own vector of the
 * documents and chosen() maps the table's current row to it by index, so table row r must stay
 * document r; no sorting is turned on here.
 */
#include "backoffice/documents/ui/UnpaidDocumentsDialog.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora::backoffice::documents {

UnpaidDocumentsDialog::UnpaidDocumentsDialog(PaymentSide side, std::vector<UnpaidDocument> documents,
                                             QWidget* parent)
    : QDialog(parent), m_documents(std::move(documents)) {
    setWindowTitle(side == PaymentSide::Vendor ? tr("Избор доставки") : tr("Избор продажби"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(static_cast<int>(m_documents.size()), 6);
    m_table->setObjectName("unpaid");
    m_table->setHorizontalHeaderLabels(
        {tr("Номер"), tr("Тип"), tr("Дата"), tr("Контрагент"), tr("Сума"), tr("Платено")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < static_cast<int>(m_documents.size()); ++r) {
        const UnpaidDocument& d = m_documents[static_cast<std::size_t>(r)];
        // A document with an empty number shows its count instead, e.g. number "" and count 42
        // give "42"; both sums are written with two decimals.
        const QString texts[] = {
            QString::fromStdString(d.number.empty() ? std::to_string(d.count) : d.number),
            QString::fromStdString(d.kindName),
            QDate(d.date.year, d.date.month, d.date.day).toString("dd.MM.yyyy"),
            QString::fromStdString(d.contractorName),
            QString::fromStdString(d.total.toString(2)),
            QString::fromStdString(d.paySuma.toString(2))};
        for (int c = 0; c < 6; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(texts[c]));
    }
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Preselects the first row so the default "Избор" picks it at once; with no documents no row
    // is current and chosen() returns nullopt.
    if (!m_documents.empty()) m_table->setCurrentCell(0, 0);
    layout->addWidget(m_table);
    auto* buttons = new QHBoxLayout;
    auto* choose = new QPushButton(tr("Избор"));
    choose->setObjectName("choose");
    choose->setDefault(true);
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, [this] {
        // Accepts only when chosen() finds a row; otherwise the dialog stays open.
        if (chosen()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The clicks of a double click make that cell's row current, so chosen() afterwards returns
    // the row that was double-clicked.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

std::optional<UnpaidDocument> UnpaidDocumentsDialog::chosen() const {
    const int row = m_table->currentRow();
    // currentRow() is -1 when no row is current; that and any row beyond the vector give nullopt.
    if (row < 0 || row >= static_cast<int>(m_documents.size())) return std::nullopt;
    return m_documents[static_cast<std::size_t>(row)];
}

} // namespace velmora::backoffice::documents
