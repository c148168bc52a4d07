#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace velmora::pos {

class PosSession;

// The log-in dialog: borderless and on top, a digits-only operator code and a masked password.
// Enter or Esc in the code moves to the password; Esc there cancels; Enter there checks: a wrong code
// or password is said in the dialog, which empties the password for another try; a database that
// cannot be reached shows its error and keeps the dialog open. F1 is swallowed.
class TDlgLogin : public QDialog {
    Q_OBJECT
public:
    TDlgLogin(PosSession& session, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return m_code; }
    QLineEdit* passwordField() const { return m_password; }
    QLabel* errorLine() const { return m_error; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PosSession& m_session;
    QLineEdit* m_code;
    QLineEdit* m_password;
    QLabel* m_error;
};

} // namespace velmora::pos
