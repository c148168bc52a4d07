/*
 * Holds the fixed table of back-office modules, each pairing its number with a frame class, a
 * header caption and symbol, and the rights row that guards it; moduleByNumber looks a module up
 * by number.
 */
#include "backoffice/base/core/Modules.h"

#include "backoffice/base/core/UserRights.h"

namespace velmora::backoffice {

// The menus and the kitchen orders have no rights row of their own: the menus are kept with the
// nomenclature, the orders are requests to suppliers.
const std::vector<Module>& modules() {
    using R = UserRights;
    // Built once on first call and returned by reference. Several modules share a right: 2 and 3
    // use Deliveries, 11 and 12 Payments, 10 and 17 Nomenclature, and 8 and 18 Requests.
    static const std::vector<Module> all = {
        {1, "TFrameStoki", "С Т О К И", 101, R::Stock},
        {2, "TFrameInRazp", "Д О С Т А В К И ", 118, R::Deliveries},
        {3, "TFrameInInv", "Д О С Т А В К И  ФАКТУРИ", 118, R::Deliveries},
        {4, "TFrameSell", "П Р О Д А Ж Б И", 145, R::Sales},
        {5, "TFrameBon", "Б О Н О В Е", 64, R::Bills},
        {7, "TFrameRev", "Р Е В И З И Я", 203, R::Revisions},
        {8, "TFrameRequest", "З А Я В К И", 198, R::Requests},
        {9, "TFrameReport", "С П Р А В К И", 165, R::Reports},
        {10, "TFrameNom", " Н О М Е Н К Л А Т У Р А", 168, R::Nomenclature},
        {11, "TFramePayVendor", "П Л А Щ А Н И Я  К Ъ М  Д О С Т А В Ч И Ц И", 64, R::Payments},
        {12, "TFramePayClient", "П Л А Щ А Н И Я  К Ъ М  К Л И Е Н Т И", 64, R::Payments},
        {13, "TFrameOrder", "О Р Д Е Р И", 207, R::CashOrders},
        {15, "TFrameScrap", "Б Р А К", 64, R::Scrap},
        {17, "TFrameMenu", "М Е Н Ю", 35, R::Nomenclature},
        {18, "TFrameROrder", "П О Р Ъ Ч К И", 35, R::Requests},
        {19, "TFrameSystem", " С И С Т Е М Н И", 118, R::System},
    };
    return all;
}

// A linear scan of the table. Numbers with no entry, such as 0 (no module shown), 6, 14 or 16,
// give nullopt.
std::optional<Module> moduleByNumber(int number) {
    for (const Module& m : modules())
        if (m.number == number) return m;
    return std::nullopt;
}

} // namespace velmora::backoffice
