/*
 * Holds the definitions of the master-data pages and the tab lists that group them. Each page
 * function builds its MasterTableDef on the first call and returns the same object afterwards, so
 * the tab lists can keep its address. MasterTable works from these definitions: columns make the
 * list, fields the editor and the statements, insertedWith the fixed values of a new row, and
 * references the tables probed before a delete.
 */
#include "backoffice/masterdata/core/NomenclaturePages.h"

namespace velmora::backoffice {

using Kind = MasterField::Kind;

namespace {

// Sets only name, caption and maximum length; every other member, the kind among them, keeps
// MasterField's default, as in the name fields of unitsPage.
MasterField text(const char* name, const char* caption, int maxLength) {
    return MasterField{.name = name, .caption = caption, .maxLength = maxLength};
}

} // namespace

const MasterTableDef& contractorsPage() {
    // A function-local static is built once, on first use, and lives to the end of the program.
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
                   {.name = "FLD_TYPE", .caption = "Тип", .kind = Kind::Choice,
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
    // The type choices are listed in the order of the values 0, 1 and 2 that ContractorFilter
    // uses; a contractor found in deliveries, sales, payments or the stock book cannot be deleted,
    // and the message names the third text.
    return def;
}

const MasterTableDef& clientCardsPage() {
    // Status fields all get three decimals, which format uses for the Decimal ones.
    const auto shown = [](const char* name, const char* caption, Kind kind) {
        return MasterField{.name = name, .caption = caption, .kind = kind, .decimals = 3};
    };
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
                   {.name = "FLD_TYPE_DSC", .caption = "Тип отстъпка", .kind = Kind::Choice,
                    .choices = {"По таблица", "Зададена"}, .initial = 1},
                   {.name = "FLD_DSC", .caption = "Отсъпка %", .kind = Kind::Decimal},
                   text("FLD_NOTE", "Бележки", 64)},
        // The register keeps the totals of a card; a new card starts them at nought.
        .insertedWith = {{"FLD_TOTAL_DSC", 0}, {"FLD_TOTAL", 0}, {"FLD_POINTS", "0"}},
        .status = {shown("FLD_LAST_BUY", "Посл. покупка", Kind::Date),
                   shown("FLD_TOTAL", "Оборот", Kind::Decimal),
                   shown("FLD_TOTAL_DSC", "Сума отст.", Kind::Decimal),
                   shown("FLD_POINTS", "Точки", Kind::Text)},
    };
    // FLD_POINTS is stored as the text "0" and its status field is Text, so format shows it
    // through asString.
    return def;
}

const MasterTableDef& unitsPage() {
    static const MasterTableDef def{
        .table = "TBL_MERKI",
        .title = "Мерки",
        .editorCaption = "Мерки",
        .exportName = "merki",
        .columns = {{"Мярка", "FLD_NAME"}, {"Съкр.", "FLD_SNAME"}},
        .fields = {{.name = "FLD_NAME", .caption = "Мярка", .maxLength = 32},
                   {.name = "FLD_SNAME", .caption = "Съкр.", .maxLength = 5},
                   {.name = "FLD_COUNT", .caption = "Цяло количество", .kind = Kind::Flag}},
        .insertedWith = {{"FLD_BASE", 1}, {"FLD_TYPE", 0}},
        .references = {{"TBL_STOKI", "FLD_MEASURE", "стоки"}},
    };
    // A unit is kept while any stock names it in FLD_MEASURE.
    return def;
}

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

const MasterTableDef& standsPage() {
    static const MasterTableDef def{
        .table = "TBL_STANDS",
        .title = "Щандове",
        .editorCaption = "Щанд",
        .columns = {{"Щанд", "FLD_NAME"}},
        .fields = {{.name = "FLD_NAME", .caption = "Щанд", .maxLength = 32},
                   {.name = "FLD_PORT_TYPE", .caption = "Тип", .kind = Kind::Choice, .choices = {"Принтер", "Comm"}},
                   {.name = "FLD_PORT", .caption = "Порт", .kind = Kind::Entry, .maxLength = 64,
                    .entriesFollow = "FLD_PORT_TYPE",
                    .entriesByChoice = {{"LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6"},
                                        {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"}}}},
        .references = {{"TBL_STOKI", "FLD_STAND", "стоки"}, {"TBL_MENU_ITEMS", "FLD_STAND", "редове от менюто"}},
    };
    // The entries of "Порт" follow the index of "Тип": "Принтер" (0) offers LPT1 to LPT6, "Comm"
    // (1) COM1 to COM6.
    return def;
}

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
    // With no references, remove deletes a discount without any probe.
    return def;
}

// "Групи" has no page definition and is shown as a group tree.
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

// "Потребители" and "Оператори каси" carry only a title and no page definition.
const std::vector<NomenclatureTab>& systemTabs() {
    static const std::vector<NomenclatureTab> tabs{
        {"Отстъпки", &discountsPage()},
        {"Потребители"},
        {"Оператори каси"},
    };
    return tabs;
}

// Module 10 gets the nomenclature tabs, 19 the system tabs, any other number an empty list; the
// static empty vector lets a reference be returned for it.
const std::vector<NomenclatureTab>& tabsOfModule(int module) {
    static const std::vector<NomenclatureTab> none;
    if (module == 10)
        return nomenclatureTabs();
    if (module == 19)
        return systemTabs();
    return none;
}

} // namespace velmora::backoffice
