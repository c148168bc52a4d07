/*
 * Builds the bill filter dialog in two layouts, adding the stock fields only when `lines` is set,
 * and reads its fields into a BillFilter. find copies the fields into m_kept before hiding and
 * emitting searched. filter() therefore returns what was last searched, not what is being typed.
 * clear empties the fields and m_kept. Button and group handlers run through guard with the
 * prompter, and the stock chooser fills the code and name from stockLabel.
 */
#include "backoffice/documents/ui/BillFilterDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "backoffice/base/core/ChoiceLists.h"
#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice::documents {

namespace {

// At most 9 digits are accepted, so any typed value fits in an int. The validator is parented to
// the edit.
QLineEdit* numberEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), e));
    return e;
}

// Empty or non-numeric text gives none. read turns none into 0 for every field except the bill
// number, which stays optional.
std::optional<int> typed(const QLineEdit* e) {
    bool ok = false;
    const int value = e->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

BillFilterDialog::BillFilterDialog(db::Transaction& transaction, Prompter& prompter, bool lines,
                                   std::function<std::optional<int>()> chooseStock, QWidget* parent)
    : QDialog(parent), m_tr(transaction), m_lines(lines), m_chooseStock(std::move(chooseStock)) {
    setWindowTitle(lines ? tr("Търсене бон по стоки") : tr("Търсене бон"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_ecrNum = numberEdit("ecrNum");
    form->addRow(tr("Каса"), m_ecrNum);
    m_bon = numberEdit("bon");
    form->addRow(lines ? tr("No бон") : tr("Номер бон"), m_bon);
    m_user = new QComboBox;
    m_user->setObjectName("user");
    fillCombo(*m_user, choiceRows(m_tr, ChoiceList::Users, 1), true);
    form->addRow(tr("Опер."), m_user);
    m_clear = numberEdit("clear");
    form->addRow(tr("Нулиране"), m_clear);
    m_fiscal = new QComboBox;
    m_fiscal->setObjectName("fiscal");
    // The first entry is labelled differently in the two dialogs, but read maps indexes 0, 1 and 2
    // the same way in both.
    m_fiscal->addItems({lines ? tr("Всички") : tr("В брой"), tr("Без бон"), tr("С бон")});
    form->addRow(tr("Бон"), m_fiscal);
    if (lines) {
        m_group = new QComboBox;
        m_group->setObjectName("group");
        fillCombo(*m_group, choiceRows(m_tr, ChoiceList::Groups), true);
        form->addRow(tr("Група"), m_group);
        m_subgroup = new QComboBox;
        m_subgroup->setObjectName("subgroup");
        form->addRow(tr("Подгрупа"), m_subgroup);
        // Each change of group refills the subgroup box through selectGroupAndSubgroup for the
        // newly selected group id.
        connect(m_group, &QComboBox::currentIndexChanged, this, guard(prompter, [this] {
                    selectGroupAndSubgroup(m_tr, *m_group, *m_subgroup, selectedId(*m_group), -1);
                }));
        m_plu = new QLineEdit;
        m_plu->setObjectName("plu");
        auto* choose = new QPushButton("...");
        choose->setObjectName("chooseStock");
        connect(choose, &QPushButton::clicked, this, guard(prompter, this, &BillFilterDialog::chooseStock));
        auto* code = new QHBoxLayout;
        code->addWidget(m_plu);
        code->addWidget(choose);
        form->addRow(tr("Код"), code);
        m_stockName = new QLineEdit;
        m_stockName->setObjectName("stockName");
        form->addRow(tr("Стока"), m_stockName);
        // Shown as the register's people know it; the lines keep no mark of a voided item to filter by.
        m_voided = new QComboBox;
        m_voided->setObjectName("voided");
        m_voided->addItems({tr("Всички"), tr("С войдирани стоки"), tr("Без войдирани стоки")});
        form->addRow(tr("Войдирани стоки"), m_voided);
    }
    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(tr("Намери"));
    find->setObjectName("find");
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, guard(prompter, this, &BillFilterDialog::find));
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    // Cancel only hides the dialog: its fields stay for the next opening and m_kept is unchanged.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    buttons->addStretch();
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

BillFilter BillFilterDialog::read() const {
    BillFilter f;
    f.ecrNum = typed(m_ecrNum).value_or(0);
    f.bon = typed(m_bon);
    f.user = selectedId(*m_user);
    f.clear = typed(m_clear).value_or(0);
    // Index 0 gives -1, 1 gives 0 and 2 gives 1.
    f.fiscal = m_fiscal->currentIndex() - 1;
    // The group, subgroup, code and name fields exist only in the lines dialog.
    if (m_lines) {
        f.group = selectedId(*m_group);
        f.subgroup = selectedId(*m_subgroup);
        f.plu = m_plu->text().toStdString();
        f.stockName = m_stockName->text().toStdString();
    }
    return f;
}

void BillFilterDialog::find() {
    // m_kept is replaced before searched is emitted, so receivers read the new filter.
    m_kept = read();
    hide();
    emit searched();
}

void BillFilterDialog::clear() {
    // Null pointers stand for fields the bills dialog does not build.
    for (QLineEdit* e : {m_ecrNum, m_bon, m_clear, m_plu, m_stockName})
        if (e) e->clear();
    for (QComboBox* box : {m_user, m_fiscal, m_group, m_voided})
        if (box) box->setCurrentIndex(0);
    // m_kept goes back to a default-constructed BillFilter.
    m_kept = {};
}

void BillFilterDialog::chooseStock() {
    // Nothing happens without a chooser, or in the bills dialog, which has no code field.
    if (!m_chooseStock || !m_plu) return;
    const std::optional<int> id = m_chooseStock();
    if (!id) return;
    // An id whose label cannot be found leaves both fields as they were.
    if (const auto label = stockLabel(m_tr, *id)) {
        m_plu->setText(QString::fromStdString(label->plu));
        m_stockName->setText(QString::fromStdString(label->name));
    }
}

} // namespace velmora::backoffice::documents
