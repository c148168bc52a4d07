/*
 * Builds the log-in dialog as a column of a title, the code field, the password field and an error
 * line. All of its keys are handled by an event filter on the two fields. Enter in the password
 * field asks the session to log in. On success both fields and the error line are cleared and the
 * dialog accepts; otherwise an error line shows and the focus returns to the password.
 */
#include "pos/ui/uDlgLogin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "pos/core/PosSession.h"
#include "pos/ui/Guarded.h"

namespace velmora::pos {

TDlgLogin::TDlgLogin(PosSession& session, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog), m_session(session) {
    setObjectName("TDlgLogin");
    // Frameless, so no title shows; it names the window for the desktop and its tools.
    setWindowTitle("Tillo - Вход");
    // The rules name the dialog's own widgets only: a message box over it keeps the desktop's colours.
    setStyleSheet(
        "#TDlgLogin { background: #1c3f5f; border: 2px solid #e0e0e0; } #TDlgLogin > QLabel { color: white; }"
        "#TDlgLogin > QLineEdit { font-size: 20pt; padding: 4px; }");
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel("Velmora — Tillo");
    title->setStyleSheet("font-size: 22pt; font-weight: bold;");
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel("Код на оператор"));
    m_code = new QLineEdit;
    m_code->setObjectName("code");
    // The validator is owned by the field. It accepts digits only, including an empty field.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_code));
    layout->addWidget(m_code);
    layout->addWidget(new QLabel("Парола"));
    m_password = new QLineEdit;
    m_password->setObjectName("password");
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);
    m_error = new QLabel;
    m_error->setObjectName("error");
    m_error->setStyleSheet("color: #ff8080; font-weight: bold;");
    layout->addWidget(m_error);
    // The filter sits on the fields, so Enter and Esc are handled here before the line edit or the
    // dialog's own Esc handling sees them.
    m_code->installEventFilter(this);
    m_password->installEventFilter(this);
    setFixedWidth(360);
}

bool TDlgLogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // F1 is swallowed in either field.
    if (key->key() == Qt::Key_F1)
        return true;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool escape = key->key() == Qt::Key_Escape;
    // The code is not checked here; Enter or Esc only moves to the password.
    if (watched == m_code && (enter || escape)) {
        m_password->setFocus();
        return true;
    }
    if (watched == m_password && escape) {
        reject();
        return true;
    }
    if (watched == m_password && enter) {
        // A lost connection shows over the dialog, which stays open for another try or Esc.
        guarded(this, [this] {
            // The password is cleared after every answer, but the code only on success, so a wrong
            // try keeps the code for the next one. If logIn throws, nothing is cleared and guarded
            // shows the error.
            const bool in = m_session.logIn(m_code->text().toStdString(), m_password->text().toStdString());
            m_password->clear();
            if (in) {
                m_code->clear();
                m_error->clear();
                accept();
            } else {
                m_error->setText("Грешен код или парола.");
                m_password->setFocus();
            }
        });
        // The key is consumed even when logIn threw, so Enter never reaches the dialog's default
        // handling.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora::pos
