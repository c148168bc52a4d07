/*
 * Builds the about dialog: the product name centred in bold at twice the default point size, a
 * centred version line and one "Ok" button that accepts.
 */
#include "backoffice/shell/ui/TDlgAbout.h"

#include "backoffice/base/ui/DialogParts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora::backoffice {

TDlgAbout::TDlgAbout(QWidget* parent) : QDialog(parent) {
    dragAnywhere(this);
    setWindowTitle(tr("За програмата"));
    auto* product = new QLabel(QStringLiteral("Velmora"), this);
    QFont big = product->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(QStringLiteral("Version 2.6"), this);
    version->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(this);
    // The button box emits accepted for any AcceptRole button, and the next line routes that
    // signal to accept.
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Passing this makes the layout the dialog's own, and the widgets added to it are shown inside
    // the dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(product);
    layout->addWidget(version);
    layout->addWidget(buttons);
}

} // namespace velmora::backoffice
