#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Decimal.h"
#include "db/SqlFilter.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

// The filter dialog of the stock list: lists (0: "...", no filter) and date ranges (unset: no limit).
struct StockDetailFilter {
    int trademark = 0;
    int description = 0;
    int measure = 0;
    std::optional<common::Date> deliveredFrom, deliveredTo, soldFrom, soldTo;

    bool empty() const;
    void addTo(db::SqlFilter& filter) const;
};

// What the stock list's filter bar, group tree and filter dialog hold.
struct StockListFilter {
    enum class Comparison { None, NotEqual, Equal, Greater, Less };
    std::string plu;                          // "Код": the PLU begins with it (trailing blanks left out)
    std::string name;                         // the name begins with it, or contains it with `nameContains`
    bool nameContains = false;                // "Наименование"
    Comparison comparison = Comparison::None; // "Количество"
    common::Decimal quantity;
    int group = 0;    // the tree's group (0: root, every group)
    int subgroup = 0; // the tree's subgroup (0: none)
    StockDetailFilter details;

    // Goods only, with every filter that is set; bound values only.
    db::SqlFilter where() const;
};

// The comparison list of the filter bar, in the order of StockListFilter::Comparison.
const std::vector<std::string>& quantityComparisons();

// What the choice dialog's filters hold.
struct StockChoiceFilter {
    int kind = -1; // "Тип": -1 any, 0 goods, 1 recipes
    std::string plu;
    std::string name;
    bool nameContains = false;
    int group = 0, subgroup = 0, trademark = 0, description = 0; // 0: "..."

    db::SqlFilter where() const;
};

// The footer of the stock list: totals over the rows the filter lists.
struct StockTotals {
    common::Decimal quantity, deliveryValue, saleValue, averageMarkup;
};
StockTotals stockTotals(db::Transaction& tr, const StockListFilter& filter);

// The selects of the stock lists, without a where (a filter's where follows; the grid sorts).
inline constexpr const char* StockListSelect = "select FLD_PLU, FLD_NAME, (select m.FLD_SNAME from TBL_MERKI "
                                               "m where m.FLD_ID = TBL_STOKI.FLD_MEASURE) as "
                                               "MEASURE, FLD_QUAN, FLD_DOST_PR, FLD_NADC, FLD_SELL_PR, "
                                               "FLD_QUAN * FLD_SELL_PR as SUMA, FLD_RECIPE, FLD_ID "
                                               "from TBL_STOKI";
inline constexpr const char* StockChoiceSelect =
    "select FLD_PLU, FLD_NAME, FLD_RECIPE, FLD_QUAN, FLD_DOST_PR, FLD_SELL_PR, FLD_ID from TBL_STOKI";
// The stock card's tabs, for the item's id: its vendors' prices, and its movement, latest first.
inline constexpr const char* VendorPricesSelect =
    "select c.FLD_VATNUM, c.FLD_NAME, v.FLD_STOCK_ID, v.FLD_DATA, v.FLD_PRICE "
    "from TBL_CONTR c, TBL_VPRICE v where v.FLD_DOST = c.FLD_ID and v.FLD_STOCK_ID = ?";
inline constexpr const char* StockMovementSelect =
    "select * from REP_STOCK_MOVE(?) order by FDATA desc, FTYPE";

// One column (the program's own name) of a listed item (recipe 0) or recipe (1).
db::Value stockItemValue(db::Transaction& tr, const char* column, int id, const db::Value& recipe);

} // namespace velmora::backoffice
