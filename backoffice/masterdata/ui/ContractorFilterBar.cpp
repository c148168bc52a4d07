/*
 * Builds the filter widgets over a contractors list and reads them back as a ContractorFilter;
 * every type change, text edit or toggle emits changed, so the owner can run the list again with
 * conditions().
 */
#include "backoffice/masterdata/ui/ContractorFilterBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace velmora::backoffice {

ContractorFilterBar::ContractorFilterBar(ContractorFilter::TypeMatch match, QWidget* parent)
    : QWidget(parent), m_match(match), m_type(new QComboBox), m_vatnum(new QLineEdit), m_name(new QLineEdit),
      m_nameContains(new QCheckBox(tr("Наименование"))) {
    // Entry 0 is "Всички", so filter() subtracts one and setType adds one: index 0 gives -1, index
    // 3 gives 2.
    for (const std::string& entry : contractorTypeEntries(match))
        m_type->addItem(QString::fromStdString(entry));
    m_type->setObjectName("type");
    m_vatnum->setObjectName("vatnum");
    m_name->setObjectName("name");
    m_nameContains->setObjectName("nameContains");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Тип")));
    layout->addWidget(m_type);
    layout->addWidget(new QLabel(tr("Данъчен номер")));
    layout->addWidget(m_vatnum);
    layout->addWidget(m_nameContains);
    layout->addWidget(m_name, 1);

    // setType also emits changed through this signal whenever it moves the combo to another index.
    connect(m_type, &QComboBox::currentIndexChanged, this, &ContractorFilterBar::changed);
    connect(m_vatnum, &QLineEdit::textChanged, this, &ContractorFilterBar::changed);
    connect(m_name, &QLineEdit::textChanged, this, &ContractorFilterBar::changed);
    connect(m_nameContains, &QCheckBox::toggled, this, &ContractorFilterBar::changed);
}

ContractorFilter ContractorFilterBar::filter() const {
    // The texts go in untrimmed; where() drops their trailing blanks.
    return {.type = m_type->currentIndex() - 1,
            .vatPrefix = m_vatnum->text().toStdString(),
            .name = m_name->text().toStdString(),
            .nameContains = m_nameContains->isChecked()};
}

void ContractorFilterBar::setType(int type) { m_type->setCurrentIndex(type + 1); }

} // namespace velmora::backoffice
