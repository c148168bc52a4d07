#pragma once

#include <optional>
#include <string>

namespace velmora::backoffice {

// Every message, Yes/No question and file choice of the back office goes through here, so that tests answer in
// advance and no test waits on a dialog.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void message(const std::string& text) = 0;
    // true for Yes.
    virtual bool ask(const std::string& text, const std::string& title) = 0;
    // An existing file chosen to open, starting in `folder`; nothing when the choice is cancelled.
    // `filter`: "Report files (*.prt);;All files (*)".
    virtual std::optional<std::string> chooseFile(const std::string& title, const std::string& filter,
                                                  const std::string& folder) = 0;
};

} // namespace velmora::backoffice
