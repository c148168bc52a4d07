#pragma once

// The item grid's rows over a delivery's lines: the row number, code, name, package size, packages,
// price and sum, with one empty row at the end while the document may be edited (where a new line is
// entered). A typed cell is applied to the document when the editor commits it, not at each keystroke.
#include <functional>
#include <QAbstractTableModel>

#include "backoffice/documents/core/Document.h"

namespace velmora::backoffice::documents {

class LinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Number = 0, Code, Name, Packet, PacQuan, Price, Suma, ColumnCount };

    explicit LinesModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The document shown (none: empty); the model never owns it.
    void setDocument(Document* document);
    // Everything again (lines added, removed or converted).
    void reload();
    // Runs a change of a cell through the Qt guard of the editor (a wrong number is told, not thrown).
    void setCommitGuard(std::function<void(const std::function<void()>&)> guard) {
        m_guard = std::move(guard);
    }

    // The line of a row; none for the empty row at the end.
    std::optional<std::size_t> lineOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // A line changed its sums: the totals under the grid follow.
    void linesChanged();

private:
    Document* m_document = nullptr;
    std::function<void(const std::function<void()>&)> m_guard;
};

} // namespace velmora::backoffice::documents
