#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/Value.h"

namespace velmora::db {

// The `where` of a list built from what the user typed into its filter fields: each condition is the
// program's own text with "?" marks, its values are bound parameters, and the conditions are joined with
// "and". A typed "%" or "_" matches itself: like-patterns escape them.
//
//   SqlFilter filter;
//   filter.add("FLD_TYPE = ?", {type});
//   filter.addStartsWith("FLD_NAME", typedName);
//   statement.openWith(filter.params()); // on select + filter.where()
class SqlFilter {
public:
    // A condition with its parameters; parenthesised when joined, so an "or" inside stays inside.
    void add(std::string condition, std::vector<Value> params = {});
    // The column begins with the text / contains it; nothing when the text is empty.
    void addStartsWith(std::string_view column, std::string_view text);
    void addContains(std::string_view column, std::string_view text);

    // "" without conditions, else " where (c1) and (c2) ...".
    std::string where() const;
    const std::vector<Value>& params() const { return m_params; }

    // The text with the like-pattern's escape character before every "%", "_" and escape character.
    static std::string escapeLike(std::string_view text);

private:
    std::vector<std::string> m_conditions;
    std::vector<Value> m_params;
};

} // namespace velmora::db
