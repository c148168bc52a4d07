#pragma once

// What the sales-count filter of the turnover page keeps: the chosen group, subgroup, trademark,
// description and measure (0 = any), the beginning of a code and of a name, hand sales and "without zero
// quantities". The turnover reports do not take it: it narrows a count of sales by stock item.
#include <string>

#include "db/SqlFilter.h"

namespace velmora::backoffice::reports {

struct SalesCountFilter {
    int trademark = 0;
    int description = 0;
    int group = 0;
    int subgroup = 0;
    int measure = 0;
    std::string plu;  // the code begins with it; trailing blanks are dropped
    std::string name; // the name begins with it; trailing blanks are dropped
    bool handSales = false;
    bool withoutZero = false;

    // The conditions on the count's columns (FTRMARK, FDESCRIPT, FGROUP, FSUBGROUP, FMEASURE, FTQUAN,
    // FPLU, FNAME), each value bound.
    db::SqlFilter sqlFilter() const;
};

} // namespace velmora::backoffice::reports
