#include "backoffice/base/ui/Guard.h"

#include <cstdio>

#include "backoffice/base/core/UnitOfWork.h"
#include "db/Error.h"

namespace velmora::backoffice {

std::string escapedErrorText(const std::exception& e) {
    if (dynamic_cast<const SaveRefused*>(&e)) return e.what();
    if (const auto* error = dynamic_cast<const db::Error*>(&e)) {
        if (error->isRetryable()) return UnitOfWork::ConflictText;
        return std::string("Грешка в базата данни.\n\n") + e.what();
    }
    return std::string("Неочаквана грешка.\n\n") + e.what();
}

bool guarded(Prompter& prompter, const std::function<void()>& entry) {
    std::string text;
    try {
        entry();
        return true;
    } catch (const std::exception& e) {
        text = escapedErrorText(e);
    } catch (...) {
        text = "Неочаквана грешка.";
    }
    try {
        // The log keeps it too: a message may be closed unread.
        std::fprintf(stderr, "Orvane: %s\n", text.c_str());
        prompter.message(text);
    } catch (...) {
        // not even the message could be shown (out of memory); the window goes on
    }
    return false;
}

} // namespace velmora::backoffice
