#pragma once

#include <QDialog>

#include "pos/core/SalesCount.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTimeEdit;

namespace velmora::components {
class DataGrid;
}

namespace velmora::pos {

// The sales count ("Продажби"): the span in four pickers, "Без нулеви", the items sold with their
// totals under the quantity and amount columns. Esc closes it, F2 searches, F3 prints on the receipt
// printer; what the operator must know (a failed print, no receipt printer, an error of the database)
// shows on the line under the grid.
class TDlgCountSell : public QDialog {
    Q_OBJECT
public:
    TDlgCountSell(TDBase& data, const PosSettings& settings, ReportPrinter& printer,
                  QWidget* parent = nullptr);

    // Grid columns after the record number.
    enum Column { CodeColumn, NameColumn, QuantityColumn, AmountColumn };

    SalesCount& salesCount() { return m_count; }
    QDateEdit* fromDate() const { return m_fromDate; }
    QDateEdit* toDate() const { return m_toDate; }
    QTimeEdit* fromTime() const { return m_fromTime; }
    QTimeEdit* toTime() const { return m_toTime; }
    QCheckBox* withoutZero() const { return m_withoutZero; }
    components::DataGrid* grid() const { return m_grid; }
    QLabel* messageLine() const { return m_message; }

    // F2: the items of the span chosen.
    void search();
    // F3: the items shown, on the receipt printer.
    void print();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showItems();
    void showMessage(const QString& text);

    SalesCount m_count;
    QDateEdit* m_fromDate;
    QDateEdit* m_toDate;
    QTimeEdit* m_fromTime;
    QTimeEdit* m_toTime;
    QCheckBox* m_withoutZero;
    components::DataGrid* m_grid;
    QStandardItemModel* m_model;
    QLabel* m_message;
};

} // namespace velmora::pos
