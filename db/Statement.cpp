/*
 * Runs SQL through a prepared Firebird statement tied to a transaction's shared state. The
 * constructor prepares the text and reads its column names; openWith and executeWith turn a list
 * of values into an input message and then open a cursor or execute, and fetch decodes each output
 * message into the Row that row() returns. The input message follows the values' own types, not
 * only the declared ones, and is kept until a value needs another layout. Query helpers for
 * exactly one or at most one row follow, and generator helpers that check a name against the
 * catalogue before putting it into SQL.
 */
#include "db/Statement.h"

#include <cstring>

#include "db/Handles.h"

namespace velmora::db {

using namespace detail;

namespace {

constexpr unsigned CharsetUtf8 = 4;
constexpr unsigned CharsetOctets = 1;
constexpr int TextBlob = 1;

// The usual visitor helper: one object whose call operators are the given lambdas, so std::visit
// picks the one matching the value's alternative.
template <class... F> struct Overload : F... {
    using F::operator()...;
};
template <class... F> Overload(F...) -> Overload<F...>;

// How one input parameter is sent: its wire type and the size it needs.
struct ParamShape {
    // The defaults are an 8-byte int64, the shape an integer value keeps unchanged and a decimal
    // keeps apart from its scale.
    unsigned type = SQL_INT64;
    int subType = 0;
    int scale = 0;
    unsigned length = 8;
    unsigned charset = 0;
    // Compared whole by fits for every type except text.
    bool operator==(const ParamShape&) const = default;
};

// memcpy lets a message field be read or written at any offset, whatever the alignment of T.
template <class T> void put(unsigned char* buf, unsigned offset, const T& v) { std::memcpy(buf + offset, &v, sizeof v); }
template <class T> T take(const unsigned char* buf, unsigned offset) {
    T v;
    std::memcpy(&v, buf + offset, sizeof v);
    return v;
}

// Reads a whole blob into memory in chunks of up to 16384 bytes; a segment longer than a chunk
// arrives over several calls, each appended, until the engine answers no data.
std::string readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id) {
    Status st;
    Ref<Firebird::IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
    std::string out;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&st, sizeof chunk, chunk, &got);
        if (rc == Firebird::IStatus::RESULT_NO_DATA)
            break;
        out.append(chunk, got);
    }
    // Once close succeeds the interface is gone, so forget keeps the holder from releasing it
    // again.
    blob->close(&st);
    blob.forget();
    return out;
}

// Writes the text in segments of at most 32000 bytes, inside the 16-bit segment length: 70000
// bytes go as 32000, 32000 and 6000. An empty text gives an empty blob; the returned id is what a
// blob parameter carries.
ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, const std::string& text) {
    Status st;
    ISC_QUAD id{};
    Ref<Firebird::IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(text.size() - pos, 32000));
        blob->putSegment(&st, n, text.data() + pos);
        pos += n;
    }
    blob->close(&st);
    blob.forget();
    return id;
}

} // namespace

struct Statement::Impl {
    // The shared_ptr keeps the transaction's state alive for as long as the statement lives.
    std::shared_ptr<TransactionState> tr;
    Ref<Firebird::IStatement> statement;
    // The parameters as described by the server at prepare time; the message actually sent is
    // input, below.
    Ref<Firebird::IMessageMetadata> declaredInput;
    Ref<Firebird::IMessageMetadata> output;
    Ref<Firebird::IResultSet> cursor;
    // Set at prepare: true when the statement yields a cursor, false when execute gives at most
    // one row.
    bool hasCursor = false;

    // The input message as last built; rebuilt only when a parameter needs another shape.
    std::vector<ParamShape> inputShapes;
    Ref<Firebird::IMessageMetadata> input;
    std::vector<unsigned char> inputBuffer;

