/*
 * Builds the turnover dialog over a Turnover model. It shows two turnover grids, for operators and
 * for stands, each with a footer of sums, plus a grid of open tables and four buttons. Every
 * button click, the double click on the top panel and every key press goes through run, which
 * calls the model inside guarded and then redraws everything from the model with refresh, even
 * after a command that threw. The model ends the dialog through its onClose callback, which is set
 * in the constructor and cleared in the destructor. The dialog filters events for the whole
 * application while it exists, so keys reach the model whichever widget holds the focus.
 */
#include "pos/ui/TDlgOborot.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "pos/ui/Guarded.h"
#include "pos/ui/KeyMap.h"

namespace velmora::pos {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }
QString amountText(const Decimal& d, int decimals) { return qs(d.toString(decimals)); }

// Makes a read-only table that selects whole rows and has no row header. nameColumn picks the
// column that stretches: 1 for the two turnover grids, 3 for the open-tables grid, where the
// operator's name stands. The table has no parent until it is added to the dialog's layout.
QTableWidget* grid(const QString& name, const QStringList& titles, int nameColumn = 1) {
    auto* g = new QTableWidget(0, static_cast<int>(titles.size()));
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->verticalHeader()->hide();
    // Each column as wide as its content, the names taking what is left: no column cut.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// The table takes ownership of the new item. Only numbers pass right as true, so amounts line up
// on their right edge.
void setCell(QTableWidget* g, int row, int column, const QString& text, bool right = false) {
    auto* item = new QTableWidgetItem(text);
    if (right)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(row, column, item);
}

// Row number, name, sum and the hidden total, as both turnover grids show them.
void fillTurnover(QTableWidget* g, const std::vector<TurnoverRow>& rows) {
    // setRowCount comes first, so rows left over from a longer earlier fill are dropped before the
    // cells are overwritten. Rows are numbered from 1, and both amounts show three decimals here,
    // while the footer shows two.
    g->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TurnoverRow& row = rows[static_cast<std::size_t>(r)];
        setCell(g, r, 0, QString::number(r + 1));
        setCell(g, r, 1, qs(row.name));
        setCell(g, r, 2, amountText(row.sum, 3), true);
        setCell(g, r, 3, amountText(row.total, 3), true);
    }
}

// Turnover::footer folds the rows into one TurnoverRow of sums. The "Общо" part is added only when
// totals are shown, matching column 3, which refresh hides otherwise. For sums of 12.5 and 20 with
// totals shown, the text carries both amounts, each to two decimals.
QString footerText(const std::vector<TurnoverRow>& rows, bool totalsShown) {
    const TurnoverRow sums = Turnover::footer(rows);
    return "Сума: " + amountText(sums.sum, 2) + (totalsShown ? "    Общо: " + amountText(sums.total, 2) : QString());
}

} // namespace

