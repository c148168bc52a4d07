/*
 * The log-in dialog: frameless, with a banner, name and password fields capped at ten characters,
 * and an error line. Enter in the password runs check, which calls OrvaneShell::logIn and keeps
 * its answer in m_result. Ok accepts. Refused shows the error and clears the password for another
 * try. Any other answer rejects, and the caller can read result() to tell why.
 */
#include "backoffice/shell/ui/TDlgPass.h"

#include "backoffice/base/ui/DialogParts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora::backoffice {

TDlgPass::TDlgPass(OrvaneShell& shell, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_shell(shell), m_name(new QLineEdit(this)),
      m_password(new QLineEdit(this)), m_error(new QLabel(this)) {
    dragAnywhere(this);
    setWindowTitle(tr("Вход"));
    setAutoFillBackground(true);
    auto* picture = new QLabel(QStringLiteral("Velmora"), this);
    picture->setAlignment(Qt::AlignCenter);
    QFont big = picture->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    picture->setFont(big);
    picture->setStyleSheet("background: #000080; color: white; padding: 16px;");
    m_name->setObjectName("userName");
    m_name->setMaxLength(10);
    m_password->setObjectName("password");
    m_password->setMaxLength(10);
    m_password->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout;
    form->addRow(tr("Потребител"), m_name);
    form->addRow(tr("Парола"), m_password);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(form);
    m_error->setObjectName("error");
    m_error->setStyleSheet("color: #c00000; font-weight: bold;");
    layout->addWidget(m_error);
    // The selector names the dialog's class, so the border is drawn around the dialog only and not
    // around its child widgets.
    setStyleSheet("TDlgPass { border: 2px solid #000080; }");

    // Upper case while typing, the cursor where it was.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so the position is saved before and restored after.
        // textEdited fires only on the user's edits, so this setText does not trigger it again.
        const int at = m_name->cursorPosition();
        m_name->setText(text.toUpper());
        m_name->setCursorPosition(at);
    });
    // qOverload picks the argument-less QWidget::setFocus, because the function is overloaded.
    connect(m_name, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    connect(m_password, &QLineEdit::returnPressed, this, &TDlgPass::check);
}

void TDlgPass::check() {
    m_result = m_shell.logIn(m_name->text().toStdString(), m_password->text().toStdString());
    if (m_result == LogInResult::Ok) {
        accept();
    } else if (m_result == LogInResult::Refused) {
        m_error->setText(tr("Грешен код или парола."));
        m_password->clear();
        m_password->setFocus();
    } else {
        // A result that is neither Ok nor Refused ends the dialog rejected, with m_result left for
        // the caller to read.
        reject();
    }
}

} // namespace velmora::backoffice
