/*
 * Lets the user pick the program font's face from every installed family and a Windows
 * character-set code, then stores them through OrvaneShell::saveFont. The constructor preselects
 * the current settings. save starts from the current FontSettings, so fields the dialog does not
 * show keep their values, and overwrites only what the controls hold.
 */
#include "backoffice/shell/ui/TDlgChoiceFont.h"

#include "backoffice/base/ui/DialogParts.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QVBoxLayout>

namespace velmora::backoffice {

const std::vector<std::pair<QString, int>>& TDlgChoiceFont::charSetCodes() {
    // The pairs become the combo's items in this order; the number is kept as each item's data and
    // is the value that gets saved.
    static const std::vector<std::pair<QString, int>> codes = {
        {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2}, {"BALTIC_CHARSET", 186},
        {"RUSSIAN_CHARSET", 204}, {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
    };
    return codes;
}

TDlgChoiceFont::TDlgChoiceFont(OrvaneShell& shell, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_shell(shell), m_prompter(prompter), m_fonts(new QListWidget(this)),
      m_charSets(new QComboBox(this)) {
    dragAnywhere(this);
    setWindowTitle(tr("Избор на шрифт"));
    const FontSettings& current = shell.settings().font;
    // Each face drawn in itself.
    for (const QString& family : QFontDatabase::families()) {
        auto* item = new QListWidgetItem(family, m_fonts);
        item->setFont(QFont(family));
    }
    const auto same = m_fonts->findItems(QString::fromStdString(current.name), Qt::MatchExactly);
    // A stored face that is not installed falls back to the first row, so saving would then write
    // that first family.
    m_fonts->setCurrentRow(same.isEmpty() ? 0 : m_fonts->row(same.front()));
    for (const auto& [name, code] : charSetCodes())
        m_charSets->addItem(name, code);
    // findData returns -1 for a stored code that is not in the list, which leaves the combo with
    // no selection; save then keeps the stored code.
    m_charSets->setCurrentIndex(m_charSets->findData(current.charSet));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    layout->addWidget(m_charSets);
    layout->addLayout(saveCancelRow(this, m_prompter, [this] { save(); }));
}

void TDlgChoiceFont::save() {
    FontSettings font = m_shell.settings().font;
    // The null check keeps the stored face when the list has no current item, for example when no
    // families were listed.
    if (m_fonts->currentItem()) font.name = m_fonts->currentItem()->text().toStdString();
    if (m_charSets->currentIndex() >= 0) font.charSet = m_charSets->currentData().toInt();
    m_shell.saveFont(font);
}

} // namespace velmora::backoffice
