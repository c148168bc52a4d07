/*
 * Shows one cash voucher, income or expense, in a form and writes a new one. Edit either fills the
 * fields from a saved voucher and disables "Запис", or leaves them blank for a new one, and then
 * runs the dialog. btnSaveClick is connected through guard. It parses the sum, builds a CashOrder
 * with the current time and the signed-in user, saves it in its own unit of work and accepts. The
 * event filter makes Enter step through the fields in fill order, ending at "Запис".
 */
#include "backoffice/documents/ui/TDlgOrder.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice::documents {

TDlgOrder::TDlgOrder(const ModuleContext& context, QWidget* parent) : QDialog(parent), m_context(context) {
    setWindowTitle(tr("ОРДЕР"));
    m_date = new QDateEdit(QDate::currentDate());
    m_date->setDisplayFormat(QString::fromStdString(m_context.settings.dataFormat));
    // The date is only shown: a new voucher takes today, a viewed one keeps its own date.
    m_date->setEnabled(false);
    m_currency = new QComboBox;
    m_currency->addItem("BGL");
    m_type = new QComboBox;
    m_type->setObjectName("type");
    m_type->addItems({tr("ПРИХОДЕН"), tr("РАЗХОДЕН")});
    const auto edit = [](const char* name, int length) {
        auto* e = new QLineEdit;
        e->setObjectName(name);
        e->setMaxLength(length);
        return e;
    };
    m_sum = edit("sum", 16);
    m_contractor = edit("contractor", 30);
    m_civil = edit("civilNumber", 10);
    m_card = edit("idCard", 12);
    m_reason = edit("reason", 30);
    auto* form = new QFormLayout;
    form->addRow(tr("Дата"), m_date);
    form->addRow(tr("Валута"), m_currency);
    form->addRow(tr("Тип"), m_type);
    form->addRow(tr("Сума"), m_sum);
    form->addRow(tr("Контрагент"), m_contractor);
    form->addRow(tr("ЕГН"), m_civil);
    form->addRow(tr("ЛК №"), m_card);
    form->addRow(tr("Причина"), m_reason);
    m_save = new QPushButton(tr("Запис"));
    m_save->setObjectName("save");
    m_cancel = new QPushButton(tr("Отказ"));
    m_cancel->setObjectName("cancel");
    // No button is auto-default, so Enter in a field is left to the event filter and does not
    // press a button.
    for (QPushButton* b : {m_save, m_cancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The filter goes on exactly the fields of the Enter order in eventFilter; the disabled date
    // edit is not among them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_currency, m_type, m_sum, m_contractor, m_civil, m_card, m_reason})
        w->installEventFilter(this);
    connect(m_save, &QPushButton::clicked, this, guard(m_context.prompter, this, &TDlgOrder::btnSaveClick));
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    m_type->setFocus();
}

bool TDlgOrder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The fields in the order they are filled, and "Запис" after the reason.
            const QWidget* order[] = {m_currency, m_type, m_sum, m_contractor, m_civil, m_card, m_reason};
            for (std::size_t i = 0; i < std::size(order); ++i)
                if (order[i] == watched) {
                    // After the reason, the last field, focus goes to "Запис". Landing on the type
                    // combo opens its list, so the type can be picked by keys at once.
                    QWidget* next = i + 1 < std::size(order) ? const_cast<QWidget*>(order[i + 1]) : m_save;
                    next->setFocus();
                    if (next == m_type) m_type->showPopup();
                    // Returning true swallows Enter, so neither the field nor the dialog also
                    // handles it.
                    return true;
                }
        }
    }
    return QDialog::eventFilter(watched, event);
}

int TDlgOrder::Edit(const std::optional<CashOrder>& existing) {
    if (existing) {
        m_date->setDate(QDate(existing->date.year, existing->date.month, existing->date.day));
        // Type 1 shows as "РАЗХОДЕН" and any other value as "ПРИХОДЕН", matching the combo index
        // that btnSaveClick stores.
        m_type->setCurrentIndex(existing->type == 1 ? 1 : 0);
        m_sum->setText(QString::fromStdString(existing->suma.toString(m_context.settings.roundLv)));
        m_contractor->setText(QString::fromStdString(existing->contractor));
        m_civil->setText(QString::fromStdString(existing->civilNumber));
        m_card->setText(QString::fromStdString(existing->idCard));
        m_reason->setText(QString::fromStdString(existing->reason));
        // With "Запис" disabled the voucher is only viewed; btnSaveClick checks this as well, so
        // calling it directly writes nothing.
        m_save->setEnabled(false);
    }
    return exec();
}

void TDlgOrder::btnSaveClick() {
    if (!m_save->isEnabled()) return;
    QString text = m_sum->text().trimmed();
    // A comma is taken as the decimal point, so "12,50" parses as 12.50. An empty field is a zero
    // sum, and text that does not parse keeps the dialog open on the sum.
    text.replace(',', '.');
    const auto sum = text.isEmpty() ? std::optional(common::Decimal()) : common::Decimal::parse(text.toStdString());
    if (!sum) {
        m_context.prompter.message(tr("Невалидна сума.").toStdString());
        m_sum->setFocus();
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    CashOrder order;
    // The combo index is the stored type: 0 for "ПРИХОДЕН", 1 for "РАЗХОДЕН".
    order.type = m_type->currentIndex();
    order.date = {m_date->date().year(), m_date->date().month(), m_date->date().day()};
    // The time is the moment of saving, not of opening the dialog.
    order.time = {now.time().hour(), now.time().minute(), now.time().second(), 0};
    order.contractor = m_contractor->text().trimmed().toStdString();
    order.reason = m_reason->text().trimmed().toStdString();
    order.civilNumber = m_civil->text().trimmed().toStdString();
    order.idCard = m_card->text().trimmed().toStdString();
    order.suma = *sum;
    order.user = m_context.userId;
    // When saveCashOrder throws, the guard on the button catches it before accept, so the dialog
    // stays open and savedNumber keeps its earlier value.
    UnitOfWork work(m_context.tr);
    m_saved = saveCashOrder(work, order);
    accept();
}

} // namespace velmora::backoffice::documents
