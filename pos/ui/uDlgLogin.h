#pragma once

#include <QDialog>

class QLineEdit;

namespace velmora::pos {

class PosSession;

// The log-in dialog: borderless and on top, a digits-only operator code and a masked password.
// Enter or Esc in the code moves to the password; Esc there cancels; Enter there checks, and a
// wrong code or password simply keeps the dialog open, as does a database that cannot be reached
// (the error is shown). F1 is swallowed.
class TDlgLogin : public QDialog {
    Q_OBJECT
public:
    TDlgLogin(PosSession& session, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return m_code; }
    QLineEdit* passwordField() const { return m_password; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PosSession& m_session;
    QLineEdit* m_code;
    QLineEdit* m_password;
};

} // namespace velmora::pos
