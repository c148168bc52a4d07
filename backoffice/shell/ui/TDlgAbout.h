#pragma once

// The "about" dialog.
#include <QDialog>

namespace velmora::backoffice {

// The product and its version; "Ok" closes it.
class TDlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit TDlgAbout(QWidget* parent = nullptr);
};

} // namespace velmora::backoffice
