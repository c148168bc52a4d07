/*
 * Declares a Prompter that shows its messages, questions and file choice as dialogs over a window,
 * which setWindow can change after construction.
 */
#pragma once

#include "backoffice/base/core/Prompter.h"

class QWidget;

namespace velmora::backoffice {

// The Prompter as message boxes over a window.
class PrompterDialogs : public Prompter {
public:
    explicit PrompterDialogs(QWidget* over = nullptr) : m_over(over) {}
    void setWindow(QWidget* over) { m_over = over; }
    void message(const std::string& text) override;
    bool ask(const std::string& text, const std::string& title) override;
    std::optional<std::string> chooseFile(const std::string& title, const std::string& filter,
                                          const std::string& folder) override;

private:
    // The parent of each dialog; may be null.
    QWidget* m_over;
};

} // namespace velmora::backoffice
