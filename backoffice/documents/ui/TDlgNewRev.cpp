/*
 * Builds the selection form for a new stock count and hands it back as a CountSelection. The
 * constructor fills the group, trademark, description and measure combos from choice lists read
 * through the given transaction. It refills the subgroup combo whenever the group changes, and the
 * stock chooser callback, when one is given, fills the code and stock name. The dialog ends with 1
 * from "Намери" only when a name is typed, and with 2 otherwise or on "Отказ"; the caller then
 * reads selection().
 */
#include "backoffice/documents/ui/TDlgNewRev.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "backoffice/base/ui/ComboFill.h"
#include "backoffice/documents/core/DeliveryList.h"

namespace velmora::backoffice::documents {

TDlgNewRev::TDlgNewRev(db::Transaction& transaction, std::function<std::optional<int>()> choose, QWidget* parent)
    : QDialog(parent), m_tr(transaction), m_chooseStock(std::move(choose)) {
    setWindowTitle(tr("Нова ревизия"));
    auto* form = new QFormLayout;
    m_stockBox = new QCheckBox(tr("Стока"));
    m_stock = new QLineEdit;
    m_stock->setObjectName("stockName");
    auto* chooser = new QPushButton("...");
    chooser->setObjectName("chooseStock");
    auto* stockRow = new QHBoxLayout;
    stockRow->addWidget(m_stock);
    stockRow->addWidget(chooser);
    form->addRow(m_stockBox, stockRow);
    m_code = new QLineEdit;
    m_code->setObjectName("code");
    form->addRow(tr("Код"), m_code);
    // Each combo made here is named for lookup and filled once from its own choice list; the
    // subgroup is left out because its rows depend on the group.
    const auto combo = [&](const char* name, ChoiceList list) {
        auto* box = new QComboBox;
        box->setObjectName(name);
        fillCombo(*box, choiceRows(m_tr, list), true);
        return box;
    };
    m_group = combo("group", ChoiceList::Groups);
    m_subgroup = new QComboBox;
    m_subgroup->setObjectName("subgroup");
    // The subgroup starts with no rows and is filled only by the group's change handler below.
    fillCombo(*m_subgroup, {}, true);
    m_trademark = combo("trademark", ChoiceList::Trademarks);
    m_descript = combo("descript", ChoiceList::Descriptions);
    m_measure = combo("measure", ChoiceList::Measures);
    form->addRow(tr("Група"), m_group);
    form->addRow(tr("Подгрупа"), m_subgroup);
    form->addRow(tr("Търговска марка"), m_trademark);
    form->addRow(tr("Описание"), m_descript);
    form->addRow(tr("Мярка"), m_measure);
    m_name = new QLineEdit;
    m_name->setObjectName("name");
    m_name->setMaxLength(32);
    form->addRow(tr("Наименование"), m_name);

    auto* buttons = new QHBoxLayout;
    auto* findButton = new QPushButton(tr("Намери"));
    findButton->setObjectName("find");
    findButton->setDefault(true);
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    buttons->addStretch();
    buttons->addWidget(findButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Each change of group reads the subgroups of the group now selected, so a subgroup picked
    // earlier goes away with the old rows.
    connect(m_group, &QComboBox::currentIndexChanged, this, [this] {
        fillCombo(*m_subgroup, choiceRows(m_tr, ChoiceList::Subgroups, selectedId(*m_group)), true);
    });
    connect(chooser, &QPushButton::clicked, this, [this] { chooseStock(); });
    connect(findButton, &QPushButton::clicked, this, [this] { find(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    m_name->setFocus();
}

void TDlgNewRev::find() {
    // A name of whitespace alone counts as no name, so the dialog ends as cancelled.
    done(m_name->text().trimmed().isEmpty() ? 2 : 1);
}

// Every text is trimmed, a checked "Стока" sets nameContains, and each combo gives the id
// selectedId reads from it.
CountSelection TDlgNewRev::selection() const {
    CountSelection s;
    s.name = m_name->text().trimmed().toStdString();
    s.plu = m_code->text().trimmed().toStdString();
    s.stockName = m_stock->text().trimmed().toStdString();
    s.nameContains = m_stockBox->isChecked();
    s.trademark = selectedId(*m_trademark);
    s.descript = selectedId(*m_descript);
    s.group = selectedId(*m_group);
    s.subgroup = selectedId(*m_subgroup);
    s.measure = selectedId(*m_measure);
    return s;
}

// Without a chooser callback, or when it returns no id, the fields stay as they are; a chosen id
// for which stockLabel finds nothing also changes nothing.
void TDlgNewRev::chooseStock() {
    if (!m_chooseStock) return;
    const auto id = m_chooseStock();
    if (!id) return;
    if (const auto label = stockLabel(m_tr, *id)) {
        m_code->setText(QString::fromStdString(label->plu));
        m_stock->setText(QString::fromStdString(label->name));
    }
}

} // namespace velmora::backoffice::documents
