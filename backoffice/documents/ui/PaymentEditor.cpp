/*
 * Edits one vendor or client payment. The constructor opens an existing payment through the
 * payment book or starts a new one, then builds the form and fills it. show() rewrites every
 * widget from the payment and runs after each change, so the form follows the payment object.
 * Amounts typed in the last column go to setForPay, Insert or Space adds an unpaid document
 * through a chooser dialog, and Delete removes the current row. save copies the name and note into
 * the header before the book saves it.
 */
#include "backoffice/documents/ui/PaymentEditor.h"

#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include "backoffice/base/ui/DialogParts.h"
#include "backoffice/base/ui/Guard.h"
#include "backoffice/documents/core/SaleCalculations.h"
#include "backoffice/documents/ui/UnpaidDocumentsDialog.h"
#include "backoffice/printing/core/TextReport.h"
#include "db/Statement.h"

namespace velmora::backoffice::documents {

namespace {

// The sixth and last column, "Плащане": the only cell a user may edit, and only while the payment
// is editable.
constexpr int ForPayColumn = 5;

QString dateText(const common::Date& d, const std::string& format) {
    return QDate(d.year, d.month, d.day).toString(QString::fromStdString(format));
}

std::string contractorName(db::Transaction& tr, int id) {
    const auto row = db::query01(tr, "select first 1 FLD_NAME from TBL_CONTR where FLD_ID = ?", id);
    return row ? row->get<std::string>("FLD_NAME") : std::string();
}

} // namespace

PaymentEditor::PaymentEditor(const ModuleContext& context, PaymentSide side, int contractor,
                             std::optional<int> id, QWidget* parent)
    : QDialog(parent), m_context(context), m_book(context.tr, context.userId) {
    setWindowTitle(side == PaymentSide::Vendor ? tr("Плащане - доставчик") : tr("Плащане - клиент"));
    dragAnywhere(this);
    // Offers the unpaid documents in a modal dialog and returns the chosen one, or nothing when
    // the dialog is cancelled.
    m_chooser = [](QWidget* parent, PaymentSide s, std::vector<UnpaidDocument> documents) {
        UnpaidDocumentsDialog dialog(s, std::move(documents), parent);
        return dialog.exec() == QDialog::Accepted ? dialog.chosen() : std::nullopt;
    };
    // If the book cannot open the id, this also falls through to a new payment for this side and
    // contractor, stamped with the current time.
    if (id) m_payment = m_book.open(*id, side);
    if (!m_payment) m_payment.emplace(side, contractor, common::Timestamp::now());

    Prompter& prompter = m_context.prompter;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number = new QLabel;
    m_number->setObjectName("number");
    form->addRow(tr("Номер"), m_number);
    m_date = new QLabel;
    m_date->setObjectName("date");
    form->addRow(tr("Дата"), m_date);
    m_contractor = new QPushButton;
    m_contractor->setObjectName("contractor");
    m_contractor->setEnabled(false); // the contractor is chosen before the payment opens
    form->addRow(side == PaymentSide::Vendor ? tr("Доставчик") : tr("Клиент"), m_contractor);
    m_name = new QLineEdit;
    m_name->setObjectName("name");
    m_name->setMaxLength(60);
    form->addRow(tr("Получател"), m_name);
    m_note = new QLineEdit;
    m_note->setObjectName("note");
    m_note->setMaxLength(256);
    form->addRow(tr("Бележки"), m_note);
    layout->addLayout(form);

    m_rows = new QTableWidget(0, 6);
    m_rows->setObjectName("rows");
    m_rows->setHorizontalHeaderLabels(
        {tr("Тип"), tr("Номер"), tr("Дата"), tr("Сума"), tr("Платено"), tr("Плащане")});
    m_rows->horizontalHeader()->setStretchLastSection(true);
    m_rows->installEventFilter(this);
    layout->addWidget(m_rows);
    // cellChanged also fires while show() refills the items; typed ignores those calls through
    // m_showing.
    connect(m_rows, &QTableWidget::cellChanged, this, guard(prompter, this, &PaymentEditor::typed));

    auto* paidRow = new QHBoxLayout;
    paidRow->addStretch();
    paidRow->addWidget(new QLabel(tr("Платено")));
    m_paid = new QLabel;
    m_paid->setObjectName("paid");
    paidRow->addWidget(m_paid);
    layout->addLayout(paidRow);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    m_save = button("save", tr("Запис"));
    m_annul = button("annul", tr("Анулиране"));
    m_print = button("print", tr("Печат"));
    auto* cancel = button("cancel", tr("Отказ"));
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, guard(prompter, this, &PaymentEditor::save));
    connect(m_annul, &QPushButton::clicked, this, guard(prompter, this, &PaymentEditor::annul));
    connect(m_print, &QPushButton::clicked, this, guard(prompter, this, &PaymentEditor::print));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Read once; print takes the contractor's name from this button's text.
    m_contractor->setText(
        QString::fromStdString(contractorName(m_context.tr, m_payment->header().contractor)));
    show();
}

