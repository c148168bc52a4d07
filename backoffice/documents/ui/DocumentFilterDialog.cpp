/*
 * Builds a modeless search form for the document lists and turns its fields into a DeliveryFilter.
 * Find reads the fields into m_kept, hides the dialog and emits searched. Cancel only hides it, so
 * the fields and the last kept filter remain for the next opening. The vendor document number and
 * the group, subgroup, code and stock-name fields exist only when the config asks for them, and
 * read and clear skip the ones left null. The subgroup list is refilled from the database each
 * time the group changes.
 */
#include "backoffice/documents/ui/DocumentFilterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "backoffice/base/core/ChoiceLists.h"
#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice::documents {

namespace {

// A whole number box: digits only, as many as a document number may have.
QLineEdit* numberEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    // Up to 18 digits always fit in a qlonglong, so number() never sees an overflow.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,18}"), e));
    return e;
}

QLineEdit* textEdit(const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

// read relies on each entry's position, not its text, so the order of the entries matters.
QComboBox* choices(const char* name, const QStringList& entries) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(entries);
    return box;
}

// "Всички" first (id 0), then the rows.
QComboBox* rowsWithAll(const char* name, const std::vector<ChoiceRow>& rows) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    // "Всички" carries id 0, and rowId returns 0 for it.
    box->addItem(QObject::tr("Всички"), 0);
    for (const ChoiceRow& r : rows)
        box->addItem(QString::fromStdString(r.text), r.id);
    return box;
}

// Anything that is not a positive whole number gives 0, so an empty box, "0" and text that fails
// to parse all give 0.
std::int64_t number(const QLineEdit* e) {
    bool ok = false;
    const qlonglong value = e->text().toLongLong(&ok);
    return ok && value > 0 ? value : 0;
}

int rowId(const QComboBox* box) {
    // Index 0 is always "Всички", so it gives 0 whatever data the item holds.
    return box->currentIndex() > 0 ? box->currentData().toInt() : 0;
}

} // namespace

