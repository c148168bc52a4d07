#pragma once

#include <deque>
#include <string>
#include <vector>

#include "backoffice/shell/core/Prompter.h"

namespace velmora::test {

// Answers questions as told in advance and keeps every text shown.
class ScriptedPrompter : public backoffice::Prompter {
public:
    void message(const std::string& text) override { messages.push_back(text); }
    bool ask(const std::string& text, const std::string&) override {
        questions.push_back(text);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    std::vector<std::string> messages, questions;
    std::deque<bool> answers;
};

} // namespace velmora::test