void PaymentEditor::show() {
    // Set while the table is refilled, so the cellChanged signals from setItem are not taken as
    // typing.
    m_showing = true;
    const PaymentHeader& h = m_payment->header();
    const int lv = m_context.settings.roundLv;
    m_number->setText(m_payment->exists() ? QString::number(h.id) : QString());
    m_date->setText(dateText(h.date, m_context.settings.dataFormat) + " " +
                    QTime(h.time.hour, h.time.minute, h.time.second).toString("HH:mm:ss"));
    m_name->setText(QString::fromStdString(h.name));
    m_note->setText(QString::fromStdString(h.note));
    const auto& rows = m_payment->rows();
    // Every item is replaced, so a half-typed or rejected amount is overwritten with the payment's
    // value.
    m_rows->setRowCount(static_cast<int>(rows.size()));
    const bool editable = m_payment->editable();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const PaymentRow& p = rows[static_cast<std::size_t>(r)];
        const QString texts[] = {
            QString::fromStdString(p.kindName),
            QString::fromStdString(p.docNum.empty() ? std::to_string(p.docCount) : p.docNum),
            dateText(p.docDate, m_context.settings.dataFormat),
            QString::fromStdString(p.docSuma.toString(lv)),
            QString::fromStdString(p.paySuma.toString(lv)),
            QString::fromStdString(p.forPay.toString(lv))};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c != ForPayColumn || !editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_rows->setItem(r, c, item);
        }
    }
    m_paid->setText(QString::fromStdString(m_payment->paid().toString(lv)));
    m_name->setReadOnly(!editable);
    m_note->setReadOnly(!editable);
    m_save->setEnabled(editable);
    // Annulling is offered only for a posted payment, and printing for any payment that is not
    // annulled; saving is enabled only while the payment is editable.
    m_annul->setEnabled(m_payment->state() == DocState::Posted);
    m_print->setEnabled(m_payment->state() != DocState::Annulled);
    m_showing = false;
}

// A good amount goes into the payment, and show() redraws the row and the paid total. A bad one
// changes nothing, but show() still runs first, so the cell returns to the stored amount before
// SaveRefused is thrown.
void PaymentEditor::typed(int row, int column) {
    if (m_showing || column != ForPayColumn) return;
    const std::string text = m_rows->item(row, column)->text().toStdString();
    const std::optional<Decimal> amount = typedAmount(text);
    if (amount) m_payment->setForPay(static_cast<std::size_t>(row), *amount);
    show();
    if (!amount) throw SaveRefused("\"" + text + "\" не е сума.");
}

// Only while editable. The chooser gets the unpaid documents of this side and contractor, and the
// form is redrawn only when addRow takes the chosen one.
void PaymentEditor::chooseDocument() {
    if (!m_payment->editable()) return;
    const PaymentHeader& h = m_payment->header();
    const auto chosen = m_chooser(this, h.side, m_book.unpaid(h.side, h.contractor));
    if (chosen && m_payment->addRow(*chosen)) show();
}

