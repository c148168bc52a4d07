#pragma once

// The firm record's dialog ("Данни на фирмата").
#include <QDialog>

#include <map>
#include <string>

#include "backoffice/base/core/OrvaneShell.h"
#include "backoffice/base/core/Prompter.h"

class QCheckBox;
class QLineEdit;

namespace velmora::backoffice {

// "Данни на фирмата": the firm record on the pages "Данни" and "Банка"; "Запис" writes it to the firm's
// section of the settings file and to the record documents print from.
class TDlgFirmData : public QDialog {
    Q_OBJECT
public:
    TDlgFirmData(OrvaneShell& shell, Prompter& prompter, QWidget* parent = nullptr);
    // The edit of a firm-section key ("Name", "VAT", ...).
    QLineEdit& edit(const std::string& key) const { return *m_edits.at(key); }
    QCheckBox& vatReg() const { return *m_vatReg; }

private:
    // Throws when the settings file cannot be written.
    void save();

    OrvaneShell& m_shell;
    Prompter& m_prompter;
    std::map<std::string, QLineEdit*> m_edits;
    QCheckBox* m_vatReg;
};

} // namespace velmora::backoffice
