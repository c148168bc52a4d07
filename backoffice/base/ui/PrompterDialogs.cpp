/*
 * Implements the Prompter with modal Qt message boxes and a file dialog, each shown over the
 * window in m_over, or with no parent when that is null.
 */
#include "backoffice/base/ui/PrompterDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace velmora::backoffice {

void PrompterDialogs::message(const std::string& text) {
    QMessageBox::information(m_over, QApplication::applicationName(), QString::fromStdString(text));
}

bool PrompterDialogs::ask(const std::string& text, const std::string& title) {
    // Only the Yes button counts as consent; No or closing the box gives false.
    return QMessageBox::question(m_over, QString::fromStdString(title), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> PrompterDialogs::chooseFile(const std::string& title, const std::string& filter,
                                                       const std::string& folder) {
    const QString chosen =
        QFileDialog::getOpenFileName(m_over, QString::fromStdString(title), QString::fromStdString(folder),
                                     QString::fromStdString(filter));
    // A cancelled dialog gives an empty path, which is reported as no file chosen.
    if (chosen.isEmpty()) return std::nullopt;
    return chosen.toStdString();
}

} // namespace velmora::backoffice
