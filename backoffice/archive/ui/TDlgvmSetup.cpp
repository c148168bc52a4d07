/*
 * Service dialog whose single action opens the erase dialog modally on the same transaction and
 * prompter, inside guard.
 */
#include "backoffice/archive/ui/TDlgvmSetup.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/archive/ui/TDlgEraseData.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice {

TDlgvmSetup::TDlgvmSetup(db::Transaction& trans, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_tr(trans), m_prompter(prompter) {
    setWindowTitle("System setup");
    auto* erase = new QPushButton("Erase database");
    erase->setObjectName("eraseDatabase");
    auto* cancel = new QPushButton(tr("Отказ"));
    cancel->setObjectName("cancel");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(erase);
    layout->addStretch();
    layout->addWidget(cancel);
    connect(erase, &QPushButton::clicked, this,
            guard(m_prompter, [this] { TDlgEraseData(m_tr, m_prompter, this).exec(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace velmora::backoffice
