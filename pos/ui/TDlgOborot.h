#pragma once

#include <QDialog>

#include "pos/core/Turnover.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace velmora::pos {

// "Обороти": the turnover per operator and per stand, the open tables and the buttons of the day
// closing, the turnover print and the sales count. A view over Turnover, which it loads when shown;
// its own keyboard hook hands every key to the model while it is the active dialog.
class TDlgOborot : public QDialog {
    Q_OBJECT
public:
    explicit TDlgOborot(Turnover& model, QWidget* parent = nullptr);
    ~TDlgOborot() override;

    QTableWidget* operatorGrid() const { return m_operators; }
    QTableWidget* standGrid() const { return m_stands; }
    QTableWidget* tableGrid() const { return m_tables; }
    QLabel* operatorFooter() const { return m_operatorFooter; }
    QLabel* standFooter() const { return m_standFooter; }
    QWidget* topPanel() const { return m_topPanel; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* closeDayButton() const { return m_closeDay; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* salesCountButton() const { return m_salesCount; }

    // Shows the model as it is now.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a model command from the event loop (see guarded), then shows the model.
    void run(const std::function<void()>& command);

    Turnover& m_model;
    QWidget* m_topPanel = nullptr;
    QTableWidget* m_operators = nullptr;
    QTableWidget* m_stands = nullptr;
    QTableWidget* m_tables = nullptr;
    QLabel* m_operatorFooter = nullptr;
    QLabel* m_standFooter = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_closeDay = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_salesCount = nullptr;
};

} // namespace velmora::pos
