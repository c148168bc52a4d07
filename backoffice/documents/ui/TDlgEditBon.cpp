/*
 * Shows one stored bill read by its key: a form of header fields, a grid of its lines, and buttons
 * to annul it, print the grid or pass it to an invoice builder. The BillStore is built with the
 * bonVoid setting, which also decides whether "Запис" and "Анулиране" are visible. The constructor
 * reads the bill once, and annul and makeInvoice do nothing while no bill was read. "Фактура" is
 * enabled only when an InvoiceFromBill callback was passed; that callback receives the dialog, the
 * key and the bill's lines.
 */
#include "backoffice/documents/ui/TDlgEditBon.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTime>
#include <QVBoxLayout>

#include "backoffice/base/ui/DialogParts.h"
#include "backoffice/base/ui/Guard.h"
#include "components/DataGrid.h"

namespace velmora::backoffice::documents {

namespace {

QLabel* field(const char* name) {
    auto* l = new QLabel;
    l->setObjectName(name);
    return l;
}

QString text(const Decimal& d, int decimals) {
    return QString::fromStdString(d.toString(decimals));
}

QStandardItem* cell(const QString& text, bool number) {
    auto* item = new QStandardItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TDlgEditBon::TDlgEditBon(const ModuleContext& context, const BillKey& key, InvoiceFromBill invoice,
                         QWidget* parent)
    : QDialog(parent), m_context(context), m_key(key), m_invoice(std::move(invoice)),
      m_store(context.tr, context.userId, context.settings.bonVoid) {
    setWindowTitle(tr("Бон"));
    dragAnywhere(this);
    Prompter& prompter = m_context.prompter;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_bon = field("bon");
    m_date = field("date");
    m_time = field("time");
    m_ecrNum = field("ecrNum");
    m_entered = field("entered");
    m_total = field("total");
    form->addRow(tr("Бон №"), m_bon);
    form->addRow(tr("Дата"), m_date);
    form->addRow(tr("Час"), m_time);
    form->addRow(tr("Каса"), m_ecrNum);
    form->addRow(tr("Въведено"), m_entered);
    form->addRow(tr("Сума"), m_total);
    layout->addLayout(form);

    m_lines = new QStandardItemModel(0, 5, this);
    m_lines->setHorizontalHeaderLabels({tr("Код"), tr("Стока"), tr("Кол."), tr("Ед. цена"), tr("Общо")});
    m_grid = new components::DataGrid;
    m_grid->setModel(m_lines);
    layout->addWidget(m_grid);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    m_save = button("save", tr("Запис")); // kept beside "Анулиране" as the desks know it; it writes nothing
    m_annul = button("annul", tr("Анулиране"));
    m_print = button("print", tr("Печат"));
    m_invoiceButton = button("invoice", tr("Фактура"));
    auto* cancel = button("cancel", tr("Отказ"));
    layout->addLayout(buttons);
    m_save->setVisible(m_context.settings.bonVoid);
    m_annul->setVisible(m_context.settings.bonVoid);
    // The invoice button works only when a non-empty callback was given.
    m_invoiceButton->setEnabled(static_cast<bool>(m_invoice));
    connect(m_annul, &QPushButton::clicked, this, guard(prompter, this, &TDlgEditBon::annul));
    connect(m_print, &QPushButton::clicked, this, guard(prompter, this, &TDlgEditBon::print));
    connect(m_invoiceButton, &QPushButton::clicked, this, guard(prompter, this, &TDlgEditBon::makeInvoice));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A bill that cannot be read still opens the viewer, empty; the message says why.
    guarded(prompter, [this] { read(); });
}

// When the store returns no bill, every label stays blank and the grid stays empty. The date is
// always shown as dd/MM/yyyy, quantities use the quantity rounding and money uses the money
// rounding.
void TDlgEditBon::read() {
    m_bill = m_store.read(m_key);
    if (!m_bill) return;
    const BillHeader& h = m_bill->header;
    const QDate date(h.date.year, h.date.month, h.date.day);
    m_bon->setText(QString::number(h.bon));
    m_date->setText(date.toString("dd/MM/yyyy"));
    // The time label stays empty when the bill has no time.
    if (h.time) m_time->setText(QTime(h.time->hour, h.time->minute, h.time->second).toString("HH:mm:ss"));
    m_ecrNum->setText(QString::number(h.ecrNum));
    m_entered->setText(text(h.entered, 2));
    m_total->setText(text(h.total, 2));
    const int q = m_context.settings.roundQuan, lv = m_context.settings.roundLv;
    // Lines are appended without clearing first, which works because read runs only once, from the
    // constructor, on an empty model.
    for (const BillLine& l : m_bill->lines)
        m_lines->appendRow({cell(QString::fromStdString(l.plu), false),
                            cell(QString::fromStdString(l.name), false), cell(text(l.quan, q), true),
                            cell(text(l.price, lv), true), cell(text(l.total, lv), true)});
    m_grid->setTitle(tr("БОН № %1").arg(h.bon));
    m_grid->setSubtitle(tr("от %1").arg(m_date->text()));
}

void TDlgEditBon::annul() {
    if (!m_bill) return;
    m_store.annul(m_bill->header);
    // The button is disabled only after annul returns, so a second click cannot annul again, while
    // a throwing annul leaves the button enabled.
    m_annul->setEnabled(false);
}

void TDlgEditBon::print() {
    m_grid->printPreview();
}

void TDlgEditBon::makeInvoice() {
    if (!m_bill || !m_invoice) return;
    // requireFree runs before the callback, so if it throws, the invoice callback is never
    // reached.
    m_store.requireFree(m_key);
    m_invoice(this, m_key, m_bill->lines);
}

} // namespace velmora::backoffice::documents
