#pragma once

// The program font's dialog ("Избор на шрифт").
#include <QDialog>

#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/base/core/Prompter.h"

class QComboBox;
class QListWidget;

namespace velmora::backoffice {

// "Избор на шрифт": the program font's face and character set. "Запис" stores them (the size always 8).
class TDlgChoiceFont : public QDialog {
    Q_OBJECT
public:
    TDlgChoiceFont(OrvaneShell& shell, Prompter& prompter, QWidget* parent = nullptr);
    QListWidget& fonts() const { return *m_fonts; }
    QComboBox& charSets() const { return *m_charSets; }
    // The Windows character-set codes of the list, in its order.
    static const std::vector<std::pair<QString, int>>& charSetCodes();

private:
    // Throws when the settings file cannot be written.
    void save();

    OrvaneShell& m_shell;
    Prompter& m_prompter;
    QListWidget* m_fonts;
    QComboBox* m_charSets;
};

} // namespace velmora::backoffice
