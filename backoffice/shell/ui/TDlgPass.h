#pragma once

// The log-in dialog of a back-office user.
#include <QDialog>

#include "backoffice/base/core/OrvaneShell.h"

class QLabel;
class QLineEdit;

namespace velmora::backoffice {

// The log-in of a back-office user: the name (upper case) and the password, ten characters each. Enter
// in the name goes to the password; Enter in the password checks both and closes the dialog, accepted
// only for a user who may work here. A wrong name or password is said, and the password typed again.
class TDlgPass : public QDialog {
    Q_OBJECT
public:
    TDlgPass(OrvaneShell& shell, QWidget* parent = nullptr);
    // What the last check found (Refused when none ran).
    LogInResult result() const { return m_result; }
    QLineEdit& userName() const { return *m_name; }
    QLineEdit& password() const { return *m_password; }
    QLabel& errorLine() const { return *m_error; }

private:
    void check();

    OrvaneShell& m_shell;
    QLineEdit* m_name;
    QLineEdit* m_password;
    QLabel* m_error;
    LogInResult m_result = LogInResult::Refused;
};

} // namespace velmora::backoffice
