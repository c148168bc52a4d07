/*
 * Reads and writes the interchange file of delivery invoices. `readInterchange` takes the stream
 * one character at a time and cuts a row at each LF, which must follow a CR. It splits each row at
 * tabs into six fields and converts them with `integer` and `number`. The first row that fails
 * throws `InterchangeError` with its 1-based number, so a caller gets either every row or none.
 * `writeInterchange` writes the same shape back, passing each decimal through `interchangeValue`
 * so no separator can leak into a value.
 */
#include "backoffice/documents/core/Interchange.h"

#include <algorithm>
#include <charconv>

namespace velmora::backoffice::documents {

using common::Decimal;

InterchangeError::InterchangeError(int row, const std::string& message)
    : std::runtime_error("Файлът не е внесен: ред " + std::to_string(row) + ": " + message), m_row(row) {}

namespace {

// Always returns at least one field. For example, "5\t\t7" gives three fields with an empty middle
// one, and a trailing tab gives an empty last field.
std::vector<std::string> splitTabs(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = row.find('\t', start);
        fields.push_back(row.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

Decimal number(int row, const std::string& text, const char* what) {
    const auto value = Decimal::parse(text);
    // A comma is refused even when `Decimal::parse` would accept it, so only a decimal point is
    // taken. The message quotes at most 40 characters of the bad text.
    if (!value || text.find(',') != std::string::npos)
        throw InterchangeError(row, std::string("\"") + text.substr(0, 40) + "\" не е число (" + what + ").");
    return value->rounded(common::MoneyScale);
}

int integer(int row, const std::string& text, const char* what) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first non-digit and does not accept a leading '+' or whitespace.
    // The end check then refuses text such as "12a", and the empty check refuses "".
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw InterchangeError(row,
                               std::string("\"") + text.substr(0, 40) + "\" не е цяло число (" + what + ").");
    return value;
}

InterchangeRow parseRow(int rowNumber, const std::string& row) {
    const auto fields = splitTabs(row);
    // Exactly five tabs are required; a row with a stray extra tab has seven fields and is
    // refused.
    if (fields.size() != 6)
        throw InterchangeError(rowNumber, "очакват се 6 колони, а са " + std::to_string(fields.size()) + ".");
    InterchangeRow r;
    r.stockId = integer(rowNumber, fields[0], "стока");
    r.quan = number(rowNumber, fields[1], "количество");
    r.price = number(rowNumber, fields[2], "цена");
    r.vat = number(rowNumber, fields[3], "ДДС");
    const int hasVat = integer(rowNumber, fields[4], "с ДДС");
    if (hasVat != 0 && hasVat != 1) throw InterchangeError(rowNumber, "флагът за ДДС е 0 или 1.");
    r.hasVat = hasVat == 1;
    r.suma = number(rowNumber, fields[5], "сума");
    return r;
}

} // namespace

std::vector<InterchangeRow> readInterchange(std::istream& in) {
    std::vector<InterchangeRow> rows;
    std::string row;
    int rowNumber = 0;
    char c = 0;
    bool any = false;
    // `any` records that characters arrived since the last LF. `rowNumber` counts finished rows,
    // so the row being read is `rowNumber + 1`.
    while (in.get(c)) {
        any = true;
        if (c == '\n') {
            ++rowNumber;
            // A bare LF, or an empty line "\n", is refused. A line "\r\n" passes here but leaves
            // an empty row, which `parseRow` refuses as one column.
            if (row.empty() || row.back() != '\r')
                throw InterchangeError(rowNumber, "редът не завършва с CR LF.");
            row.pop_back();
            rows.push_back(parseRow(rowNumber, row));
            row.clear();
            any = false;
            continue;
        }
        // Checked before appending, so a row of up to 1024 characters including its CR is kept.
        // The 1025th character throws at once instead of reading a foreign file to its end.
        if (row.size() >= MaxInterchangeRow)
            throw InterchangeError(rowNumber + 1, "редът е по-дълъг от " + std::to_string(MaxInterchangeRow) +
                                                      " знака; това не е файл за внасяне.");
        row += c;
    }
    // A last row without LF is taken with any trailing CR dropped. A file ending in CR LF leaves
    // `row` empty and adds nothing.
    if (any && !row.empty())
        rows.push_back(parseRow(rowNumber + 1, row.back() == '\r' ? row.substr(0, row.size() - 1) : row));
    return rows;
}

std::string interchangeValue(std::string text) {
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }),
        text.end());
    return text;
}

// Decimals are written with three decimals. The stock id and the 0/1 flag are written as plain
// integers, matching what `integer` reads back.
void writeInterchange(std::ostream& out, const std::vector<InterchangeRow>& rows) {
    for (const InterchangeRow& r : rows)
        out << r.stockId << '\t' << interchangeValue(r.quan.toString(3)) << '\t'
            << interchangeValue(r.price.toString(3)) << '\t' << interchangeValue(r.vat.toString(3)) << '\t'
            << (r.hasVat ? 1 : 0) << '\t' << interchangeValue(r.suma.toString(3)) << "\r\n";
}

} // namespace velmora::backoffice::documents