    std::vector<std::string> names;
    std::vector<unsigned char> outputBuffer;
    Row row;
    bool pendingRow = false; // the one row of a cursor-less statement, not yet fetched
    bool hasRow = false;
    // affected is valid only while affectedAsked is true; it starts true with 0, so nothing is
    // asked of the server before a run.
    std::uint64_t affected = 0;
    // Asked of the server only when a caller wants it: each answer is a round trip.
    bool affectedAsked = true;

    // Masks off the low bit, which in Firebird type codes marks a nullable field.
    unsigned declaredType(unsigned i, Status& st) const { return declaredInput->getType(&st, i) & ~1u; }

    // A null takes the declared shape whole; every other value picks its own wire type, so a bound
    // value need not match the parameter's declared type. A decimal of scale 2 goes as units with
    // Firebird's negative scale, -2.
    ParamShape shapeOf(const Value& v, unsigned i, Status& st) const {
        ParamShape s;
        std::visit(Overload{[&](std::monostate) {
                                s.type = declaredType(i, st);
                                s.subType = declaredInput->getSubType(&st, i);
                                s.scale = declaredInput->getScale(&st, i);
                                s.length = declaredInput->getLength(&st, i);
                                s.charset = declaredInput->getCharSet(&st, i);
                            },
                            [&](std::int64_t) {},
                            [&](const Decimal& d) { s.scale = -d.scale(); },
                            [&](double) {
                                s.type = SQL_DOUBLE;
                                s.length = sizeof(double);
                            },
                            [&](bool) {
                                // A bool goes as BOOLEAN only into a BOOLEAN parameter, otherwise
                                // as a SMALLINT holding 0 or 1.
                                s.type = declaredType(i, st) == SQL_BOOLEAN ? SQL_BOOLEAN : SQL_SHORT;
                                s.length = s.type == SQL_BOOLEAN ? 1 : 2;
                            },
                            [&](const std::string& text) {
                                // Text for a blob parameter goes as a blob id with the declared
                                // sub-type; any other text goes as UTF-8 VARCHAR of its byte
                                // length, at least 1, so an empty text still has a field.
                                if (declaredType(i, st) == SQL_BLOB) {
                                    s.type = SQL_BLOB;
                                    s.subType = declaredInput->getSubType(&st, i);
                                    s.length = sizeof(ISC_QUAD);
                                } else {
                                    s.type = SQL_VARYING;
                                    s.length = static_cast<unsigned>(std::max<std::size_t>(text.size(), 1));
                                    s.charset = CharsetUtf8;
                                }
                            },
                            [&](const Date&) {
                                s.type = SQL_TYPE_DATE;
                                s.length = sizeof(ISC_DATE);
                            },
                            [&](const Time&) {
                                s.type = SQL_TYPE_TIME;
                                s.length = sizeof(ISC_TIME);
                            },
                            [&](const Timestamp&) {
                                s.type = SQL_TIMESTAMP;
                                s.length = sizeof(ISC_TIMESTAMP);
                            }},
                   v.variant());
        return s;
    }

    // A text parameter reuses a wider message: only a longer text forces a new layout.
    static bool fits(const ParamShape& have, const ParamShape& need) {
        // Text fits when the message's field is at least as wide and has the same charset: after
        // "abcdef" (6 bytes), "abc" reuses the message and "abcdefgh" forces a rebuild. Shapes are
        // stored only on a rebuild, so the wider length is kept.
        if (have.type == SQL_VARYING && need.type == SQL_VARYING)
            return need.length <= have.length && have.charset == need.charset;
        return have == need;
    }

