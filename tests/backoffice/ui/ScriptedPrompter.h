#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/base/core/Prompter.h"

namespace velmora::test {

// Answers questions and file choices as told in advance and keeps every text shown.
class ScriptedPrompter : public backoffice::Prompter {
public:
    void message(const std::string& text) override { messages.push_back(text); }
    bool ask(const std::string& text, const std::string&) override {
        questions.push_back(text);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return yes;
    }
    std::optional<std::string> chooseFile(const std::string& title, const std::string& filter,
                                          const std::string& folder) override {
        fileChoices.push_back({title, filter, folder});
        std::optional<std::string> chosen;
        if (!files.empty()) {
            chosen = files.front();
            files.pop_front();
        }
        return chosen;
    }
    std::vector<std::string> messages, questions;
    std::deque<bool> answers;
    struct FileChoice {
        std::string title, filter, folder;
    };
    std::vector<FileChoice> fileChoices;          // what each file choice showed
    std::deque<std::optional<std::string>> files; // the answers, in order; none left: cancelled
};

} // namespace velmora::test
