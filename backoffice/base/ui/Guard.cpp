#include "backoffice/base/ui/Guard.h"

#include <cstdio>

#include "backoffice/base/core/UnitOfWork.h"
#include "db/Error.h"

namespace velmora::backoffice {

namespace {

// "Cannot transliterate character between character sets": a text the database's WIN1251 cannot hold.
constexpr std::intptr_t TransliterationFailed = 335544565;

} // namespace

std::string escapedErrorText(const std::exception& e) {
    // A conflict the change did not handle is told in the unit of work's words, not the server's.
    const auto* error = dynamic_cast<const db::Error*>(&e);
    if (error && error->isRetryable()) return UnitOfWork::ConflictText;
    // The editors refuse such a character as it is typed; one that came another way is told in words.
    if (error && error->hasCode(TransliterationFailed))
        return "Текстът съдържа знак, който базата данни не може да запише (например емотикон). "
               "Махнете го и запишете отново.";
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
