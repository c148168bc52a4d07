#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::db {

// A schema or data script split into statements, the way isql reads it: statements end with
// the terminator (";" until "SET TERM x ;" changes it, so that procedure bodies can hold ";"),
// comments ("-- ..." and "/* ... */") are dropped, and quoted text is kept whole.
struct SqlStatement {
    std::string text;
    int line = 1; // where it begins in the script, for messages
};

std::vector<SqlStatement> splitSqlScript(std::string_view script);

} // namespace velmora::db
