/*
 * Passes the drivers' messages and questions on to the prompter as owned strings, asking with
 * false as the third argument.
 */
#include "pos/devices/PrompterDialogs.h"

namespace velmora::pos {

void PrompterDialogs::showMessage(std::string_view text) {
    m_prompter.message(std::string(text));
}

bool PrompterDialogs::ask(std::string_view text, std::string_view caption) {
    return m_prompter.ask(std::string(text), std::string(caption), false);
}

} // namespace velmora::pos
