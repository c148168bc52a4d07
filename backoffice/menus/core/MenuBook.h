#pragma once

#include <string>
#include <vector>

#include "db/Transaction.h"

namespace velmora::backoffice {

// One menu (TBL_MENU): the price list a register sells from, chosen there by its number (WorkMenu).
struct MenuEntry {
    int id = 0;
    std::string name;
};

// Every menu in name order; the first is the one the menus module opens with.
std::vector<MenuEntry> menusByName(db::Transaction& tr);

// Adds an empty menu and returns its number; MasterRefused for an empty name.
int createMenu(db::Transaction& tr, const std::string& name, int userId);

// Adds a menu holding a copy of every line of another (codes, names, prices, links, stands, groups,
// disabled flags) and returns its number; MasterRefused for an empty name or a menu that is gone.
int copyMenu(db::Transaction& tr, int fromMenu, const std::string& name, int userId);

} // namespace velmora::backoffice
