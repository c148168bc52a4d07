/*
 * Builds the save and cancel row of editing dialogs. "Запис" runs the caller's save function and
 * accepts the dialog only if the function returns normally.
 */
#include "backoffice/shell/ui/DialogButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include "backoffice/shell/core/Prompter.h"

namespace velmora::backoffice {

QHBoxLayout* saveCancelRow(QDialog* dialog, Prompter& prompter, std::function<void()> save) {
    auto* saveButton = new QPushButton(QObject::tr("Запис"), dialog);
    auto* cancel = new QPushButton(QObject::tr("Отказ"), dialog);
    saveButton->setObjectName("save");
    cancel->setObjectName("cancel");
    // The prompter is captured by reference, so it must outlive the dialog.
    QObject::connect(saveButton, &QPushButton::clicked, dialog, [dialog, &prompter, save = std::move(save)] {
        try {
            save();
        } catch (const std::exception& e) {
            prompter.message(e.what());
            return;
        }
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(saveButton);
    row->addWidget(cancel);
    return row;
}

} // namespace velmora::backoffice
