#pragma once

// The log-in dialog of a back-office user.
#include <QDialog>

#include "backoffice/base/core/OrvaneShell.h"

class QLineEdit;

namespace velmora::backoffice {

// The log-in of a back-office user: the name (upper case) and the password, ten characters each. Enter
// in the name goes to the password; Enter in the password checks both and closes the dialog, accepted
// only for a user who may work here.
class TDlgPass : public QDialog {
    Q_OBJECT
public:
    TDlgPass(OrvaneShell& shell, QWidget* parent = nullptr);
    // What the last check found (Refused when none ran).
    LogInResult result() const { return m_result; }
    QLineEdit& userName() const { return *m_name; }
    QLineEdit& password() const { return *m_password; }

private:
    void check();

    OrvaneShell& m_shell;
    QLineEdit* m_name;
    QLineEdit* m_password;
    LogInResult m_result = LogInResult::Refused;
};

} // namespace velmora::backoffice
