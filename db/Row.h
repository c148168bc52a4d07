#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Value.h"

namespace velmora::db {

// One fetched row: column names (as the statement names them) and values.
// Columns are found by name without regard to case.
class Row {
public:
    Row() = default;
    Row(std::vector<std::string> names, std::vector<Value> values);

    std::size_t size() const { return m_values.size(); }
    const std::vector<std::string>& names() const { return m_names; }
    // Throws Error of kind Usage for an unknown column.
    std::size_t indexOf(std::string_view column) const;
    bool has(std::string_view column) const;

    const Value& operator[](std::size_t i) const { return m_values.at(i); }
    const Value& operator[](std::string_view column) const { return m_values[indexOf(column)]; }

    bool isNull(std::string_view column) const { return (*this)[column].isNull(); }
    // NULL reads as zero, "" or the zero date; use opt() where NULL means something.
    template <class T> T get(std::string_view column) const { return (*this)[column].as<T>(); }
    template <class T> std::optional<T> opt(std::string_view column) const {
        const Value& v = (*this)[column];
        return v.isNull() ? std::nullopt : std::optional<T>(v.as<T>());
    }

private:
    std::vector<std::string> m_names;
    std::vector<Value> m_values;
};

} // namespace velmora::db
