/*
 * Collects the stock list's extra filters: trademark, description, measure and four optional
 * dates. search copies the widget state into m_kept, hides the dialog and emits searched. The list
 * page reads filter() on its next refresh. Changes made without pressing "Търси" are never kept,
 * and clear resets both the widgets and the kept filter without emitting anything.
 */
#include "backoffice/stock/ui/TDlgFilterStoki.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/stock/ui/StockViews.h"

namespace velmora::backoffice {

namespace {

// An unticked box gives nullopt, so that end of the range is left open. A ticked box gives the
// edit's date as a common::Date.
std::optional<common::Date> dateOf(QCheckBox* set, QDateEdit* edit) {
    if (!set->isChecked()) return std::nullopt;
    const QDate d = edit->date();
    return common::Date{d.year(), d.month(), d.day()};
}

} // namespace

TDlgFilterStoki::TDlgFilterStoki(db::Transaction& trans, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Търсене  стоки"));
    // Modeless, so the goods list stays usable while the filters are open.
    setModal(false);
    auto* form = new QFormLayout(this);
    const auto list = [&](const char* name, const QString& caption, ChoiceList choices) {
        auto* combo = new QComboBox;
        combo->setObjectName(name);
        fillCombo(*combo, choiceRows(trans, choices), true);
        form->addRow(caption, combo);
        return combo;
    };
    m_trademark = list("trademark", tr("Търговска марка"), ChoiceList::Trademarks);
    m_description = list("description", tr("Описание"), ChoiceList::Descriptions);
    m_measure = list("measure", tr("Мярка"), ChoiceList::Measures);
    m_deliveredFrom = addDate(form, tr("Доставка От"));
    m_deliveredTo = addDate(form, tr("Доставка До"));
    m_soldFrom = addDate(form, tr("Продажба От"));
    m_soldTo = addDate(form, tr("Продажба До"));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Търси"), QDialogButtonBox::AcceptRole)->setObjectName("search");
    buttons->addButton(tr("Отказ"), QDialogButtonBox::RejectRole)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &TDlgFilterStoki::search);
    // "Отказ" only hides the dialog. The widgets and m_kept stay as they were for the next time it
    // is shown.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    form->addRow(buttons);
}

TDlgFilterStoki::DateField TDlgFilterStoki::addDate(QFormLayout* form, const QString& caption) {
    auto* row = new QHBoxLayout;
    // The date starts at today, but its box starts unticked, so it counts only once ticked.
    DateField field{new QCheckBox, new QDateEdit(QDate::currentDate())};
    field.date->setDisplayFormat("dd.MM.yyyy");
    field.date->setCalendarPopup(true);
    row->addWidget(field.set);
    row->addWidget(field.date, 1);
    form->addRow(caption, row);
    return field;
}

void TDlgFilterStoki::search() {
    m_kept.trademark = selectedId(*m_trademark);
    m_kept.description = selectedId(*m_description);
    m_kept.measure = selectedId(*m_measure);
    m_kept.deliveredFrom = dateOf(m_deliveredFrom.set, m_deliveredFrom.date);
    m_kept.deliveredTo = dateOf(m_deliveredTo.set, m_deliveredTo.date);
    m_kept.soldFrom = dateOf(m_soldFrom.set, m_soldFrom.date);
    m_kept.soldTo = dateOf(m_soldTo.set, m_soldTo.date);
    // The dialog hides before searched is emitted, so the list is read again with the dialog
    // closed.
    hide();
    emit searched();
}

void TDlgFilterStoki::clear() {
    for (QComboBox* list : {m_trademark, m_description, m_measure})
        list->setCurrentIndex(0);
    for (const DateField* field : {&m_deliveredFrom, &m_deliveredTo, &m_soldFrom, &m_soldTo})
        field->set->setChecked(false);
    // Emits nothing, so the caller must read its list again itself, as TPageStoki::clearFilters
    // does.
    m_kept = {};
}

} // namespace velmora::backoffice
