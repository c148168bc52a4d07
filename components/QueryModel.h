#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "common/Decimal.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "db/Value.h"

namespace velmora::components {

// The rows of one select, read as a view needs them: a chunk when the model opens and more each time
// the view scrolls near the end, so that a page of 100,000 rows opens as quickly as one of ten. Sorting
// asks the server for the rows in the new order; the totals of a column are summed by the server.
// Columns are fields of the select, named in the program's code (never typed by a user).
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString title;
        std::string field;
        // Decimals shown for a number column; -1 shows a number as it is stored.
        int decimals = -1;
    };
    // The rows read when the model opens; later fetches read this many or half the rows held.
    static constexpr int ChunkSize = 256;

    QueryModel(db::Transaction& tr, std::vector<Column> columns, QObject* parent = nullptr);

    // Runs the select (without an order by) with its parameters; the first chunk is read at once.
    void setQuery(std::string select, std::vector<db::Value> params = {});
    // Runs the select again: what others committed since appears, the sort order stays.
    void refresh();

    // The sum of a number column over every row of the select.
    common::Decimal columnTotal(int column) const;
    // The value of a cell as read.
    const db::Value& value(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // A fetch or a sort asked by the view could not read (the connection went away, ...): the rows read
    // so far stay, no more are fetched, and the page tells the user with the server's message.
    void readFailed(const QString& message);

private:
    void open();
    void fetchChunk();
    // Runs what the view asked for; an error ends the reading and is reported through readFailed.
    template <class Work> void reportingErrors(Work&& work);

    db::Transaction& m_tr;
    std::vector<Column> m_columns;
    std::string m_select;
    std::vector<db::Value> m_params;
    std::optional<std::pair<int, Qt::SortOrder>> m_order;
    std::optional<db::Statement> m_cursor;
    std::vector<std::size_t> m_fieldIndex; // column -> position in the fetched row
    std::vector<std::vector<db::Value>> m_rows;
};

} // namespace velmora::components
