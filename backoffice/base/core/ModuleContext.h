#pragma once

// What the shell hands to each module it shows: the data, the questions, the settings, the user, and
// the other modules' choosers as callables, so that no module includes another or the main window.
#include <functional>
#include <optional>

#include "backoffice/base/core/OrvaneSettings.h"
#include "backoffice/base/core/Prompter.h"
#include "db/Transaction.h"
#include "devices/ScannerSettings.h"

namespace velmora::backoffice {

struct ModuleContext {
    // The program's one transaction: lists read on it, every change is written through UnitOfWork(tr).
    db::Transaction& tr;
    Prompter& prompter;
    const OrvaneSettings& settings;
    int userId = 0; // the user logged in (TBL_USERS.FLD_ID), who is recorded with each change
    // A stock item or recipe picked by the user in the stock choice; nothing when cancelled.
    std::function<std::optional<int>()> chooseStock = {};
    // The recipe card of a recipe; true when it was saved.
    std::function<bool(int recipeId)> openRecipe = {};
    // A contractor picked in the contractors' choice (type: -1 any, 0 suppliers, 1 clients); nothing
    // when cancelled.
    std::function<std::optional<int>(int type)> chooseContractor = {};
    // The firm's data (VAT rate, report folder, what documents print); none outside a connected firm.
    const FirmData* firm = nullptr;
    // The barcode scanner's settings; none where no scanner is set up (a code is then typed).
    std::optional<devices::ScannerSettings> scanner = {};
};

} // namespace velmora::backoffice
