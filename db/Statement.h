#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/Error.h"
#include "db/Row.h"
#include "db/Transaction.h"
#include "db/Value.h"

namespace velmora::db {

// A statement prepared once and executed as often as needed within one transaction.
// Values are always bound as parameters ("?"), never pasted into the text. Each value is sent
// with its own type and the server converts it to the column's type, so a value out of a
// column's range is refused by the server with its own message.
//
//   Statement ins(tr, "insert into TBL_X (FLD_ID, FLD_NAME) values (?, ?)");
//   ins.execute(1, "Ябълка");
//   Statement sel(tr, "select FLD_NAME from TBL_X where FLD_ID = ?");
//   sel.open(1);
//   while (sel.fetch()) use(sel.get<std::string>("fld_name"));
//
// A statement without a cursor that returns values (EXECUTE PROCEDURE, INSERT ... RETURNING)
// gives them as its one row: after execute() through row(), or through open() and fetch().
class Statement {
public:
    Statement(Transaction& tr, std::string_view sql);
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    template <class... A> void execute(const A&... args) {
        const Value params[] = {Value(args)..., Value()}; // the extra NULL keeps the array non-empty
        executeWith(std::span<const Value>(params, sizeof...(A)));
    }
    void executeWith(std::span<const Value> params);

    template <class... A> void open(const A&... args) {
        const Value params[] = {Value(args)..., Value()};
        openWith(std::span<const Value>(params, sizeof...(A)));
    }
    void openWith(std::span<const Value> params);
    // The next row; false (and the cursor closed) after the last one.
    bool fetch();
    void close();

    const Row& row() const;
    template <class T> T get(std::string_view column) const { return row().get<T>(column); }
    template <class T> std::optional<T> opt(std::string_view column) const { return row().opt<T>(column); }
    bool isNull(std::string_view column) const { return row().isNull(column); }

    // Rows inserted, updated or deleted by the last execute().
    std::uint64_t rowsAffected() const;
    // Column names of the result, in order.
    std::vector<std::string> columnNames() const;
    std::size_t parameterCount() const;
    // The server's access plan ("PLAN (T INDEX (...))"), to check that a look-up uses an index.
    std::string plan() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Runs one statement once.
template <class... A> void exec(Transaction& tr, std::string_view sql, const A&... args) {
    Statement st(tr, sql);
    st.execute(args...);
}
// The only row of a query; Error if it returns none or several.
Row query1With(Transaction& tr, std::string_view sql, std::span<const Value> params);
template <class... A> Row query1(Transaction& tr, std::string_view sql, const A&... args) {
    const Value params[] = {Value(args)..., Value()}; // the extra NULL keeps the array non-empty
    return query1With(tr, sql, std::span<const Value>(params, sizeof...(A)));
}
// The row of a query that returns at most one; Error if it returns several.
std::optional<Row> query01With(Transaction& tr, std::string_view sql, std::span<const Value> params);
template <class... A> std::optional<Row> query01(Transaction& tr, std::string_view sql, const A&... args) {
    const Value params[] = {Value(args)..., Value()};
    return query01With(tr, sql, std::span<const Value>(params, sizeof...(A)));
}

// An identifier in double quotes, for the rare statement that must name an object read from the
// catalogue (a generator, an index); never for names typed by a user.
std::string quotedIdentifier(std::string_view name);

// Generators. The name is checked against the catalogue before it is used, so a name read from
// a table (a document kind's counter) cannot change what the statement does.
bool generatorExists(Transaction& tr, std::string_view name);
std::int64_t nextValue(Transaction& tr, std::string_view generator, std::int64_t step = 1);
std::int64_t currentValue(Transaction& tr, std::string_view generator);

} // namespace velmora::db
