#include "db/SqlFilter.h"

namespace velmora::db {

namespace {
constexpr char EscapeCharacter = '\\';
} // namespace

void SqlFilter::add(std::string condition, std::vector<Value> params) {
    m_conditions.push_back(std::move(condition));
    for (Value& value : params)
        m_params.push_back(std::move(value));
}

void SqlFilter::addStartsWith(std::string_view column, std::string_view text) {
    if (!text.empty())
        add(std::string(column) + " like ? escape '\\'", {escapeLike(text) + "%"});
}

void SqlFilter::addContains(std::string_view column, std::string_view text) {
    if (!text.empty())
        add(std::string(column) + " like ? escape '\\'", {"%" + escapeLike(text) + "%"});
}

std::string SqlFilter::where() const {
    std::string sql;
    for (const std::string& condition : m_conditions)
        sql += (sql.empty() ? " where (" : " and (") + condition + ")";
    return sql;
}

std::string SqlFilter::escapeLike(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '%' || c == '_' || c == EscapeCharacter)
            escaped += EscapeCharacter;
        escaped += c;
    }
    return escaped;
}

} // namespace velmora::db