    void buildInput(std::span<const Value> params, Status& st) {
        const unsigned count = declaredInput->getCount(&st);
        // Checked against the prepared parameter count; a mismatch throws before anything is sent.
        if (params.size() != count)
            throw Error::usage("The statement takes " + std::to_string(count) + " parameters, " +
                               std::to_string(params.size()) + " given");
        std::vector<ParamShape> shapes;
        shapes.reserve(count);
        // Reuse needs a message already built for this many parameters and every new value fitting
        // its old field.
        bool reuse = input && inputShapes.size() == count;
        for (unsigned i = 0; i < count; ++i) {
            shapes.push_back(shapeOf(params[i], i, st));
            if (reuse && !fits(inputShapes[i], shapes[i]))
                reuse = false;
        }
        if (!reuse) {
            Ref<Firebird::IMetadataBuilder> builder(master()->getMetadataBuilder(&st, count));
            for (unsigned i = 0; i < count; ++i) {
                const ParamShape& s = shapes[i];
                builder->setType(&st, i, s.type | 1); // every parameter may be NULL
                builder->setSubType(&st, i, s.subType);
                builder->setLength(&st, i, s.length);
                builder->setScale(&st, i, s.scale);
                // Only text and blob fields carry a charset.
                if (s.type == SQL_VARYING || s.type == SQL_TEXT || s.type == SQL_BLOB)
                    builder->setCharSet(&st, i, s.charset);
            }
            input.reset(builder->getMetadata(&st));
            // Zeroed only on a rebuild; each run then writes every null indicator, and each
            // value's data over the old bytes.
            inputBuffer.assign(input->getMessageLength(&st), 0);
            inputShapes = std::move(shapes);
        }
        for (unsigned i = 0; i < count; ++i)
            encode(params[i], i, st);
    }

    // Writes at the offsets of the message in use, whose field may be wider than the value when
    // the message is reused.
    void encode(const Value& v, unsigned i, Status& st) {
        unsigned char* buf = inputBuffer.data();
        const unsigned off = input->getOffset(&st, i);
        // -1 marks NULL and 0 a value; a null leaves the field's old data in place.
        put<short>(buf, input->getNullOffset(&st, i), v.isNull() ? -1 : 0);
        const unsigned type = input->getType(&st, i) & ~1u;
        std::visit(Overload{[&](std::monostate) {},
                            [&](std::int64_t x) { put<std::int64_t>(buf, off, x); },
                            [&](const Decimal& d) { put<std::int64_t>(buf, off, d.units()); },
                            [&](double x) { put<double>(buf, off, x); },
                            [&](bool b) {
                                if (type == SQL_BOOLEAN)
                                    buf[off] = b ? 1 : 0;
                                else
                                    put<short>(buf, off, b ? 1 : 0);
                            },
                            [&](const std::string& text) {
                                if (type == SQL_BLOB) {
                                    // The blob is written now, in this statement's transaction,
                                    // before the statement runs; the message carries only its id.
                                    put<ISC_QUAD>(buf, off, writeBlob(tr->db->handle(), tr->handle(), text));
                                    return;
                                }
                                // VARCHAR layout: a two-byte length followed by the bytes.
                                put<unsigned short>(buf, off, static_cast<unsigned short>(text.size()));
                                std::memcpy(buf + off + 2, text.data(), text.size());
                            },
                            [&](const Date& d) { put<ISC_DATE>(buf, off, d.dayNumber()); },
                            [&](const Time& t) { put<ISC_TIME>(buf, off, t.ticks()); },
                            [&](const Timestamp& ts) {
                                // Firebird's timestamp holds the day number and the time ticks
                                // side by side.
                                ISC_TIMESTAMP x{ts.date.dayNumber(), ts.time.ticks()};
                                put<ISC_TIMESTAMP>(buf, off, x);
                            }},
                   v.variant());
    }

