/*
 * A dialog over m_count's sales count: date and time pickers and a without-zero check box set the
 * span, a grid lists the sold items with totals in its footer, and a red line shows messages.
 * Search (F2 or its button) copies the widgets into the count, runs its search and redraws the
 * grid; Print (F3) shows whatever text the count's print returns. Both run through guarded, so an
 * exception that escapes shows a message box and the dialog stays open.
 */
#include "pos/ui/TDlgCountSell.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "components/DataGrid.h"
#include "pos/ui/Guarded.h"

namespace velmora::pos {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Field-by-field conversions; fromQTime drops QTime's milliseconds and sets the fourth field to 0.
QDate toQDate(const common::Date& d) {
    return {d.year, d.month, d.day};
}
common::Date fromQDate(const QDate& d) {
    return {d.year(), d.month(), d.day()};
}
QTime toQTime(const common::Time& t) {
    return {t.hour, t.minute, t.second};
}
common::Time fromQTime(const QTime& t) {
    return {t.hour(), t.minute(), t.second(), 0};
}

// A button of the dialog's keys (see keyPressEvent), the key named in its caption.
QPushButton* keyButton(const QString& caption) {
    // Clicking it leaves the focus in the picker being edited, and with autoDefault off Enter
    // never presses it.
    auto* button = new QPushButton(caption);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QStandardItem* numberItem(const std::string& text) {
    auto* item = new QStandardItem(qs(text));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// The pickers and the check box start from the count's own values, and the grid shows the items
// the count already holds.
TDlgCountSell::TDlgCountSell(TDBase& data, const PosSettings& settings, ReportPrinter& printer,
                             QWidget* parent)
    : QDialog(parent), m_count(data, settings, printer) {
    setObjectName("TDlgCountSell");
    setWindowTitle("Продажби");
    auto* layout = new QVBoxLayout(this);

    auto* span = new QGridLayout;
    m_fromDate = new QDateEdit(toQDate(m_count.fromDate));
    m_toDate = new QDateEdit(toQDate(m_count.toDate));
    m_fromTime = new QTimeEdit(toQTime(m_count.fromTime));
    m_toTime = new QTimeEdit(toQTime(m_count.toTime));
    for (QDateEdit* date : {m_fromDate, m_toDate}) {
        date->setDisplayFormat("dd/MM/yyyy");
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {m_fromTime, m_toTime})
        time->setDisplayFormat("hh:mm:ss");
    span->addWidget(new QLabel("От дата"), 0, 0);
    span->addWidget(m_fromDate, 0, 1);
    span->addWidget(new QLabel("От час"), 0, 2);
    span->addWidget(m_fromTime, 0, 3);
    span->addWidget(new QLabel("До дата"), 1, 0);
    span->addWidget(m_toDate, 1, 1);
    span->addWidget(new QLabel("До час"), 1, 2);
    span->addWidget(m_toTime, 1, 3);
    m_withoutZero = new QCheckBox("Без нулеви");
    m_withoutZero->setChecked(m_count.withoutZero);
    span->addWidget(m_withoutZero, 0, 4);
    // The stretch after the check box keeps the fields packed to the left.
    span->setColumnStretch(5, 1);
    layout->addLayout(span);

    m_model = new QStandardItemModel(0, 4, this);
    m_model->setHorizontalHeaderLabels({"Код", "Наименование", "Количество", "Сума"});
    m_grid = new components::DataGrid;
    m_grid->setModel(m_model);
    m_grid->setTitle("Продажби");
    // Only the name column takes the spare width; with clicks off, the header cannot re-sort the
    // rows.
    m_grid->view().horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_grid->view().horizontalHeader()->setStretchLastSection(false);
    m_grid->view().horizontalHeader()->setSortIndicatorShown(false); // the order is the count's own
    m_grid->view().horizontalHeader()->setSectionsClickable(false);
    layout->addWidget(m_grid, 1);

    // One line for both search errors and the print's text, wrapped when long.
    m_message = new QLabel;
    m_message->setObjectName("message");
    m_message->setStyleSheet("color: #b00000; font-weight: bold;");
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    QPushButton* searchButton = keyButton("Търсене ( F2)");
    QPushButton* printButton = keyButton("Печат ( F3)");
    QPushButton* closeButton = keyButton("Затвори ( ESC)");
    buttons->addWidget(searchButton);
    buttons->addWidget(printButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(searchButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { print(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    showItems();
    resize(720, 520);
}

// The widgets are copied into the count before searching, so a search always uses what is on
// screen. A failed search is shown in the message line instead of a box, and the grid is redrawn
// either way with what the count then holds.
void TDlgCountSell::search() {
    m_count.fromDate = fromQDate(m_fromDate->date());
    m_count.toDate = fromQDate(m_toDate->date());
    m_count.fromTime = fromQTime(m_fromTime->time());
    m_count.toTime = fromQTime(m_toTime->time());
    m_count.withoutZero = m_withoutZero->isChecked();
    showMessage({});
    try {
        m_count.search();
    } catch (const std::exception& e) {
        showMessage(escapedErrorText(e));
    }
    showItems();
}

void TDlgCountSell::print() {
    // An empty text from the count's print clears an earlier message.
    showMessage(qs(m_count.print()));
}

void TDlgCountSell::keyPressEvent(QKeyEvent* event) {
    // The pickers, the check box and the grid leave these keys to the dialog; Esc closes it (QDialog).
    if (event->key() == Qt::Key_F2)
        guarded(this, [this] { search(); });
    else if (event->key() == Qt::Key_F3)
        guarded(this, [this] { print(); });
    else
        QDialog::keyPressEvent(event);
}

// Rows are rebuilt from scratch in the count's order; quantities and amounts in rows and footer
// are formatted by the count's own text methods, and the footer leaves the code and name columns
// blank.
void TDlgCountSell::showItems() {
    m_model->removeRows(0, m_model->rowCount());
    for (const SoldItem& item : m_count.items())
        m_model->appendRow({new QStandardItem(qs(item.code)), new QStandardItem(qs(item.name)),
                            numberItem(m_count.quantityText(item.quantity)),
                            numberItem(m_count.amountText(item.amount))});
    m_grid->setFooterTexts({{},
                            {},
                            qs(m_count.quantityText(m_count.totalQuantity())),
                            qs(m_count.amountText(m_count.totalAmount()))});
}

void TDlgCountSell::showMessage(const QString& text) {
    m_message->setText(text);
}

} // namespace velmora::pos
