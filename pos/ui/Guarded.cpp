#include "pos/ui/Guarded.h"

#include <QMessageBox>
#include <cstdio>

#include "db/Error.h"
#include "pos/core/Codes.h"

namespace velmora::pos {

QString escapedErrorText(const std::exception& e) {
    const QString server = QString::fromStdString(e.what());
    const auto* dbError = dynamic_cast<const db::Error*>(&e);
    if (dbError && dbError->kind() == db::Error::Kind::ConnectionLost)
        return "Няма връзка с базата данни. Проверете мрежата и сървъра и опитайте отново.\n\n" + server;
    if (dbError)
        return QString::fromStdString(databaseErrorText(e));
    return "Неочаквана грешка.\n\n" + server;
}

void showError(QWidget* over, const QString& text) {
    try {
        // The log keeps it too: a message box may be closed unread, or never shown while Tillo ends.
        std::fprintf(stderr, "Tillo: %s\n", text.toLocal8Bit().constData());
        QMessageBox::critical(over, "Tillo", text);
    } catch (...) {
        // Not even a message box could be shown (out of memory).
    }
}

bool guarded(QWidget* over, const std::function<void()>& entryPoint) {
    try {
        entryPoint();
        return true;
    } catch (const std::exception& e) {
        showError(over, escapedErrorText(e));
    } catch (...) {
        showError(over, "Неочаквана грешка.");
    }
    return false;
}

} // namespace velmora::pos
