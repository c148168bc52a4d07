#pragma once

#include <string>

namespace velmora::backoffice {

// Every message and Yes/No question of the back office goes through here, so that tests answer in
// advance and no test waits on a dialog.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void message(const std::string& text) = 0;
    // true for Yes.
    virtual bool ask(const std::string& text, const std::string& title) = 0;
};

} // namespace velmora::backoffice
