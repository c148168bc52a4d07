#pragma once

#include <string>

#include "db/Transaction.h"

namespace velmora::backoffice {

// A menu (TBL_MENU) is the price list a register sells from, chosen there by its number (WorkMenu); the
// menus are listed by name with the shared choice lists (ChoiceList::Menus).

// Adds an empty menu and returns its number; SaveRefused for an empty name.
int createMenu(db::Transaction& tr, const std::string& name, int userId);

// Adds a menu holding a copy of every line of another (codes, names, prices, links, stands, groups,
// disabled flags) and returns its number; SaveRefused for an empty name or a menu that is gone.
int copyMenu(db::Transaction& tr, int fromMenu, const std::string& name, int userId);

} // namespace velmora::backoffice