DocumentFilterDialog::DocumentFilterDialog(db::Transaction& transaction, Prompter& prompter,
                                           const FilterDialogConfig& config,
                                           std::function<std::optional<int>()> chooseStock, QWidget* parent)
    : QDialog(parent), m_tr(transaction), m_chooseStock(std::move(chooseStock)) {
    setWindowTitle(config.caption);
    // Modeless, so the list behind it stays usable while the form is open.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_count = numberEdit("count");
    form->addRow(tr("Номер"), m_count);
    // The vendor's document number is asked for only when the config enables it; otherwise
    // m_docNum stays null.
    if (config.vendorDocNum) {
        m_docNum = numberEdit("docNum");
        form->addRow(tr("Документ No"), m_docNum);
    }
    // The positions 0, 1 and 2 become -1, 0 and 1 in read, with -1 meaning no restriction.
    m_paid = choices("paid", {tr("Всички"), tr("Неплатени"), tr("Платени")});
    form->addRow(tr("Платено"), m_paid);
    m_status = choices("status", {tr("Всички"), tr("Неаулирани"), tr("Анулирани")});
    form->addRow(tr("Статус"), m_status);
    m_user = rowsWithAll("user", choiceRows(m_tr, ChoiceList::Users, 0));
    form->addRow(tr("Потребител"), m_user);
    m_vatNum = textEdit("vatNum");
    form->addRow(tr("ДДС No"), m_vatNum);
    m_vendorName = textEdit("vendorName");
    form->addRow(tr("Контрагент"), m_vendorName);

    // Group, subgroup, code and stock name are built only for lists that search by line.
    if (config.lines) {
        m_group = rowsWithAll("group", choiceRows(m_tr, ChoiceList::Groups));
        form->addRow(tr("Група"), m_group);
        m_subgroup = rowsWithAll("subgroup", {});
        form->addRow(tr("Подгрупа"), m_subgroup);
        // Each group change rebuilds the subgroups: "Всички" first, then the chosen group's
        // subgroups. With "Всички" as the group, only that one entry remains.
        connect(m_group, &QComboBox::currentIndexChanged, this, guard(prompter, [this] {
                    m_subgroup->clear();
                    m_subgroup->addItem(tr("Всички"), 0);
                    const int group = rowId(m_group);
                    if (group > 0)
                        for (const ChoiceRow& r : choiceRows(m_tr, ChoiceList::Subgroups, group))
                            m_subgroup->addItem(QString::fromStdString(r.text), r.id);
                }));
        m_plu = textEdit("plu");
        auto* choose = new QPushButton("...");
        choose->setObjectName("chooseStock");
        connect(choose, &QPushButton::clicked, this,
                guard(prompter, this, &DocumentFilterDialog::chooseStock));
        auto* code = new QHBoxLayout;
        code->addWidget(m_plu);
        code->addWidget(choose);
        form->addRow(tr("Код"), code);
        m_stockName = textEdit("stockName");
        form->addRow(tr("Стока"), m_stockName);
    }

    // Starts as all kinds, with the list disabled; unchecking it enables the list so single kinds
    // can be ticked.
    m_allKinds = new QCheckBox(tr("Документи"));
    m_allKinds->setObjectName("allKinds");
    m_allKinds->setChecked(true);
    layout->addWidget(m_allKinds);
    m_kinds = new QListWidget;
    m_kinds->setObjectName("kinds");
    for (const ChoiceRow& r : choiceRows(m_tr, ChoiceList::DocumentKinds, config.kindFamily)) {
        auto* item = new QListWidgetItem(QString::fromStdString(r.text), m_kinds);
        item->setData(Qt::UserRole, r.id);
        // Each kind is a checkable item that keeps its id in UserRole for read.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    m_kinds->setEnabled(false);
    connect(m_allKinds, &QCheckBox::toggled, this, [this](bool all) { m_kinds->setEnabled(!all); });
    layout->addWidget(m_kinds);

    auto* buttons = new QHBoxLayout;
    auto* find = new QPushButton(tr("Намери"));
    find->setObjectName("find");
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, guard(prompter, this, &DocumentFilterDialog::find));
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    // Cancel hides instead of rejecting, so the fields and m_kept survive until the next opening.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
    buttons->addStretch();
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

DeliveryFilter DocumentFilterDialog::read() const {
    DeliveryFilter f;
    f.count = number(m_count);
    if (m_docNum) f.docNum = number(m_docNum);
    // For example, "Неплатени" at index 1 becomes 0 in the filter.
    f.paid = m_paid->currentIndex() - 1;
    f.status = m_status->currentIndex() - 1;
    f.user = rowId(m_user);
    f.vatNum = m_vatNum->text().toStdString();
    f.vendorName = m_vendorName->text().toStdString();
    f.allKinds = m_allKinds->isChecked();
    // The checked kinds are collected whether or not allKinds is set, and both go into the filter.
    for (int i = 0; i < m_kinds->count(); ++i)
        if (m_kinds->item(i)->checkState() == Qt::Checked)
            f.kinds.push_back(m_kinds->item(i)->data(Qt::UserRole).toInt());
    // m_group exists only with the line fields, and so do the three fields read after it.
    if (m_group) {
        f.group = rowId(m_group);
        f.subgroup = rowId(m_subgroup);
        f.plu = m_plu->text().toStdString();
        f.stockName = m_stockName->text().toStdString();
    }
    return f;
}

void DocumentFilterDialog::find() {
    // The filter is kept before hiding, so the searched handler can read it.
    m_kept = read();
    hide();
    emit searched();
}

void DocumentFilterDialog::clear() {
    // Fields the config did not build are null and are skipped.
    for (QLineEdit* e : {m_count, m_docNum, m_vatNum, m_vendorName, m_plu, m_stockName})
        if (e) e->clear();
    for (QComboBox* box : {m_paid, m_status, m_user, m_group})
        if (box) box->setCurrentIndex(0);
    m_allKinds->setChecked(true);
    for (int i = 0; i < m_kinds->count(); ++i)
        m_kinds->item(i)->setCheckState(Qt::Unchecked);
    // The kept filter is reset along with the fields.
    m_kept = {};
}

void DocumentFilterDialog::chooseStock() {
    // Nothing happens without a chooser or without the code field.
    if (!m_chooseStock || !m_plu) return;
    const std::optional<int> id = m_chooseStock();
    if (!id) return;
    // An id with no stock label leaves both fields as they were.
    if (const auto label = stockLabel(m_tr, *id)) {
        m_plu->setText(QString::fromStdString(label->plu));
        m_stockName->setText(QString::fromStdString(label->name));
    }
}

} // namespace velmora::backoffice::documents
