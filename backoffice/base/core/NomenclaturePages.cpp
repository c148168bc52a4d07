/*
 * Builds the fixed descriptions of the master-data pages in the "Номенклатура" and "Системни"
 * modules, and the tab lists that hold them. Each page is a MasterTableDef: the table, the grid
 * columns, the editor fields, the values written into new rows and the tables whose rows refer to
 * a row. Each page function keeps its definition in a function-local static, built on the first
 * call. The tab lists store pointers to those statics, and the pointers stay valid for the rest of
 * the program. tabsOfModule maps a module number to one of the two tab lists.
 */
#include "backoffice/base/core/NomenclaturePages.h"

#include "backoffice/base/core/Modules.h"
#include "backoffice/base/core/UserRights.h"
#include "db/Statement.h"

namespace velmora::backoffice {

using Kind = MasterField::Kind;

namespace {

// Shorthand for a plain field given only its column, caption and length limit. Every other member
// keeps the default of MasterField.
MasterField text(const char* name, const char* caption, int maxLength) {
    return MasterField{.name = name, .caption = caption, .maxLength = maxLength};
}

} // namespace

// Contractors: suppliers, clients or both, as picked by FLD_TYPE. The bank details come in two
// sets, one general and one for VAT. The references list four tables whose rows point back to a
// contractor through the named column, so a contractor can be reached from deliveries, sales,
// payments and the stock book.
const MasterTableDef& contractorsPage() {
    static const MasterTableDef def{
        .table = "TBL_CONTR",
        .title = "Контрагенти",
        .editorCaption = "Контрагент",
        .exportName = "contragenti",
        .columns = {{"Дан. номер", "FLD_VATNUM"},
                    {"Контрагент", "FLD_NAME"},
                    {"Град", "FLD_TOWN"},
                    {"Телефон", "FLD_PHONE"},
                    {"МОЛ", "FLD_MOL"}},
        .fields = {text("FLD_NAME", "Наименование", 32),
                   {.name = "FLD_TYPE",
                    .caption = "Тип",
                    .kind = Kind::Choice,
                    .choices = {"Доставчик", "Клиент", "Дост./Кл."}},
                   text("FLD_VATNUM", "Данъчен номер", 10),
                   text("FLD_BULSTAT", "Булстат", 16),
                   text("FLD_TOWN", "Град", 16),
                   text("FLD_ADDR", "Адрес", 32),
                   text("FLD_ZIP", "Пощ. код", 5),
                   text("FLD_PHONE", "Телефон", 31),
                   text("FLD_E_MAIL", "E-mail", 32),
                   text("FLD_MOL", "МОЛ", 32),
                   {.name = "FLD_VATREG", .caption = "Регистриран по ДДС", .kind = Kind::Flag},
                   text("FLD_BANK", "Банка", 32),
                   text("FLD_BSMETKA", "Сметка", 16),
                   text("FLD_BCODE", "Банков код", 16),
                   text("FLD_BANK_VAT", "Банка (ДДС)", 32),
                   text("FLD_BSMETKA_VAT", "Сметка (ДДС)", 16),
                   text("FLD_BCODE_VAT", "Банков код (ДДС)", 16)},
        .references = {{"TBL_IN", "FLD_DOST", "доставки"},
                       {"TBL_SELL", "FLD_CLIENT", "продажби"},
                       {"TBL_PAY", "FLD_CONTR", "плащания"},
                       {"TBL_STOCK_BOOK", "FLD_CONTR", "складовия дневник"}},
    };
    return def;
}

// Loyalty cards of the register's clients. The status fields are read-only figures shown beside
// the editor.
const MasterTableDef& clientCardsPage() {
    // Gives every status field 3 decimals, whatever its kind. The date and text entries get the
    // value too, and it only matters to the kinds that format numbers.
    const auto shown = [](const char* name, const char* caption, Kind kind) {
        return MasterField{.name = name, .caption = caption, .kind = kind, .decimals = 3};
    };
    // FLD_TYPE_DSC starts new cards at choice 1 instead of the first entry. FLD_DSC holds the
    // percentage used when the discount is set on the card rather than looked up in a table.
    static const MasterTableDef def{
        .table = "TBL_CLCARD",
        .title = "Клиентски карти",
        .editorCaption = "Клиентски карти",
        .newCaption = "Нова",
        .exportName = "clcard",
        .columns = {{"Карта номер", "FLD_CARD_NUM"},
                    {"Клиент", "FLD_NAME"},
                    {"Сума", "FLD_TOTAL", 2},
                    {"Точки", "FLD_POINTS"}},
        .fields = {text("FLD_CARD_NUM", "Карта номер", 13),
                   {.name = "FLD_START_DATA", .caption = "Издадена на", .kind = Kind::Date},
                   {.name = "FLD_END_DATA", .caption = "Валидна до", .kind = Kind::Date},
                   text("FLD_VATNUM", "ЕГН", 10),
                   text("FLD_NAME", "Клиент", 36),
                   text("FLD_TOWN", "Град", 36),
                   text("FLD_ADRRESS", "Адрес", 36),
                   text("FLD_PHONE", "Телефон", 36),
                   {.name = "FLD_TYPE_DSC",
                    .caption = "Тип отстъпка",
                    .kind = Kind::Choice,
                    .choices = {"По таблица", "Зададена"},
                    .initial = 1},
                   {.name = "FLD_DSC", .caption = "Отсъпка %", .kind = Kind::Decimal},
                   text("FLD_NOTE", "Бележки", 64)},
        // The register keeps the totals of a card; a new card starts them at nought.
        .insertedWith = {{"FLD_TOTAL_DSC", 0}, {"FLD_TOTAL", 0}, {"FLD_POINTS", "0"}},
        .status = {shown("FLD_LAST_BUY", "Посл. покупка", Kind::Date),
                   shown("FLD_TOTAL", "Оборот", Kind::Decimal),
                   shown("FLD_TOTAL_DSC", "Сума отст.", Kind::Decimal),
                   shown("FLD_POINTS", "Точки", Kind::Text)},
    };
    return def;
}

// Units of measure. Each new row gets FLD_BASE 1 and FLD_TYPE 0, neither of which the editor
// shows. FLD_COUNT marks units that are counted in whole pieces. Goods refer to a unit through
// FLD_MEASURE.
const MasterTableDef& unitsPage() {
    static const MasterTableDef def{
        .table = "TBL_MERKI",
        .title = "Мерки",
        .editorCaption = "Мерки",
        .exportName = "merki",
        .printDated = true,
        .columns = {{"Мярка", "FLD_NAME"}, {"Съкр.", "FLD_SNAME"}},
        .fields = {{.name = "FLD_NAME", .caption = "Мярка", .maxLength = 32},
                   {.name = "FLD_SNAME", .caption = "Съкр.", .maxLength = 5},
                   {.name = "FLD_COUNT", .caption = "Цяло количество", .kind = Kind::Flag}},
        .insertedWith = {{"FLD_BASE", 1}, {"FLD_TYPE", 0}},
        .references = {{"TBL_STOKI", "FLD_MEASURE", "стоки"}},
    };
    return def;
}

// Trade marks, listed by name because orderBy is set. Goods refer to a trade mark through
// FLD_TRMARK.
const MasterTableDef& trademarksPage() {
    static const MasterTableDef def{
        .table = "TBL_TRMARK",
        .title = "Търговски марки",
        .editorCaption = "Търговска марка",
        .exportName = "trmark",
        .orderBy = "FLD_NAME",
        .columns = {{"Търговска марка", "FLD_NAME"}},
        .fields = {{.name = "FLD_NAME", .caption = "Търговска марка", .maxLength = 64}},
        .references = {{"TBL_STOKI", "FLD_TRMARK", "стоки"}},
    };
    return def;
}

// Free-text descriptions that goods refer to through FLD_DESCRIPT. The grid is sorted by name, as
// on the trade-mark page.
const MasterTableDef& descriptionsPage() {
    static const MasterTableDef def{
        .table = "TBL_DESCRIPT",
        .title = "Описания",
        .editorCaption = "Описание",
        .exportName = "descr",
        .orderBy = "FLD_NAME",
        .columns = {{"Описание", "FLD_NAME"}},
        .fields = {{.name = "FLD_NAME", .caption = "Описание", .maxLength = 64}},
        .references = {{"TBL_STOKI", "FLD_DESCRIPT", "стоки"}},
    };
    return def;
}

// Stands, each with the output a stand's orders go to. This page sets no exportName.
const MasterTableDef& standsPage() {
    static const MasterTableDef def{
        .table = "TBL_STANDS",
        .title = "Щандове",
        .editorCaption = "Щанд",
        .columns = {{"Щанд", "FLD_NAME"}},
        .fields = {{.name = "FLD_NAME", .caption = "Щанд", .maxLength = 32},
                   {.name = "FLD_PORT_TYPE",
                    .caption = "Тип",
                    .kind = Kind::Choice,
                    .choices = {"Принтер", "Comm"}},
                   {.name = "FLD_PORT",
                    .caption = "Порт",
                    .kind = Kind::Entry,
                    .maxLength = 64,
                    .entriesFollow = "FLD_PORT_TYPE",
                    .entriesByChoice = {{"LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6"},
                                        {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"}}}},
        .references = {{"TBL_STOKI", "FLD_STAND", "стоки"},
                       {"TBL_MENU_ITEMS", "FLD_STAND", "редове от менюто"}},
    };
    return def;
}

// Discount scale: each row pairs an amount with a discount. Both columns show 2 decimals.
const MasterTableDef& discountsPage() {
    static const MasterTableDef def{
        .table = "TBL_DISCOUNTS",
        .title = "Отстъпки",
        .editorCaption = "Отстъпки",
        .exportName = "disc",
        .columns = {{"Сума", "FLD_SUMA", 2}, {"Отстъпка", "FLD_DSC", 2}},
        .fields = {{.name = "FLD_SUMA", .caption = "Сума", .kind = Kind::Decimal},
                   {.name = "FLD_DSC", .caption = "Отстъпка", .kind = Kind::Decimal}},
    };
    return def;
}

// Kinds of delivery and sales documents.
const MasterTableDef& documentKindsPage() {
    static const MasterTableDef def{
        .table = "TBL_DOCS",
        .title = "Документи",
        .editorCaption = "Редактиране на документи",
        .exportName = "Docs",
        .columns = {{"Документ", "FLD_NAME"},
                    {"Съкр.", "FLD_SNAME"},
                    {"Форма", "FLD_REPORT"},
                    {"ДДС", "FLD_VAT"},
                    {.title = "Тип",
                     .field = "TYPE_NAME",
                     .expression =
                         "case FLD_TYPE when 0 then 'доставки' when 1 then 'продажби' else 'error' end"}},
        .fields = {{.name = "FLD_NAME", .caption = "Наименование", .maxLength = 32},
                   {.name = "FLD_SNAME", .caption = "Съкр.", .maxLength = 5},
                   {.name = "FLD_REPORT", .caption = "Форма за печат", .maxLength = 32},
                   {.name = "FLD_TYPE",
                    .caption = "Тип на документа",
                    .kind = Kind::Choice,
                    .choices = {"Доставки", "Продажби"}},
                   {.name = "FLD_COUNTER", .caption = "Брояч", .kind = Kind::Counter},
                   {.name = "FLD_VAT", .caption = "ДДС", .kind = Kind::Flag},
                   // The price a new sales line takes; kinds of older databases hold any of the five.
                   {.name = "FLD_PRICE",
                    .caption = "Продажба по",
                    .kind = Kind::Choice,
                    .choices = {"доставна цена", "средна цена", "продажна цена", "продажна цена 2",
                                "продажна цена 3"},
                    .shownWhile = std::pair<std::string, int>("FLD_TYPE", 1)}},
        .references = {{"TBL_IN", "FLD_TYPE", "доставки"}, {"TBL_SELL", "FLD_TYPE", "продажби"}},
    };
    return def;
}

namespace {

// Columns a user row keeps that the other kind of user does not use: written 0 for a new row.
std::map<std::string, db::Value> unusedFlags() {
    // Gives 13 entries: FLD_SERVICE, FLD_MAN and FLD_F1 to FLD_F11. The loop bound 11 matches the
    // eleven function-key flags added to cashUsersPage.
    std::map<std::string, db::Value> flags{{"FLD_SERVICE", 0}, {"FLD_MAN", 0}};
    for (int key = 1; key <= 11; ++key)
        flags["FLD_F" + std::to_string(key)] = 0;
    return flags;
}

// Someone must be left who may open "Системни", where the users are kept: else nobody could ever give
// a right again.
void keepsAUserWhoMayEditUsers(db::Transaction& tr) {
    // Reads only back-office users (FLD_TYPE 0), as the given transaction sees them. The
    // register's operators never count.
    db::Statement users(tr, "select FLD_RIGHTS from TBL_USERS where FLD_TYPE = 0");
    users.open();
    while (users.fetch())
        if (UserRights::decode(users.opt<std::string>("FLD_RIGHTS").value_or("")).has(UserRights::System)) {
            users.close();
            return;
        }
    // The loop reached the end without finding a user with the System right. The refusal is thrown
    // as SaveRefused.
    throw SaveRefused("Няма да остане потребител с право „Системни“, който да поддържа потребителите. "
                      "Нищо не е записано.");
}

} // namespace

// Back-office users: the rows of TBL_USERS with FLD_TYPE 0. Their rights set which modules open.
// The keeps hook refuses a change that would leave no one with the System right.
const MasterTableDef& usersPage() {
    static const MasterTableDef def{
        .table = "TBL_USERS",
        .title = "Оператори",
        .editorCaption = "Потребители",
        .exportName = "users",
        .columns = {{"Наименование", "FLD_NAME"}},
        .fields = {{.name = "FLD_NAME", .caption = "Име", .maxLength = 64},
                   {.name = "FLD_PASSWORD", .caption = "Парола", .kind = Kind::Password},
                   {.name = "FLD_CARD", .caption = "Номер карта", .maxLength = 16},
                   // The log-in takes the name in capitals.
                   {.name = "FLD_SNAME", .caption = "Лог. име", .maxLength = 16, .upperCase = true},
                   {.name = "FLD_RIGHTS", .caption = "Права", .kind = Kind::Rights}},
        .insertedWith =
            [] {
                // Adds FLD_SERV to the 13 unused flags, so a new back-office user is written with
                // 14 zeroed columns. These are columns that only the register's operators edit.
                auto columns = unusedFlags();
                columns["FLD_SERV"] = 0;
                return columns;
            }(),
        .scope = {{"FLD_TYPE", 0}},
        .references = {{"TBL_IN", "FLD_USER", "доставки"},
                       {"TBL_SELL", "FLD_USER", "продажби"},
                       {"TBL_PAY", "FLD_USER", "плащания"}},
        .keeps = keepsAUserWhoMayEditUsers,
    };
    return def;
}

// The register's operators: the rows of the same TBL_USERS with FLD_TYPE 1. The lambda builds the
// definition once, adding the function-key flags after the fixed fields.
const MasterTableDef& cashUsersPage() {
    static const MasterTableDef def = [] {
        MasterTableDef d{
            .table = "TBL_USERS",
            .title = "Оператори каси",
            .editorCaption = "Потребители - каса",
            .exportName = "serv",
            .printDated = true,
            .columns = {{"Наименование", "FLD_NAME"}},
            .fields = {{.name = "FLD_NAME", .caption = "Име", .maxLength = 64},
                       {.name = "FLD_PASSWORD", .caption = "Парола", .kind = Kind::Password},
                       // The register's log-in takes a code of digits.
                       {.name = "FLD_SNAME", .caption = "Лог. име", .maxLength = 16, .digitsOnly = true},
                       {.name = "FLD_SERVICE", .caption = "Сервиз", .kind = Kind::Flag},
                       {.name = "FLD_SERV", .caption = "Сервиз %", .kind = Kind::Decimal},
                       {.name = "FLD_MAN", .caption = "Управител", .kind = Kind::Flag}},
            .scope = {{"FLD_TYPE", 1}},
            .references = {{"TBL_BON", "FLD_USER", "сметки"},
                           {"TBL_RORDER", "FLD_USER", "поръчки"},
                           {"TBL_OTCHET", "FLD_USER", "оборота"}},
        };
        // Captions of the eleven function keys, in key order. The loop below reads entry key−1.
        const char* keys[] = {"Дебит", "Чек",      "Карта",    "Бон",    "Оборот",   "Кл. карта",
                              "Стоки", "Оператор", "Отстъпка", "Прикл.", "Настройки"};
        // Appends FLD_F1 to FLD_F11 as flags after FLD_MAN. For example, key 11 gives field
        // "FLD_F11" with caption "F11 - Настройки".
        for (int key = 1; key <= 11; ++key)
            d.fields.push_back({.name = "FLD_F" + std::to_string(key),
                                .caption = "F" + std::to_string(key) + " - " + keys[key - 1],
                                .kind = Kind::Flag});
        return d;
    }();
    return def;
}

// Seven tabs in display order. "Групи" has no page and shows the group tree instead.
const std::vector<NomenclatureTab>& nomenclatureTabs() {
    // "Меню" is kept by its own module and is not a tab here.
    static const std::vector<NomenclatureTab> tabs{
        {"Контрагенти", &contractorsPage()},
        {"Клиентски карти", &clientCardsPage()},
        {"Мерки", &unitsPage()},
        {"Търговски марки", &trademarksPage()},
        {"Описания", &descriptionsPage()},
        {"Групи", nullptr, TabView::GroupTree},
        {"Щандове", &standsPage()},
    };
    return tabs;
}

// Five tabs. "Броячи" has no page and shows the counters view. Both user pages work on TBL_USERS
// and differ by FLD_TYPE.
const std::vector<NomenclatureTab>& systemTabs() {
    static const std::vector<NomenclatureTab> tabs{
        {"Документи", &documentKindsPage()},  {"Броячи", nullptr, TabView::Counters},
        {"Отстъпки", &discountsPage()},       {"Потребители", &usersPage()},
        {"Оператори каси", &cashUsersPage()},
    };
    return tabs;
}

const std::vector<NomenclatureTab>& tabsOfModule(int module) {
    // Any other module number gets this empty static list. Because it is static, the reference
    // returned stays valid.
    static const std::vector<NomenclatureTab> none;
    if (module == NomenclatureModule) return nomenclatureTabs();
    if (module == SystemModule) return systemTabs();
    return none;
}

} // namespace velmora::backoffice
