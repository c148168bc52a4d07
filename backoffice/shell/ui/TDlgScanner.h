#pragma once

// The barcode scanner's settings dialog ("Скенер").
#include <QDialog>

#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/base/core/Prompter.h"

class QComboBox;
class QLineEdit;

namespace velmora::backoffice {

// "Скенер": the barcode scanner's line, or its prefix and suffix when it types as a keyboard. Each control
// is named after its key in the "Scanner" section ("Port", "BaudRate", ...). "Запис" writes all eight keys.
class TDlgScanner : public QDialog {
    Q_OBJECT
public:
    TDlgScanner(OrvaneShell& shell, Prompter& prompter, QWidget* parent = nullptr);

private:
    // A serial scanner has line settings, a keyboard scanner a prefix and a suffix.
    void enableForType();
    // Throws when the settings file cannot be written.
    void save();

    OrvaneShell& m_shell;
    devices::ScannerSettings m_stored;
    QComboBox *m_port, *m_parity, *m_stopBits, *m_byteSize, *m_baudRate, *m_type;
    QLineEdit *m_prefix, *m_suffix;
};

} // namespace velmora::backoffice
