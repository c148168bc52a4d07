#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "db/Transaction.h"

namespace velmora::backoffice {

// The erase of chosen groups of tables and the clearing of the operational data, both on the
// program's own transaction: every statement or none (a failure rolls back all of them). Both keep
// the stock books whole: the book rows of what they delete go with it.
class EraseData {
public:
    // A group of tables the erase dialog offers: its caption, whether it starts checked, and the
    // statements that empty it, in order.
    struct Box {
        const char* caption;
        bool initially;
        std::vector<const char*> statements;
    };
    static const std::vector<Box>& boxes();
    static std::vector<bool> initialChoice();
    // The statements of the checked boxes, box after box in the dialog's order.
    static std::vector<std::string> statementsFor(const std::vector<bool>& checked);
    // The captions of the checked boxes, for the question asked first.
    static std::vector<std::string> captionsOf(const std::vector<bool>& checked);

    // Runs the statements of the checked boxes and commits retaining. On a failure everything this
    // erase did is rolled back (retaining) and Failed is thrown with "Грешка при изтриване".
    static void erase(db::Transaction& tr, const std::vector<bool>& checked);

    // Clearing the operational data: every stock quantity becomes zero (the prices stay), and the
    // deliveries, sales invoices, bills, open tables and the turnover go. On a failure everything
    // is rolled back (retaining) and the engine's error is thrown.
    static const std::vector<const char*>& clearingStatements();
    static void clearOperationalData(db::Transaction& tr);

    static constexpr const char* EraseFailedText = "Грешка при изтриване";
    static constexpr const char* ClearQuestion = "Да се изтрият ли данните?";

    struct Failed : std::runtime_error {
        explicit Failed(const std::string& cause) : std::runtime_error(EraseFailedText), cause(cause) {}
        std::string cause; // the engine's message, for the log
    };
};

} // namespace velmora::backoffice
