#include "backoffice/base/ui/Guard.h"

#include <cstdio>

#include "backoffice/base/core/UnitOfWork.h"
#include "db/Error.h"

namespace velmora::backoffice {

std::string escapedErrorText(const std::exception& e) {
    // A conflict the change did not handle is told in the unit of work's words, not the server's.
    if (const auto* error = dynamic_cast<const db::Error*>(&e); error && error->isRetryable())
        return UnitOfWork::ConflictText;
    return e.what();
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