// The dialog keeps a reference to model, so the model must outlive it.
TDlgOborot::TDlgOborot(Turnover& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("TDlgOborot");
    setWindowTitle("Обороти");
    resize(900, 600);
    auto* root = new QVBoxLayout(this);

    m_topPanel = new QLabel("Обороти");
    m_topPanel->setObjectName("topPanel");
    m_topPanel->setStyleSheet("font-size: 16pt; font-weight: bold; padding: 6px;");
    // Lets eventFilter catch the double click on the panel and pass it to the model.
    m_topPanel->installEventFilter(this);
    root->addWidget(m_topPanel);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_operators = grid("operators", {"No", "Наименование", "Сума", "Общо"});
    m_operatorFooter = new QLabel;
    m_operatorFooter->setObjectName("operatorFooter");
    m_stands = grid("stands", {"No", "Щанд", "Сума", "Общо"});
    m_standFooter = new QLabel;
    m_standFooter->setObjectName("standFooter");
    left->addWidget(m_operators, 1);
    left->addWidget(m_operatorFooter);
    left->addWidget(m_stands, 1);
    left->addWidget(m_standFooter);
    middle->addLayout(left, 3);
    m_tables = grid("tables", {"No", "М", "Кл.", "Оп.", "Сума"}, 3);
    middle->addWidget(m_tables, 2);
    root->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    // Pairs each button member with its caption so that one loop creates all four. NoFocus and
    // autoDefault off mean Enter never presses a button as the dialog's default, and no button
    // takes keys away from the application-wide filter.
    const std::pair<QPushButton**, const char*> captions[] = {{&m_close, "Затвори ( ESC)"},
                                                              {&m_closeDay, "Нулиране ( F2)"},
                                                              {&m_print, "Печат ( F3)"},
                                                              {&m_salesCount, "Продажби ( F4)"}};
    for (const auto& [button, caption] : captions) {
        *button = new QPushButton(caption);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setAutoDefault(false);
        buttons->addWidget(*button);
    }
    buttons->addStretch();
    root->addLayout(buttons);
    // Each click runs its model command through run, so a failure shows its error and the grids
    // and button visibility are redrawn either way.
    connect(m_close, &QPushButton::clicked, this, [this] { run([this] { m_model.pressClose(); }); });
    connect(m_closeDay, &QPushButton::clicked, this, [this] { run([this] { m_model.pressCloseDay(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { run([this] { m_model.pressPrint(); }); });
    connect(m_salesCount, &QPushButton::clicked, this, [this] { run([this] { m_model.pressSalesCount(); }); });

    // accept ends exec in the caller.
    m_model.onClose = [this] { accept(); };
    // A load that throws shows its error; the dialog still opens and shows whatever the model
    // holds.
    guarded(this, [this] { m_model.load(); });
    refresh();
    qApp->installEventFilter(this);
}

// onClose is cleared so the model, which may outlive the dialog, never calls accept on a destroyed
// dialog.
TDlgOborot::~TDlgOborot() {
    qApp->removeEventFilter(this);
    m_model.onClose = nullptr;
}

void TDlgOborot::refresh() {
    fillTurnover(m_operators, m_model.operators());
    fillTurnover(m_stands, m_model.stands());
    const auto& tables = m_model.openTables();
    // The open tables have five columns of their own, so they are filled here and not by
    // fillTurnover.
    m_tables->setRowCount(static_cast<int>(tables.size()));
    for (int r = 0; r < static_cast<int>(tables.size()); ++r) {
        const OpenTable& t = tables[static_cast<std::size_t>(r)];
        setCell(m_tables, r, 0, QString::number(r + 1));
        setCell(m_tables, r, 1, QString::number(t.table));
        setCell(m_tables, r, 2, QString::number(t.guest));
        setCell(m_tables, r, 3, qs(t.operatorName));
        setCell(m_tables, r, 4, amountText(t.amount, 2), true);
    }
    // One flag hides the total column in both grids and drops "Общо" from both footers, so the
    // columns and footers always agree.
    const bool totals = m_model.totalsShown();
    m_operators->setColumnHidden(3, !totals);
    m_stands->setColumnHidden(3, !totals);
    m_operatorFooter->setText(footerText(m_model.operators(), totals));
    m_standFooter->setText(footerText(m_model.stands(), totals));
    // Button visibility is read from the model on every refresh, so a command can show or hide a
    // button.
    m_closeDay->setVisible(m_model.closeDayVisible());
    m_print->setVisible(m_model.printVisible());
    m_salesCount->setVisible(m_model.salesCountVisible());
}

void TDlgOborot::run(const std::function<void()>& command) {
    guarded(this, command);
    refresh();
}

bool TDlgOborot::eventFilter(QObject* watched, QEvent* event) {
    // The double click is consumed, so the label does nothing else with it.
    if (watched == m_topPanel && event->type() == QEvent::MouseButtonDblClick) {
        run([this] { m_model.topPanelDoubleClicked(); });
        return true;
    }
    // The dialog's keyboard hook: keys while it is the dialog on top (not under a message box).
    if (event->type() != QEvent::KeyPress || QApplication::activeModalWidget() != this)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers();
    // If keyDown throws, consumed stays false and the key goes on to its normal handling. Only the
    // Ctrl and Shift modifiers reach the model.
    bool consumed = false;
    run([&] {
        consumed = m_model.keyDown(virtualKeyOf(*key), mods.testFlag(Qt::ControlModifier),
                                   mods.testFlag(Qt::ShiftModifier));
    });
    return consumed;
}

} // namespace velmora::pos
