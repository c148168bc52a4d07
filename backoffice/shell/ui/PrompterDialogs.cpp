/*
 * Shows the prompter's messages and yes/no questions as Qt message boxes parented to m_over,
 * titled with the application name or the given title.
 */
#include "backoffice/shell/ui/PrompterDialogs.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora::backoffice {

void PrompterDialogs::message(const std::string& text) {
    QMessageBox::information(m_over, QApplication::applicationName(), QString::fromStdString(text));
}

bool PrompterDialogs::ask(const std::string& text, const std::string& title) {
    // Only the Yes button gives true; No gives false.
    return QMessageBox::question(m_over, QString::fromStdString(title), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace velmora::backoffice
