#pragma once

// The interchange file of delivery invoices: plain text, one line per row ended by CR LF, columns
// separated by a tab, no title row: stock id, quantity, price, VAT, has-VAT flag, sum.
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Decimal.h"

namespace velmora::backoffice::documents {

struct InterchangeRow {
    int stockId = 0;
    common::Decimal quan, price, vat;
    bool hasVat = false;
    common::Decimal suma;
};

// A file that cannot be taken whole; the message names the row (from 1) and what is wrong with it.
class InterchangeError : public std::runtime_error {
public:
    InterchangeError(int row, const std::string& message);
    int row() const { return m_row; }

private:
    int m_row;
};

// The longest row taken; a longer one (a file of another kind) is refused without reading on.
inline constexpr std::size_t MaxInterchangeRow = 1024;

// Reads every row; throws InterchangeError at the first row that is not six well-formed values. A last
// row without CR LF is taken; an empty file gives no rows.
std::vector<InterchangeRow> readInterchange(std::istream& in);

// Writes the rows in the same form. Text values lose tab, CR and LF characters, which would break it.
void writeInterchange(std::ostream& out, const std::vector<InterchangeRow>& rows);
// One value as written: the text without tab, CR and LF.
std::string interchangeValue(std::string text);

} // namespace velmora::backoffice::documents
