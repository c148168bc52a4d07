#pragma once

// The count grid's rows over a stock count's lines: the row number, code, name, the recorded, counted and
// difference quantities and the difference valued at delivery and sale price. Only "Преброено" is edited,
// and only while the count is not closed; a typed count is committed at once through the count's commit.
#include <QAbstractTableModel>

#include <functional>

#include "backoffice/documents/core/StockCount.h"

namespace velmora::backoffice::documents {

class CountLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number = 0, Code, Name, Recorded, Counted, Difference, ValueDost, ValueSell, ColumnCount };

    // `commit` writes a typed count of a line and returns false when it was not written (the message told).
    CountLinesModel(int quantityDecimals, std::function<bool(std::size_t line, const Decimal&)> commit,
                    QObject* parent = nullptr);

    // The count shown (none: empty); the model never owns it.
    void setCount(const StockCount* count);
    // Everything again (reloaded or the status changed).
    void reload();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A count was written: the footer sums follow.
    void countWritten();

private:
    const StockCount* m_count = nullptr;
    int m_decimals;
    std::function<bool(std::size_t, const Decimal&)> m_commit;
};

} // namespace velmora::backoffice::documents
