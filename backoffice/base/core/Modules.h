#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::backoffice {

// The modules of the back office: each a frame that fills the main window, shown by number.
struct Module {
    int number = 0;
    std::string frame;   // the frame's class name
    std::string caption; // the header band's caption while it is shown
    int symbol = 0;      // the header band's symbol
    int right = 0;       // the row of the rights grid that guards it (UserRights::Right)
};

// The modules built on frames of their own.
inline constexpr int StockModule = 1; // the goods and the recipes
inline constexpr int DeliveriesModule = 2;
inline constexpr int DeliveryInvoicesModule = 3;
inline constexpr int CountsModule = 7;
inline constexpr int CashOrdersModule = 13;
inline constexpr int TableOrdersModule = 18;
inline constexpr int SalesModule = 4;
inline constexpr int BillsModule = 5;
inline constexpr int VendorPaymentsModule = 11;
inline constexpr int ClientPaymentsModule = 12;
inline constexpr int MenuModule = 17;
inline constexpr int ReportsModule = 9;
inline constexpr int NomenclatureModule = 10;
inline constexpr int SystemModule = 19; // also keeps the document kinds and the users

// Module 0: none shown.
inline constexpr const char* NoModuleCaption = "Р Е С Т О Р А Н Т";
inline constexpr int NoModuleSymbol = 70;

const std::vector<Module>& modules();
std::optional<Module> moduleByNumber(int number);

} // namespace velmora::backoffice
