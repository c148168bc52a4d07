/*
 * Backs a view with the rows of a select, read in chunks through one db::Statement cursor. open()
 * resets the model, builds the SQL with the current sort, maps each Column to its position in the
 * fetched row and reads the first chunk. fetchMore appends further chunks until the cursor runs
 * out and is dropped. Errors from fetches and sorts the view asks for end the reading and are
 * reported through readFailed, while setQuery and refresh let them reach the caller.
 */
#include "components/QueryModel.h"

#include "common/Text.h"

namespace velmora::components {

namespace {

bool holdsNumber(const db::Value& v) {
    const auto& var = v.variant();
    return std::holds_alternative<std::int64_t>(var) || std::holds_alternative<common::Decimal>(var) ||
           std::holds_alternative<double>(var);
}

} // namespace

QueryModel::QueryModel(db::Transaction& tr, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_tr(tr), m_columns(std::move(columns)) {}

void QueryModel::setQuery(std::string select, std::vector<db::Value> params) {
    m_select = std::move(select);
    m_params = std::move(params);
    open();
}

void QueryModel::refresh() { open(); }

// The model is emptied before the select runs, so when opening throws the view shows no rows and,
// with no cursor left, nothing more is fetched.
void QueryModel::open() {
    beginResetModel();
    m_rows.clear();
    m_cursor.reset();
    m_fieldIndex.clear();
    endResetModel();
    std::string sql = m_select;
    // A sort wraps the select as a derived table ordered by the column's field, upper-cased and
    // quoted with db::quotedIdentifier.
    if (m_order) {
        // The select is the program's own; the sort field is a column of it, named in the code.
        sql = "select * from (" + m_select + ") order by " +
              db::quotedIdentifier(common::toUpper(m_columns[static_cast<std::size_t>(m_order->first)].field)) +
              (m_order->second == Qt::DescendingOrder ? " desc" : " asc");
    }
    m_cursor.emplace(m_tr, sql);
    m_cursor->openWith(m_params);
    const std::vector<std::string> names = m_cursor->columnNames();
    // Fields are matched case-insensitively. With several matches the last one wins, and a column
    // the select lacks throws db::Error::usage.
    for (const Column& c : m_columns) {
        std::size_t found = names.size();
        for (std::size_t i = 0; i < names.size(); ++i)
            if (common::iequals(names[i], c.field))
                found = i;
        if (found == names.size())
            throw db::Error::usage("The select has no column " + c.field);
        m_fieldIndex.push_back(found);
    }
    fetchChunk();
}

template <class Work> void QueryModel::reportingErrors(Work&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        // Dropping the cursor makes canFetchMore false, so the view stops asking while the rows
        // read so far stay.
        m_cursor.reset();
        emit readFailed(QString::fromStdString(e.what()));
    }
}

// True until a fetch has hit the end of the data, so the last call may insert nothing.
bool QueryModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_cursor.has_value(); }

void QueryModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        reportingErrors([this] { fetchChunk(); });
}

void QueryModel::fetchChunk() {
    // At least a chunk, and more the more is held: scrolling to the end of 100,000 rows takes a few dozen
    // fetches rather than hundreds, each of which the view lays out again.
    const std::size_t wanted = std::max<std::size_t>(ChunkSize, m_rows.size() / 2);
    // With 512 rows held a fetch still reads 256 rows, and with 1,000 held it reads 500. Rows are
    // collected first and inserted with one beginInsertRows, so the view lays out once per chunk.
    std::vector<std::vector<db::Value>> chunk;
    while (chunk.size() < wanted) {
        if (!m_cursor->fetch()) {
            m_cursor.reset();
            break;
        }
        const db::Row& row = m_cursor->row();
        std::vector<db::Value> values;
        values.reserve(m_fieldIndex.size());
        for (std::size_t i : m_fieldIndex)
            values.push_back(row[i]);
        chunk.push_back(std::move(values));
    }
    if (chunk.empty())
        return;
    const int first = static_cast<int>(m_rows.size());
    beginInsertRows({}, first, first + static_cast<int>(chunk.size()) - 1);
    std::move(chunk.begin(), chunk.end(), std::back_inserter(m_rows));
    endInsertRows();
}

void QueryModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    m_order = std::pair(column, order); // kept for the first select too, when it is given later
    if (!m_select.empty())
        reportingErrors([this] { open(); });
}

// Runs its own sum over the whole select with the same parameters, so it counts rows not fetched
// yet and ignores the sort. A sum over no rows or only nulls comes back as a default Decimal.
common::Decimal QueryModel::columnTotal(int column) const {
    const std::string field = db::quotedIdentifier(common::toUpper(m_columns.at(static_cast<std::size_t>(column)).field));
    const db::Row r = db::query1With(m_tr, "select sum(" + field + ") as TOTAL from (" + m_select + ")", m_params);
    return r.opt<common::Decimal>("TOTAL").value_or(common::Decimal{});
}

const db::Value& QueryModel::value(int row, int column) const {
    return m_rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const db::Value& v = value(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(holdsNumber(v) ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (v.isNull())
        return QString();
    const int decimals = m_columns[static_cast<std::size_t>(index.column())].decimals;
    // A number column with decimals set is formatted to that many decimals; any other value uses
    // its string form.
    if (decimals >= 0 && holdsNumber(v))
        return QString::fromStdString(v.asDecimal().toString(decimals));
    // CHAR columns come padded with blanks.
    QString text = QString::fromStdString(v.asString());
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return m_columns[static_cast<std::size_t>(section)].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace velmora::components
