#pragma once

#include <optional>
#include <string>

#include "common/Decimal.h"

namespace velmora::pos {

using common::Decimal;

// A menu line of the working menu, as the register sells it.
struct MenuItem {
    int code = 0;         // the menu code as a number (FLD_PLU "0012" is 12)
    int stockId = 0;      // FLD_STOCK_ID
    std::string name;     // FLD_NAME
    Decimal price;        // FLD_SELL_PR1
    Decimal averageCost;  // FLD_AVR_PRICE: the accounting value stored with each bill line
    int stand = 0;        // FLD_STAND: position in the stand list
    bool disabled = false;
    Decimal maxDiscount;  // TBL_STOKI.FLD_MAX_DSC of its stock item
};

// Result codes of a look-up, kept as the bill's last error and shown by the register.
enum class LookUpResult : int {
    Found = 0,
    Missing = 2,     // "ЛИПСВАЩ АРТИКУЛ!"
    Empty = 5,       // no code typed
    Disabled = 6,    // "ЗАБРАНЕНА СТОКА!"
    Unavailable = 9, // the database could not be reached: nothing is known of the code
};

// The words the register shows for a failed look-up; empty where it shows nothing.
inline const char* lookUpMessage(LookUpResult result) {
    switch (result) {
    case LookUpResult::Missing:
        return "ЛИПСВАЩ АРТИКУЛ!";
    case LookUpResult::Disabled:
        return "ЗАБРАНЕНА СТОКА!";
    case LookUpResult::Unavailable:
        return "НЯМА ВРЪЗКА С БАЗАТА ДАННИ!";
    default:
        return "";
    }
}

struct LookUp {
    LookUpResult result = LookUpResult::Missing;
    MenuItem item;
};

struct ClientCard {
    std::string number;
    std::string holder;
    Decimal discount; // percent
};

// Found, Missing or Unavailable.
struct CardLookUp {
    LookUpResult result = LookUpResult::Missing;
    ClientCard card;
};

// Where the bill finds menu lines and client cards: the register's read-only connection.
class ItemCatalog {
public:
    virtual ~ItemCatalog() = default;
    // The menu line with this code ("%04d") in the working menu, joined to its stock item.
    virtual LookUp lookUpCode(int code) = 0;
    // The menu line of a stock item in the working menu (reloading stored lines).
    virtual LookUp lookUpStock(int stockId) = 0;
    virtual CardLookUp clientCard(const std::string& number) = 0;
};

} // namespace velmora::pos
