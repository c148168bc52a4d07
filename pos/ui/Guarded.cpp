#include "pos/ui/Guarded.h"

#include <QMessageBox>
#include <cstdio>

#include "db/Error.h"
#include "pos/core/CommandResult.h"

namespace velmora::pos {

QString escapedErrorText(const std::exception& e) {
    if (dynamic_cast<const db::Error*>(&e))
        return QString::fromStdString(CommandResult::fromException(e).message);
    return "Неочаквана грешка.\n\n" + QString::fromStdString(e.what());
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
