#pragma once

#include <functional>
#include <optional>
#include <string>

namespace velmora::db {

// Asks for a new password on a terminal: typed twice without echo, asked again when the two differ or
// when `problem` (a rule of the password) says why it cannot be used. The prompts and complaints go to
// `promptFd`, the keys come from `terminalFd`, whose echo is off only while a password is typed (and is
// put back when a signal ends the program meanwhile).
class PasswordPrompt {
public:
    PasswordPrompt(int terminalFd, int promptFd) : m_in(terminalFd), m_out(promptFd) {}

    // The password, or nothing when the input ended (Ctrl-D) or three tries failed.
    std::optional<std::string> ask(const std::string& what,
                                   const std::function<std::string(const std::string&)>& problem);

private:
    std::optional<std::string> readHidden(const std::string& prompt);
    void say(const std::string& text);

    int m_in;
    int m_out;
};

} // namespace velmora::db
