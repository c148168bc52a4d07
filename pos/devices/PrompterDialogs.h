#pragma once

#include "devices/vmCustomFiscalPrinter.h"
#include "pos/core/Register.h"

namespace velmora::pos {

// The drivers' messages and questions through the register's prompter (its dialogs on the screen).
class PrompterDialogs : public devices::DeviceDialogs {
public:
    explicit PrompterDialogs(Prompter& prompter) : m_prompter(prompter) {}
    void showMessage(std::string_view text) override;
    bool ask(std::string_view text, std::string_view caption) override;

private:
    Prompter& m_prompter;
};

} // namespace velmora::pos