// Needs a current row, an editable payment and a yes to the question.
void PaymentEditor::deleteRow() {
    const int row = m_rows->currentRow();
    if (!m_payment->editable() || row < 0) return;
    if (!m_context.prompter.ask("Да се изтрие ли записа?", "Потвърждение")) return;
    m_payment->removeRow(static_cast<std::size_t>(row));
    show();
}

// Name and note are not copied as they are typed, so they enter the header here. If the book's
// save throws, accept() is not reached and the dialog stays open.
void PaymentEditor::save() {
    m_payment->header().name = m_name->text().toStdString();
    m_payment->header().note = m_note->text().toStdString();
    m_book.save(*m_payment);
    accept();
}

// The dialog stays open; show() switches the buttons and fields to the new state.
void PaymentEditor::annul() {
    m_book.annul(*m_payment);
    show();
}

// Fills the payment report: the firm's fields only when a firm is set, and the paid total. A
// vendor gets number and date through numData, a client the date alone. Each row becomes a report
// line with its kind, document number or count, date, document sum and the amount paid now.
void PaymentEditor::print() {
    const OrvaneSettings& s = m_context.settings;
    const PaymentHeader& h = m_payment->header();
    const std::string date = dateText(h.date, s.dataFormat).toStdString();
    const bool vendor = h.side == PaymentSide::Vendor;
    const std::string contractor = m_contractor->text().toStdString();
    printing::ReportValues values;
    printing::CommonValues common;
    if (m_context.firm) {
        common.firmName = m_context.firm->name;
        common.firmAddr = m_context.firm->address;
        common.firmMol = m_context.firm->mol;
        common.firmVat = m_context.firm->vatNum;
        common.firmBulstat = m_context.firm->bulstat;
    }
    common.total = m_payment->paid().toString(s.roundLv);
    common.numData = vendor ? printing::numData(h.id, date) : "ДАТА: " + date + " ";
    values.setCommon(common);
    values.set("CLIENT_NAME", (vendor ? "Доставчик : " : "Клиент : ") + contractor + " ");
    // With no current row (-1), the first row's kind fills the top-level VTYPE; with no rows it
    // stays unset.
    const int current = std::max(0, m_rows->currentRow());
    for (std::size_t i = 0; i < m_payment->rows().size(); ++i) {
        const PaymentRow& r = m_payment->rows()[i];
        if (static_cast<int>(i) == current) values.set("VTYPE", r.kindName);
        const std::size_t line = values.addLine();
        values.setLine(line, "VTYPE", r.kindName);
        values.setLine(line, "FLD_DOC_COUNT", r.docNum.empty() ? std::to_string(r.docCount) : r.docNum);
        values.setLine(line, "FLD_DOC_DATA", dateText(r.docDate, s.dataFormat).toStdString());
        values.setLine(line, "FLD_DOC_SUMA", r.docSuma.toString(s.roundLv));
        values.setLine(line, "FLD_PAYSUMA", r.forPay.toString(s.roundLv));
    }
    // Without a firm the folder passed is empty; a returned failure text is shown as a message.
    const std::string folder = m_context.firm ? m_context.firm->reportPath : std::string();
    if (const auto failed =
            printing::printDocument(folder, "payment.prt", values,
                                    printing::TextPrinter{s.printer, s.needCyr}, windowTitle().toStdString()))
        m_context.prompter.message(*failed);
}

// Insert and Space choose a document and Delete removes a row; these keys are consumed, and every
// other event goes on to QDialog.
bool PaymentEditor::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed into the amount being edited go to its editor, not here.
    if (watched == m_rows && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Insert || key == Qt::Key_Space) {
            guarded(m_context.prompter, [this] { chooseDocument(); });
            return true;
        }
        if (key == Qt::Key_Delete) {
            guarded(m_context.prompter, [this] { deleteRow(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora::backoffice::documents
