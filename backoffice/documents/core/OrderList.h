#pragma once

// The orders the back office keeps and reviews: cash vouchers written here (income and expense) and the
// table orders the register stores. The lists' queries with bound parameters and their sums; one new cash
// voucher saved in a unit of work. Neither moves stock.
#include <optional>
#include <string>
#include <vector>

#include "backoffice/base/core/UnitOfWork.h"
#include "backoffice/documents/core/DeliveryList.h"
#include "common/DateTime.h"
#include "common/Decimal.h"

namespace velmora::backoffice::documents {

// "Тип" of the cash order list: "Всички", "Приходни", "Разходни".
enum class CashOrderKinds { All = 0, Income = 1, Expense = 2 };

// The cash orders of the dates: columns of TBL_ORDER and TYPE_TEXT ("приходен", "разходен", "err"); the sum
// of FLD_SUMA first (the other two 0). Ordered by date and number.
ListQuery cashOrders(const common::Date& from, const common::Date& to, CashOrderKinds kinds);
std::string cashOrderTypeText(int type);

// A new cash voucher ("ОРДЕР"): income (0, "ПРИХОДЕН") or expense (1, "РАЗХОДЕН").
struct CashOrder {
    int type = 0;
    common::Date date;
    common::Time time;
    std::string contractor, reason, civilNumber, idCard;
    common::Decimal suma;
    int user = 0;
};
// A saved voucher by number and date; none when there is no such row.
std::optional<CashOrder> cashOrder(db::Transaction& tr, int id, const common::Date& date);
// Saves it with the next ORDER_ID_GEN number (currency 100, status 0) and returns the number.
int saveCashOrder(UnitOfWork& work, const CashOrder& order);

// The table orders whose moment (FLD_DATETIME) lies in the span, both ends included, with the register
// operator's short name FLD_SNAME; sum of FLD_NEW_SALDO first. `table` above 0 narrows to one table.
ListQuery tableOrders(const common::Timestamp& from, const common::Timestamp& to, int table = 0);
// Their items with the stock item's S_NAME and S_PLU and the operator's FLD_SNAME; sums of quantity, price
// and total.
ListQuery tableOrderItems(const common::Timestamp& from, const common::Timestamp& to, int table = 0);

// One table order as the review shows it: number, moment, table, guest, bill, and its items.
struct TableOrderItem {
    std::string plu, name;
    common::Decimal quan, price, total;
};
struct TableOrder {
    int id = 0;
    common::Date date;
    common::Time time;
    int table = 0, client = 0, bill = 0;
    std::vector<TableOrderItem> items;
};
// None when there is no such order.
std::optional<TableOrder> tableOrder(db::Transaction& tr, int id);

} // namespace velmora::backoffice::documents
