/*
 * Finds a row's columns by name, comparing ASCII letters without regard to case. When two names
 * match, the first one wins.
 */
#include "db/Row.h"

#include "db/Error.h"

namespace velmora::db {

namespace {
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Only A to Z are folded, so any other bytes, non-ASCII ones among them, must match
        // exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}
} // namespace

Row::Row(std::vector<std::string> names, std::vector<Value> values)
    : m_names(std::move(names)), m_values(std::move(values)) {}

bool Row::has(std::string_view column) const {
    for (const auto& n : m_names)
        if (sameName(n, column))
            return true;
    return false;
}

std::size_t Row::indexOf(std::string_view column) const {
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (sameName(m_names[i], column))
            return i;
    // An unknown name throws a Usage error naming the column, while has() gives the same answer
    // without throwing.
    throw Error::usage("Column not found: " + std::string(column));
}

} // namespace velmora::db
