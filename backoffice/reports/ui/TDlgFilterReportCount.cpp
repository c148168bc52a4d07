/*
 * Builds the sales-count filter dialog from choice lists read through the transaction, two text
 * fields and two check boxes. The dialog is modeless. "Търси" copies the controls into m_kept
 * through read() and hides the dialog, so filter() keeps the last searched values even while the
 * controls are edited again. "Отказ" hides the dialog without touching m_kept.
 */
#include "backoffice/reports/ui/TDlgFilterReportCount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/base/core/ChoiceLists.h"
#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice::reports {

namespace {

// A combo box filled from one of the choice lists, with the same true flag passed to fillCombo as
// for every list of the dialog.
QComboBox* list(const char* name, db::Transaction& tr, ChoiceList rows) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    fillCombo(*box, choiceRows(tr, rows), true);
    return box;
}

QLineEdit* textEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QCheckBox* checkBox(const char* name, const QString& caption) {
    auto* b = new QCheckBox(caption);
    b->setObjectName(name);
    return b;
}

} // namespace

TDlgFilterReportCount::TDlgFilterReportCount(db::Transaction& transaction, Prompter& prompter,
                                             QWidget* parent)
    : QDialog(parent), m_tr(transaction) {
    setWindowTitle(tr("Филтър брой продажби"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_group = list("group", m_tr, ChoiceList::Groups);
    form->addRow(tr("Група"), m_group);
    m_subgroup = new QComboBox;
    m_subgroup->setObjectName("subgroup");
    // Starts with an empty row set until a group is chosen.
    fillCombo(*m_subgroup, {}, true);
    form->addRow(tr("Подгрупа"), m_subgroup);
    // Refills the subgroups from the id now selected in the group list each time the group
    // changes, so the subgroup chosen before is lost.
    connect(m_group, &QComboBox::currentIndexChanged, this, guard(prompter, [this] {
                fillCombo(*m_subgroup, choiceRows(m_tr, ChoiceList::Subgroups, selectedId(*m_group)), true);
            }));
    m_trademark = list("trademark", m_tr, ChoiceList::Trademarks);
    form->addRow(tr("Търговска марка"), m_trademark);
    m_description = list("description", m_tr, ChoiceList::Descriptions);
    form->addRow(tr("Описание"), m_description);
    m_measure = list("measure", m_tr, ChoiceList::Measures);
    form->addRow(tr("Мярка"), m_measure);
    m_plu = textEdit("plu");
    form->addRow(tr("Код"), m_plu);
    m_name = textEdit("name");
    form->addRow(tr("Стока"), m_name);
    m_handSales = checkBox("handSales", tr("Ръчни продажби"));
    layout->addWidget(m_handSales);
    m_withoutZero = checkBox("withoutZero", tr("Без нулеви стойности"));
    layout->addWidget(m_withoutZero);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* search = new QPushButton(tr("Търси"));
    search->setObjectName("search");
    search->setDefault(true);
    connect(search, &QPushButton::clicked, this, guard(prompter, this, &TDlgFilterReportCount::search));
    buttons->addWidget(search);
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    // Hides rather than rejects. The page keeps the dialog object and reuses it, with its fields
    // and m_kept intact.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Takes the current state of every control: the ids through selectedId, and the two texts
// converted to std::string.
SalesCountFilter TDlgFilterReportCount::read() const {
    return {.trademark = selectedId(*m_trademark),
            .description = selectedId(*m_description),
            .group = selectedId(*m_group),
            .subgroup = selectedId(*m_subgroup),
            .measure = selectedId(*m_measure),
            .plu = m_plu->text().toStdString(),
            .name = m_name->text().toStdString(),
            .handSales = m_handSales->isChecked(),
            .withoutZero = m_withoutZero->isChecked()};
}

void TDlgFilterReportCount::search() {
    // Stored before hiding, so filter() reflects this search even if the controls change
    // afterwards.
    m_kept = read();
    hide();
}

} // namespace velmora::backoffice::reports
