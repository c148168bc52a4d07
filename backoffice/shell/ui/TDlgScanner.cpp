/*
 * Edits the barcode scanner's ScannerSettings. Six combo boxes cover the serial line and the type,
 * and two edits cover the keyboard prefix and suffix, all filled from m_stored, the settings read
 * at construction. enableForType switches between the serial controls and the keyboard ones
 * whenever the type changes. save starts from m_stored, copies each control's value, and passes
 * the result to saveScanner.
 */
#include "backoffice/shell/ui/TDlgScanner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "backoffice/base/ui/DialogParts.h"

namespace velmora::backoffice {

namespace {

using devices::ScannerSettings;

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// The baud-rate combo shows the rates as text, but save maps back through the combo's index with
// setBaudRateIndex, not through this text.
std::vector<std::string> baudRateTexts() {
    std::vector<std::string> texts;
    for (const int rate : ScannerSettings::baudRateChoices())
        texts.push_back(std::to_string(rate));
    return texts;
}

// Port and byte size are stored as strings, so their index comes from finding the string among the
// choices. Parity, stop bits and type are stored as indexes and are passed in directly.
int indexOf(const std::vector<std::string>& choices, const std::string& value) {
    return OrvaneSettings::choiceIndex(choices, value);
}

} // namespace

// Later initializers read m_stored. This works because the header declares m_stored before the
// controls, and members are initialized in declaration order.
TDlgScanner::TDlgScanner(OrvaneShell& shell, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_shell(shell), m_stored(shell.scanner()),
      m_port(choiceBox("Port", ScannerSettings::portChoices(),
                       indexOf(ScannerSettings::portChoices(), m_stored.port))),
      m_parity(choiceBox("Parity", ScannerSettings::parityChoices(), m_stored.parity)),
      m_stopBits(choiceBox("StopBits", ScannerSettings::stopBitsChoices(), m_stored.stopBits)),
      m_byteSize(choiceBox("ByteSize", ScannerSettings::byteSizeChoices(),
                           indexOf(ScannerSettings::byteSizeChoices(), m_stored.byteSize))),
      m_baudRate(choiceBox("BaudRate", baudRateTexts(), m_stored.baudRateIndex())),
      m_type(choiceBox("Type", ScannerSettings::typeChoices(), m_stored.type)),
      m_prefix(keyEdit("Prefix", m_stored.prefix)), m_suffix(keyEdit("Suffix", m_stored.suffix)) {
    setModal(true);
    dragAnywhere(this);
    setWindowTitle(tr("Скенер"));
    // A port of this machine ("/dev/ttyUSB0") may be typed instead of COM1 … COM8.
    m_port->setEditable(true);
    // On an editable combo, setCurrentText shows the stored port even when it matches none of the
    // choices.
    m_port->setCurrentText(text(m_stored.port));
    connect(m_type, &QComboBox::currentIndexChanged, this, &TDlgScanner::enableForType);
    // Called once directly so the enabled controls match the stored type before any change signal
    // arrives.
    enableForType();

    auto* form = new QFormLayout;
    form->addRow(tr("Port"), m_port);
    form->addRow(tr("Parity"), m_parity);
    form->addRow(tr("Stop bits"), m_stopBits);
    form->addRow(tr("Byte size"), m_byteSize);
    form->addRow(tr("Baudrate"), m_baudRate);
    form->addRow(tr("Type"), m_type);
    form->addRow(tr("Prefix"), m_prefix);
    form->addRow(tr("Suffix"), m_suffix);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(saveCancelRow(this, prompter, [this] { save(); }));
}

void TDlgScanner::enableForType() {
    const bool keyboard = m_type->currentIndex() == ScannerSettings::Keyboard;
    for (QWidget* line : QList<QWidget*>{m_port, m_parity, m_stopBits, m_byteSize, m_baudRate})
        line->setEnabled(!keyboard);
    m_prefix->setEnabled(keyboard);
    m_suffix->setEnabled(keyboard);
}

void TDlgScanner::save() {
    ScannerSettings edited = m_stored;
    edited.type = chosenIndex(*m_type, m_stored.type);
    // An empty or blank port keeps the stored one; typed text is saved trimmed, so " COM2 "
    // becomes "COM2".
    if (!m_port->currentText().trimmed().isEmpty())
        edited.port = m_port->currentText().trimmed().toStdString();
    edited.parity = chosenIndex(*m_parity, m_stored.parity);
    edited.stopBits = chosenIndex(*m_stopBits, m_stored.stopBits);
    // The byte-size combo is not editable, so a selected index means its text is one of the
    // choices.
    if (m_byteSize->currentIndex() >= 0) edited.byteSize = m_byteSize->currentText().toStdString();
    edited.setBaudRateIndex(chosenIndex(*m_baudRate, m_stored.baudRateIndex()));
    // Prefix and suffix are written even while disabled for a serial scanner; they still hold the
    // values they were filled with.
    edited.prefix = m_prefix->text().toStdString();
    edited.suffix = m_suffix->text().toStdString();
    m_shell.saveScanner(edited);
}

} // namespace velmora::backoffice
