#include "db/tool/FirstRestaurant.h"

#include "common/Password.h"
#include "common/Text.h"
#include "db/Statement.h"

namespace velmora::db {

namespace {

constexpr std::size_t ShortestPassword = 4;

// The document kinds every restaurant starts with (the demo restaurant has the same). Deliveries
// (type 0): the delivery invoice must be kind 1, whose counter numbers the delivery invoices. Sales
// (type 1): FLD_PRICE is the price a new line starts with (1 average, 2 sale price).
struct DocumentKind {
    int id;
    const char* name;
    const char* shortName;
    int type;
    const char* report;
    int price;
    int vat;
    int inv;
    const char* counter;
};
constexpr DocumentKind DocumentKinds[] = {
    {1, "Фактура доставка", "ФД", 0, "dostinv.prt", 0, 1, 0, "INVOICE_COUNTER_GEN"},
    {2, "Доставка", "Д", 0, "dostrazp.prt", 0, 0, 0, "DOST_COUNTER_GEN"},
    {3, "Фактура", "Ф", 1, "faktura.prt", 2, 1, 1, "SELL_COUNTER_GEN"},
    {4, "Стокова разписка", "СР", 1, "razpiska.prt", 2, 0, 0, "SELL_NOTE_COUNTER_GEN"},
    {5, "Протокол по средна цена", "П", 1, "protokol.prt", 1, 0, 0, "PROTOCOL_COUNTER_GEN"},
};
// The schema makes the first three counters; these are the restaurant's own.
constexpr const char* OwnCounters[] = {"SELL_NOTE_COUNTER_GEN", "PROTOCOL_COUNTER_GEN"};

// Every right of the back office: per module, 5 + 31 (the five columns of its row of the rights grid)
// for the first 16 modules, 5 + 0 for the other 15, as the users page stores them.
std::string everyRight() {
    return std::string(16, '$') + std::string(15, '\x05');
}

} // namespace

std::string FirstRestaurant::passwordProblem(std::string_view password, std::size_t longest) {
    const std::string plain = common::trimTrailing(password, ' ');
    if (!common::isValidUtf8(plain)) return "the password is not valid UTF-8 text";
    const std::size_t length = common::utf8Length(plain);
    if (length < ShortestPassword)
        return "the password is shorter than 4 characters (blanks at the end do not count)";
    if (longest > 0 && length > longest)
        return "the password is longer than " + std::to_string(longest) +
               " characters, which the log-in box cannot take";
    return {};
}

std::string FirstRestaurant::vatProblem(const common::Decimal& vat) {
    if (vat < common::Decimal::fromInt(0) || vat >= common::Decimal::fromInt(100))
        return "the VAT rate must be at least 0 and below 100 per cent";
    if (vat.rounded(3) != vat) return "the VAT rate has more than 3 decimals";
    return {};
}

void FirstRestaurant::writeInto(Database& db) const {
    {
        // Counters are generators, which must exist (committed) before a kind names them.
        Transaction ddl(db);
        for (const char* counter : OwnCounters)
            exec(ddl, std::string("create generator ") + counter);
        ddl.commit();
    }
    Transaction tr(db);
    const std::string adminHash = common::hashPassword(common::trimTrailing(adminPassword, ' '));
    const std::string managerHash = common::hashPassword(common::trimTrailing(managerPassword, ' '));
    exec(tr,
         "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_PASSWORD, FLD_RIGHTS) "
         "values (1, 0, ?, ?, ?, ?)",
         AdminName, AdminLogIn, adminHash, everyRight());
    exec(
        tr,
        "insert into TBL_USERS (FLD_ID, FLD_TYPE, FLD_NAME, FLD_SNAME, FLD_PASSWORD, FLD_MAN, FLD_SERVICE, "
        "FLD_SERV, FLD_F1, FLD_F2, FLD_F3, FLD_F4, FLD_F5, FLD_F6, FLD_F7, FLD_F8, FLD_F9, FLD_F10, FLD_F11) "
        "values (2, 1, ?, ?, ?, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)",
        ManagerName, ManagerCode, managerHash);
    exec(tr, "set generator USERS_ID_GEN to 2");
    for (const DocumentKind& k : DocumentKinds)
        exec(tr,
             "insert into TBL_DOCS (FLD_ID, FLD_NAME, FLD_SNAME, FLD_TYPE, FLD_REPORT, FLD_PRICE, FLD_VAT, "
             "FLD_INV, FLD_COUNTER) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             k.id, k.name, k.shortName, k.type, k.report, k.price, k.vat, k.inv, k.counter);
    exec(tr, "set generator DOCS_ID_GEN to " + std::to_string(std::size(DocumentKinds)));
    exec(tr,
         "insert into TBL_MENU (FLD_ID, FLD_NAME, FLD_DTTIME, FLD_DTTIME_EDIT, FLD_USER) "
         "values (?, ?, current_timestamp, current_timestamp, 1)",
         MenuId, MenuName);
    exec(tr, "set generator MENU_ID_GEN to " + std::to_string(MenuId));
    exec(tr, "update TBL_SETUP set FLD_VAT = ?", vat);
    tr.commit();
}

} // namespace velmora::db
