/*
 * Reads a new password on a terminal, typed twice with echo off. ask runs up to three tries,
 * readHidden turns echo off around one line and back on, and say writes the prompts and
 * complaints.
 */
#include "db/tool/PasswordPrompt.h"

#include <termios.h>
#include <unistd.h>

#include "db/tool/Interruption.h"

namespace velmora::db {

// Loops because write may take only part of the text; a failed or zero write drops the rest.
void PasswordPrompt::say(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_out, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> PasswordPrompt::readHidden(const std::string& prompt) {
    termios saved{};
    // A descriptor that is not a terminal, such as a pipe, is read as it is and its settings are
    // left alone.
    const bool terminal = tcgetattr(m_in, &saved) == 0;
    if (terminal) {
        termios hidden = saved;
        hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still shows the newline, so what is written next starts on its own line.
        hidden.c_lflag |= ECHONL;
        Interruption::restoreTerminalOnStop(m_in, saved);
        // Echo off before the prompt shows: nothing typed after it is ever shown, and nothing is dropped.
        tcsetattr(m_in, TCSANOW, &hidden);
    }
    say(prompt);
    std::string line;
    // Stays true when the input ends before a newline. An empty line then means Ctrl-D and gives
    // nothing, while a partial last line is still returned.
    bool ended = true;
    char c = 0;
    while (::read(m_in, &c, 1) == 1) {
        if (c == '\n') {
            ended = false;
            break;
        }
        line += c;
    }
    if (terminal) {
        tcsetattr(m_in, TCSANOW, &saved);
        Interruption::restoreTerminalOnStop(-1, saved);
    }
    if (ended && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string>
PasswordPrompt::ask(const std::string& what, const std::function<std::string(const std::string&)>& problem) {
    constexpr int Tries = 3;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        const auto first = readHidden(what + ": ");
        if (!first) return std::nullopt;
        // A non-empty answer from problem rejects the password before it is asked a second time,
        // and that rejection uses up one of the three tries.
        if (const std::string why = problem(*first); !why.empty()) {
            say("  " + why + "; type another.\n");
            continue;
        }
        const auto again = readHidden("The same again: ");
        if (!again) return std::nullopt;
        if (*again == *first) return first;
        say("  The two passwords differ; type them again.\n");
    }
    return std::nullopt;
}

} // namespace velmora::db
