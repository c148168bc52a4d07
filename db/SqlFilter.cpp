#include "db/SqlFilter.h"

namespace velmora::db {

namespace {

constexpr char EscapeCharacter = '\\';
// A pattern is bound as text of its own width, not the column's: a value typed to the column's full width
// plus the "%" would not fit the column's type and the statement would fail. No listed column is wider
// than MaxTypedLength characters, so a longer text matches nothing either way and is cut; escaped and
// with both "%" it still fits the pattern's width.
constexpr std::size_t MaxTypedLength = 255;
constexpr const char* LikePattern = " like cast(? as varchar(1024)) escape '\\'";

// The first MaxTypedLength characters of UTF-8 text (never a character cut in two).
std::string_view cut(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (characters++ == MaxTypedLength) return text.substr(0, i);
    }
    return text;
}

} // namespace

void SqlFilter::add(std::string condition, std::vector<Value> params) {
    m_conditions.push_back(std::move(condition));
    for (Value& value : params)
        m_params.push_back(std::move(value));
}

void SqlFilter::addStartsWith(std::string_view column, std::string_view text) {
    if (!text.empty()) add(std::string(column) + LikePattern, {escapeLike(cut(text)) + "%"});
}

void SqlFilter::addContains(std::string_view column, std::string_view text) {
    if (!text.empty()) add(std::string(column) + LikePattern, {"%" + escapeLike(cut(text)) + "%"});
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
        if (c == '%' || c == '_' || c == EscapeCharacter) escaped += EscapeCharacter;
        escaped += c;
    }
    return escaped;
}

} // namespace velmora::db