    // Reads column i of the last output message, choosing by the column's type with the nullable
    // bit masked off.
    Value decode(unsigned i, Status& st) {
        const unsigned char* buf = outputBuffer.data();
        if (take<short>(buf, output->getNullOffset(&st, i)) != 0)
            return Value();
        const unsigned off = output->getOffset(&st, i);
        const unsigned type = output->getType(&st, i) & ~1u;
        const int scale = output->getScale(&st, i);
        // Integer columns with a scale read as decimals: units 12345 at scale -2 give
        // Decimal::fromUnits(12345, 2), while a plain INTEGER 7 stays an integer.
        auto integer = [&](std::int64_t x) -> Value {
            // NUMERIC and DECIMAL columns (sub-type 1 and 2) read as decimals even with no scale.
            if (scale == 0 && output->getSubType(&st, i) == 0)
                return Value(static_cast<long long>(x));
            return Value(Decimal::fromUnits(x, -scale));
        };
        switch (type) {
        case SQL_SHORT:
            return integer(take<short>(buf, off));
        case SQL_LONG:
            return integer(take<std::int32_t>(buf, off));
        case SQL_INT64:
            return integer(take<std::int64_t>(buf, off));
        // FLOAT is widened to double; D_FLOAT is read as a double, like DOUBLE.
        case SQL_FLOAT:
            return Value(static_cast<double>(take<float>(buf, off)));
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return Value(take<double>(buf, off));
        case SQL_BOOLEAN:
            return Value(buf[off] != 0);
        case SQL_TEXT: {
            // The field is as wide as the column's byte length. OCTETS keep trailing blanks. An
            // all-blank value trims to an empty string, because find_last_not_of gives npos and
            // npos + 1 is 0.
            std::string s(reinterpret_cast<const char*>(buf + off), output->getLength(&st, i));
            // CHAR columns come padded with blanks to their byte width.
            if (output->getCharSet(&st, i) != CharsetOctets)
                s.erase(s.find_last_not_of(' ') + 1);
            return Value(std::move(s));
        }
        case SQL_VARYING:
            return Value(std::string(reinterpret_cast<const char*>(buf + off + 2), take<unsigned short>(buf, off)));
        case SQL_TYPE_DATE:
            return Value(Date::fromDayNumber(take<ISC_DATE>(buf, off)));
        case SQL_TYPE_TIME:
            return Value(Time::fromTicks(take<ISC_TIME>(buf, off)));
        case SQL_TIMESTAMP: {
            const auto ts = take<ISC_TIMESTAMP>(buf, off);
            return Value(Timestamp{Date::fromDayNumber(ts.timestamp_date), Time::fromTicks(ts.timestamp_time)});
        }
        case SQL_BLOB:
            // A blob column yields its whole content, read within the statement's transaction
            // while the row is decoded.
            return Value(readBlob(tr->db->handle(), tr->handle(), take<ISC_QUAD>(buf, off)));
        case SQL_NULL:
            return Value();
        default:
            // Any other type stops decoding the row with an error that names the column and its
            // type code.
            throw Error::usage("Column " + names[i] + " has a type this program does not read (" +
                               std::to_string(type) + ")");
        }
    }

    // Rebuilds row from every column of outputBuffer; called after each execute or fetch that
    // returned data.
    void decodeRow(Status& st) {
        std::vector<Value> values;
        values.reserve(names.size());
        for (unsigned i = 0; i < names.size(); ++i)
            values.push_back(decode(i, st));
        row = Row(names, std::move(values));
    }

    // noexcept so the destructor and each new run can call it: a failing close is swallowed, and
    // reset drops the cursor anyway, so the next open starts clean.
    void closeCursor() noexcept {
        if (!cursor)
            return;
        try {
            Status st;
            cursor->close(&st);
            cursor.forget();
        } catch (...) {
        }
        cursor.reset();
    }
};

