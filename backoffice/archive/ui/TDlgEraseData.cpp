/*
 * Erase dialog with one check box per EraseData box, built in the order of EraseData::boxes, so
 * the vector of checks it later collects lines up index by index with the boxes' statements and
 * captions. erase asks for confirmation naming the checked captions. It then runs EraseData::erase
 * on the caller's transaction under a wait cursor. A Failed erase is reported by message, and the
 * dialog stays open either way.
 */
#include "backoffice/archive/ui/TDlgEraseData.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "backoffice/archive/core/EraseData.h"
#include "backoffice/base/ui/Guard.h"

namespace velmora::backoffice {

TDlgEraseData::TDlgEraseData(db::Transaction& trans, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_tr(trans), m_prompter(prompter) {
    setWindowTitle("Erase");
    auto* grid = new QGridLayout;
    const auto& all = EraseData::boxes();
    // Half the boxes per column, rounded up, filled column first: 7 boxes give 4 rows, and box 5
    // lands at row 1, column 1.
    const int rows = static_cast<int>((all.size() + 1) / 2);
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(all[i].caption));
        // Names box0, box1, … follow the box index, so a box can be found by its position in
        // EraseData::boxes.
        box->setObjectName(QString("box%1").arg(i));
        box->setChecked(all[i].initially);
        grid->addWidget(box, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
        m_boxes.push_back(box);
    }
    auto* erase = new QPushButton("Erase");
    erase->setObjectName("erase");
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(erase);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(erase, &QPushButton::clicked, this, guard(m_prompter, this, &TDlgEraseData::erase));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TDlgEraseData::erase() {
    std::vector<bool> checked;
    for (const QCheckBox* box : m_boxes)
        checked.push_back(box->isChecked());
    const auto captions = EraseData::captionsOf(checked);
    // With nothing checked there is no question and no erase.
    if (captions.empty()) return;
    std::string named;
    for (const std::string& c : captions)
        named += (named.empty() ? "" : ", ") + c;
    if (!m_prompter.ask(tr("Ще бъдат изтрити всички данни от: %1.\nДа се изтрият ли данните?")
                            .arg(QString::fromStdString(named))
                            .toStdString(),
                        tr("Потвърждение").toStdString()))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        EraseData::erase(m_tr, checked);
    } catch (const EraseData::Failed&) {
        // The wait cursor is restored before the message, so the message is not shown under it.
        QApplication::restoreOverrideCursor();
        m_prompter.message(EraseData::EraseFailedText);
        return;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace velmora::backoffice
