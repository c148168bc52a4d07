#pragma once

#include <string>
#include <vector>

#include "db/Transaction.h"
#include "db/Value.h"

namespace velmora::backoffice {

// Where PLUs are counted: the program's own table name and an extra condition with "?" marks
// ("" for the whole table; "FLD_MENU = ?" with the menu's id for one menu's lines).
struct PluScope {
    std::string table;
    std::string where;
    std::vector<db::Value> params;
};

// Completes a typed PLU shorter than `length` as the stock card does: empty gives one more than
// the highest; a free prefix is padded with zeros and a final 1 ("12" gives "1201"); a taken prefix
// gives the first free number after the lowest PLU under it. Throws std::length_error when no free
// PLU of `length` digits is left. Bound parameters only.
std::string completePlu(db::Transaction& tr, const PluScope& scope, const std::string& typed, int length);

// A full-length PLU already used in the scope, by another row than `exceptId` (0: any row): by
// number (stock items: "0123" is taken by "123") or as text (menus).
bool pluTaken(db::Transaction& tr, const PluScope& scope, const std::string& plu, bool byNumber, int exceptId = 0);

} // namespace velmora::backoffice