Statement::Statement(Transaction& transaction, std::string_view sql) : m_impl(std::make_unique<Impl>()) {
    m_impl->tr = transaction.state();
    const std::string text(sql);
    call([&] {
        Status st;
        Impl& d = *m_impl;
        // Prepared in SQL dialect 3 with its metadata fetched at once; the output buffer is sized
        // once and reused for every row.
        d.statement.reset(d.tr->db->handle()->prepare(&st, d.tr->handle(), 0, text.c_str(), 3,
                                                        Firebird::IStatement::PREPARE_PREFETCH_METADATA));
        d.hasCursor = (d.statement->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
        d.declaredInput.reset(d.statement->getInputMetadata(&st));
        d.output.reset(d.statement->getOutputMetadata(&st));
        const unsigned columns = d.output->getCount(&st);
        for (unsigned i = 0; i < columns; ++i) {
            const char* alias = d.output->getAlias(&st, i);
            // The alias when the select gives one, else the field's name.
            d.names.emplace_back(alias && *alias ? alias : d.output->getField(&st, i));
        }
        d.outputBuffer.assign(d.output->getMessageLength(&st), 0);
    });
}

// A moved-from statement has no Impl, which the destructor checks.
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

Statement::~Statement() {
    if (!m_impl)
        return;
    m_impl->closeCursor();
    // The cursor is closed before the statement is freed; errors are swallowed because a
    // destructor must not throw.
    if (m_impl->statement) {
        try {
            Status st;
            m_impl->statement->free(&st);
            m_impl->statement.forget();
        } catch (...) {
        }
    }
}

// Row state is cleared before anything is sent, so a failure leaves no stale row behind.
void Statement::executeWith(std::span<const Value> params) {
    Impl& d = *m_impl;
    d.closeCursor();
    d.hasRow = d.pendingRow = false;
    call([&] {
        Status st;
        d.buildInput(params, st);
        Firebird::ITransaction* tra = d.tr->handle();
        if (d.hasCursor) {
            // A query run for its side effects: open and close it.
            d.cursor.reset(d.statement->openCursor(&st, tra, d.input.get(), d.inputBuffer.data(), d.output.get(), 0));
            d.closeCursor();
            d.affected = 0;
            d.affectedAsked = true;
            return;
        }
        // A statement with output columns but no cursor, such as EXECUTE PROCEDURE or one with
        // RETURNING, gets its single row into outputBuffer from execute.
        const bool returns = !d.names.empty();
        d.statement->execute(&st, tra, d.input.get(), d.inputBuffer.data(), returns ? d.output.get() : nullptr,
                             returns ? d.outputBuffer.data() : nullptr);
        d.affected = 0;
        // The count is asked of the server only if rowsAffected is called.
        d.affectedAsked = false;
        if (returns) {
            d.decodeRow(st);
            // pendingRow lets the first fetch after this run report the row.
            d.hasRow = d.pendingRow = true;
        }
    });
}

void Statement::openWith(std::span<const Value> params) {
    Impl& d = *m_impl;
    // A statement without a cursor runs at once through executeWith, so a following fetch gives
    // its one row just as it would for a select.
    if (!d.hasCursor) {
        executeWith(params);
        return;
    }
    d.closeCursor();
    d.hasRow = d.pendingRow = false;
    call([&] {
        Status st;
        d.buildInput(params, st);
        d.cursor.reset(
            d.statement->openCursor(&st, d.tr->handle(), d.input.get(), d.inputBuffer.data(), d.output.get(), 0));
    });
}

bool Statement::fetch() {
    Impl& d = *m_impl;
    if (!d.hasCursor) {
        // A statement without a cursor has at most one row: the first fetch returns it, and every
        // later one returns false until the next run.
        const bool had = d.pendingRow;
        d.pendingRow = false;
        return had;
    }
    // Not opened, or already closed after its last row.
    if (!d.cursor)
        return false;
    return call([&] {
        Status st;
        // An answer other than OK, as at the end of the rows, closes the cursor, so later fetches
        // return false without a round trip.
        if (d.cursor->fetchNext(&st, d.outputBuffer.data()) != Firebird::IStatus::RESULT_OK) {
            d.closeCursor();
            d.hasRow = false;
            return false;
        }
        d.decodeRow(st);
        d.hasRow = true;
        return true;
    });
}

void Statement::close() {
    m_impl->closeCursor();
    m_impl->hasRow = m_impl->pendingRow = false;
}

// The Row stays valid until the next fetch or run replaces it.
const Row& Statement::row() const {
    if (!m_impl->hasRow)
        throw Error::usage("The statement has no current row");
    return m_impl->row;
}

// Asks the server at most once per execute and keeps the answer; after a cursor the count stays 0.
// It is const, yet it caches through the Impl pointer.
std::uint64_t Statement::rowsAffected() const {
    Impl& d = *m_impl;
    if (!d.affectedAsked)
        call([&] {
            Status st;
            d.affected = d.statement->getAffectedRecords(&st);
            d.affectedAsked = true;
        });
    return d.affected;
}
// Returned as a copy.
std::vector<std::string> Statement::columnNames() const { return m_impl->names; }

std::size_t Statement::parameterCount() const {
    return call([&] {
        Status st;
        return static_cast<std::size_t>(m_impl->declaredInput->getCount(&st));
    });
}

// The plan in its short form, or an empty string when the server gives none.
std::string Statement::plan() const {
    return call([&] {
        Status st;
        const char* text = m_impl->statement->getPlan(&st, false);
        return std::string(text ? text : "");
    });
}

// Exactly one row: none throws here, and more than one throws in query01With.
Row query1With(Transaction& tr, std::string_view sql, std::span<const Value> params) {
    auto row = query01With(tr, sql, params);
    if (!row)
        throw Error::usage("The query returned no row: " + std::string(sql));
    return std::move(*row);
}

std::optional<Row> query01With(Transaction& tr, std::string_view sql, std::span<const Value> params) {
    Statement st(tr, sql);
    st.openWith(params);
    if (!st.fetch())
        return std::nullopt;
    // Copied before the second fetch, because the statement and its row end with this function.
    Row row = st.row();
    // A second fetch proves that no other row exists; if it succeeds, that is the error.
    if (st.fetch())
        throw Error::usage("The query returned more than one row: " + std::string(sql));
    return row;
}

namespace {
// The catalogue's own spelling of a generator, or nothing.
std::optional<std::string> generatorName(Transaction& tr, std::string_view name) {
    // Trimmed because the catalogue pads names with blanks. The name matches as given or in upper
    // case: "seq_order" finds SEQ_ORDER created unquoted as well as a quoted "seq_order", and if
    // both exist the query returns two rows and query01 throws.
    auto row = query01(tr,
                       "select trim(rdb$generator_name) as NAME from rdb$generators "
                       "where trim(rdb$generator_name) in (cast(? as varchar(255)), upper(cast(? as varchar(255))))",
                       std::string(name), std::string(name));
    if (!row)
        return std::nullopt;
    return row->get<std::string>("NAME");
}

std::int64_t genId(Transaction& tr, std::string_view generator, std::int64_t step) {
    auto name = generatorName(tr, generator);
    if (!name)
        throw Error::usage("No such generator: " + std::string(generator));
    // A generator name cannot be a bound parameter, so it goes into the SQL text, but only in the
    // catalogue's own spelling and quoted; gen_id adds the step and returns the resulting value.
    return query1(tr, "select gen_id(" + quotedIdentifier(*name) + ", " + std::to_string(step) + ") as V from rdb$database")
        .get<std::int64_t>("V");
}
} // namespace

// Wraps the name in double quotes and doubles each inner quote: a"b becomes "a""b".
std::string quotedIdentifier(std::string_view name) {
    std::string q = "\"";
    for (char c : name)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

bool generatorExists(Transaction& tr, std::string_view name) { return generatorName(tr, name).has_value(); }
std::int64_t nextValue(Transaction& tr, std::string_view generator, std::int64_t step) {
    return genId(tr, generator, step);
}
// A step of 0 reads the value without changing it.
std::int64_t currentValue(Transaction& tr, std::string_view generator) { return genId(tr, generator, 0); }

} // namespace velmora::db
