#pragma once

#include <string>
#include <vector>

#include "backoffice/base/core/MasterTable.h"

namespace velmora::backoffice {

// What a tab shows besides a page of the shared pattern.
enum class TabView { Page, GroupTree, Counters };

// One tab of a nomenclature frame: its caption and, once built, the page it holds.
struct NomenclatureTab {
    std::string caption;
    const MasterTableDef* page = nullptr; // a Page tab without one says it is not yet available
    TabView view = TabView::Page;
};

// The tabs of module 10 ("Номенклатура") and of module 19 ("Системни"), in order.
const std::vector<NomenclatureTab>& nomenclatureTabs();
const std::vector<NomenclatureTab>& systemTabs();
// The tabs of a module number; empty for a module without nomenclature pages.
const std::vector<NomenclatureTab>& tabsOfModule(int module);

// The pages built so far.
const MasterTableDef& contractorsPage();
const MasterTableDef& clientCardsPage();
const MasterTableDef& unitsPage();
const MasterTableDef& trademarksPage();
const MasterTableDef& descriptionsPage();
const MasterTableDef& standsPage();
const MasterTableDef& discountsPage();
const MasterTableDef& documentKindsPage();
// Back-office users ("Потребители") and the register's operators ("Оператори каси").
const MasterTableDef& usersPage();
const MasterTableDef& cashUsersPage();

} // namespace velmora::backoffice
