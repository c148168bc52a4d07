/*
 * Builds the register's frameless main screen and joins it to a Register, to which it passes
 * itself twice: as the receipt view and as the prompter that the sections below implement. An
 * application-wide filter hands keys to the Register, the buttons call Register methods, and all
 * of these run through safely. safely skips them while the fiscal printer is busy and refreshes
 * after a failure. The Register reports changes through onChanged, and refresh copies its Screen
 * into the fields, info line, totals, panels and buttons. m_dialogOpen is set around each modal
 * dialog this form opens, so the key filter leaves keys to that dialog.
 */
#include "pos/ui/uMainForm.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "pos/ui/Guarded.h"
#include "pos/ui/InfoLine.h"
#include "pos/ui/KeyMap.h"
#include "pos/ui/TDlgOborot.h"
#include "pos/ui/uDlgLogin.h"
#include "pos/ui/vmPOSListBox.h"

namespace velmora::pos {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// These are the default captions; index i is key F(i+1). The constructor replaces a caption
// wherever the settings give a non-empty button name.
const char* const FunctionCaptions[12] = {"F1 - Дебит",  "F2 - Чек",         "F3 - Карта",     "F4 - Бон",
                                          "F5 - Оборот", "F6 - Кл. карта",   "F7 - Стоки",     "F8 - Оператор",
                                          "F9 - Отстъпка", "F10 - Прикл.",   "F11 - Настройки", "F12 - Изход"};

// The field never takes the focus; the register's text reaches it only through setText in refresh.
QLineEdit* displayField(const QString& name, int width) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setReadOnly(true); // the register types into it; the field only shows
    field->setFocusPolicy(Qt::NoFocus);
    field->setFixedWidth(width);
    field->setStyleSheet("font-size: 22pt; font-weight: bold;");
    return field;
}

// Num Lock as the kernel's keyboard LEDs report it; "OFF" where none can be read.
bool numLockOn() {
    // The four LED files are tried in order, and the first one that opens decides: "0" is off,
    // anything else is on. If none opens, the result is false and the panel shows "OFF".
    for (const char* path : {"/sys/class/leds/input0::numlock/brightness", "/sys/class/leds/input1::numlock/brightness",
                             "/sys/class/leds/input2::numlock/brightness", "/sys/class/leds/input3::numlock/brightness"}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().trimmed() != "0";
    }
    return false;
}

} // namespace

TMainForm::TMainForm(PosSession& session, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), m_session(session) {
    setObjectName("TMainForm");
    setWindowTitle("Tillo");
    // buildScreen must come first, because the loop below uses m_fButtons and m_receipt.
    buildScreen();
    m_register = std::make_unique<Register>(session, *this, *this);
    m_register->onChanged = [this] { refresh(); };
    m_register->onQuit = [this] { close(); };
    m_register->onTurnover = [this] { openTurnover(); };
    for (int i = 0; i < 12; ++i) {
        const std::string caption = session.settings().buttonNames[static_cast<std::size_t>(i)];
        if (!caption.empty())
            m_fButtons[static_cast<std::size_t>(i)]->setText(qs(caption));
        // i is captured by value, so the third button (i = 2) always sends functionKey(3).
        connect(m_fButtons[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] {
            safely([&] {
                m_register->pressButton(functionKey(i + 1));
                return true;
            });
        });
    }
    m_receipt->SetCharset(session.settings().charset);
    m_receipt->SetFontName(qs(session.settings().font));
    m_clock = new QTimer(this);
    m_clock->setObjectName("clock");
    // Both timers update panels through panelTimer. tick and numLockTick also run once right away,
    // so neither panel starts empty.
    connect(m_clock, &QTimer::timeout, this, [this] { panelTimer(m_clock, &TMainForm::tick); });
    m_clock->start(1000);
    m_numLock = new QTimer(this);
    connect(m_numLock, &QTimer::timeout, this, [this] { panelTimer(m_numLock, &TMainForm::numLockTick); });
    m_numLock->start(50);
    tick();
    numLockTick();
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm() { qApp->removeEventFilter(this); }

void TMainForm::buildScreen() {
    // Without this attribute, the background rule for #TMainForm would not paint a plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    // A style sheet reaches every widget under this one, message boxes over the register included;
    // the rules name only the screen's own labels and buttons, so a dialog keeps the desktop's
    // readable colours instead of white text on its light grey.
    setStyleSheet("#TMainForm { background: #203040; } #TMainForm > QLabel { color: white; font-size: 14pt; }"
                  "#TMainForm > QPushButton { font-size: 13pt; font-weight: bold; min-height: 48px; }");
    auto* root = new QVBoxLayout(this);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel("Маса"));
    m_table = displayField("table", 70);
    entry->addWidget(m_table);
    entry->addWidget(new QLabel("Клиент"));
    m_guest = displayField("guest", 70);
    entry->addWidget(m_guest);
    entry->addSpacing(20);
    m_code = displayField("code", 260);
    entry->addWidget(m_code);
    entry->addStretch();
    root->addLayout(entry);

    m_info = new InfoLine;
    m_info->setObjectName("info");
    m_info->setMinimumHeight(40);
    root->addWidget(m_info);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_receipt = new TvmPOSListBox;
    m_receipt->setMinimumSize(653, 333);
    left->addWidget(m_receipt, 1);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel("Сметка:"));
    m_subtotal = new QLabel;
    m_subtotal->setObjectName("subtotal");
    m_subtotal->setStyleSheet("font-size: 28pt; font-weight: bold; color: yellow;");
    totals->addWidget(m_subtotal);
    totals->addStretch();
    totals->addWidget(new QLabel("Поръчки :"));
    m_orders = new QLabel;
    m_orders->setObjectName("orders");
    totals->addWidget(m_orders);
    totals->addWidget(new QLabel("Брой :"));
    m_count = new QLabel;
    m_count->setObjectName("count");
    totals->addWidget(m_count);
    left->addLayout(totals);
    middle->addLayout(left, 3);

    auto* buttons = new QGridLayout;
    // Each register button is paired with a Register member function. They go into rows 0 to 4 of
    // column 0. The lambda uses init-capture (press = press) because a structured binding cannot
    // be captured directly in C++17.
    const std::pair<const char*, void (Register::*)()> registerButtons[] = {
        {"&TL", &Register::pressTL}, {"&PLU", &Register::pressPLU}, {"&QTY", &Register::pressQTY},
        {"&C", &Register::pressC},   {"&VD", &Register::pressVD}};
    int row = 0;
    for (const auto& [caption, press] : registerButtons) {
        auto* b = new QPushButton(caption);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, press = press] {
            safely([&] {
                (m_register.get()->*press)();
                return true;
            });
        });
        buttons->addWidget(b, row++, 0);
    }
    for (int i = 0; i < 12; ++i) {
        auto* b = new QPushButton(FunctionCaptions[i]);
        b->setObjectName(QString("F%1").arg(i + 1));
        b->setFocusPolicy(Qt::NoFocus);
        m_fButtons[static_cast<std::size_t>(i)] = b;
        // F1 to F6 fill column 1 and F7 to F12 fill column 2. For example, F8 (i = 7) lands in row
        // 1, column 2.
        buttons->addWidget(b, i % 6, 1 + i / 6);
    }
    middle->addLayout(buttons, 2);
    root->addLayout(middle, 1);

    // The item search (F7), over the receipt while shown.
    m_search = new QWidget(this);
    m_search->setObjectName("search");
    m_search->setStyleSheet("background: #f0f0f0;");
    auto* searchLayout = new QVBoxLayout(m_search);
    m_searchName = new QLineEdit;
    m_searchName->setObjectName("searchName");
    searchLayout->addWidget(m_searchName);
    m_searchGrid = new QTableWidget(0, 3);
    m_searchGrid->setHorizontalHeaderLabels({"Код", "Наименование", "Цена"});
    m_searchGrid->horizontalHeader()->setStretchLastSection(true);
    m_searchGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_searchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    searchLayout->addWidget(m_searchGrid);
    m_search->hide();
    m_searchName->installEventFilter(this);
    m_searchGrid->installEventFilter(this);
    // textEdited fires only for the operator's edits, not for setText, so upper-casing the text
    // does not call this handler again. The search then runs on the upper-case text.
    connect(m_searchName, &QLineEdit::textEdited, this, [this](const QString& text) {
        safely([&] {
            m_searchName->setText(text.toUpper());
            searchChanged();
            return true;
        });
    });
    connect(m_searchGrid, &QTableWidget::cellDoubleClicked, this, [this] {
        safely([this] {
            chooseSearched();
            return true;
        });
    });

    auto* status = new QHBoxLayout;
    // The sixth panel, after the five of the register, names the receipt devices and their state.
    const int widths[6] = {220, 110, 160, 80, 200, 420};
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel;
        panel->setObjectName(QString("panel%1").arg(i + 1));
        panel->setFixedWidth(widths[i]);
        panel->setStyleSheet("background: #101820; padding: 2px;");
        m_panels[static_cast<std::size_t>(i)] = panel;
        status->addWidget(panel);
    }
    status->addStretch();
    m_panels[1]->setText("Каса 1");
    root->addLayout(status);
}

// refresh checks only the text callback before calling both, so allWorking must be set whenever
// text is.
void TMainForm::setDeviceStatus(std::function<std::string()> text, std::function<bool()> allWorking) {
    m_deviceStatus = std::move(text);
    m_devicesWorking = std::move(allWorking);
    refresh();
}

void TMainForm::refresh() {
    const Screen& s = m_register->screen();
    m_table->setText(qs(s.table.text));
    m_guest->setText(qs(s.guest.text));
    m_code->setText(qs(s.code.text));
    m_table->setEnabled(s.table.enabled);
    m_guest->setEnabled(s.guest.enabled);
    // The focused field is the one keys go to: framed in yellow.
    auto frame = [&](QLineEdit* f, bool focused) {
        f->setStyleSheet(QString("font-size: 22pt; font-weight: bold; %1")
                             .arg(focused ? "border: 3px solid yellow;" : "border: 1px solid gray;"));
    };
    frame(m_table, s.focus == Focus::Table);
    frame(m_guest, s.focus == Focus::Guest);
    frame(m_code, s.focus == Focus::Code);
    m_info->setMessage(qs(s.info));
    m_info->setStyleSheet(QString("background: black; font-size: 18pt; font-weight: bold; color: %1;")
                              .arg(s.infoError ? "red" : "lime"));
    m_subtotal->setText(qs(s.subtotal));
    m_orders->setText(qs(s.orders));
    m_count->setText(qs(s.count));
    m_panels[0]->setText(qs(s.operatorName));
    m_panels[2]->setText(qs(s.tablePanel));
    // Panel 5 stays empty until setDeviceStatus has been called.
    if (m_deviceStatus) {
        m_panels[5]->setText(qs(m_deviceStatus()));
        m_panels[5]->setStyleSheet(QString("background: #101820; padding: 2px; color: %1;")
                                       .arg(m_devicesWorking() ? "lime" : "red"));
    }
    for (int i = 0; i < 12; ++i)
        m_fButtons[static_cast<std::size_t>(i)]->setEnabled(s.buttonEnabled[static_cast<std::size_t>(i)]);
    // The search is shown or hidden only when the Screen's flag changes, so showSearch clears the
    // name and grid only on opening, not on every refresh.
    if (s.searchShown && !m_search->isVisible())
        showSearch();
    if (!s.searchShown && m_search->isVisible())
        m_search->hide();
}

void TMainForm::showDeviceWait(bool waiting, int seconds) {
    // While m_deviceWait is set, safely runs no command. When the wait ends, refresh puts the
    // Screen's info line back.
    m_deviceWait = waiting;
    if (!waiting) {
        refresh();
        return;
    }
    // The first seconds are an ordinary receipt; after them the operator learns the printer is slow.
    constexpr int Patient = 3;
    // At 0 to 2 seconds the plain printing text shows; from 3 seconds on, the waiting text shows
    // with the count, for example 5 s.
    m_info->setMessage(seconds < Patient ? QString("Фискалният принтер печата...")
                                      : QString("Фискалният принтер още не е готов (%1 с). Изчакайте, без да "
                                                "натискате клавиши.")
                                            .arg(seconds));
    m_info->setStyleSheet("background: black; font-size: 18pt; font-weight: bold; color: yellow;");
}

void TMainForm::tick() { m_panels[4]->setText(qs(Register::clockText(common::Timestamp::now()))); }

void TMainForm::openTurnover() {
    // The clock stops while the turnover dialog is open and restarts after tick, so the panel
    // shows the current time at once. m_dialogOpen keeps the form's key filter out of the dialog.
    m_clock->stop();
    m_dialogOpen = true;
    // m_turnoverPrinter must be set through setTurnoverPrinter first. The model is declared before
    // the dialog, so the dialog, whose destructor clears onClose, is destroyed first.
    Turnover model(m_session, *m_turnoverPrinter, *this);
    model.onSalesCount = onSalesCount;
    {
        TDlgOborot dialog(model, this);
        dialog.exec();
    }
    m_dialogOpen = false;
    tick();
    m_clock->start();
}

void TMainForm::numLockTick() { m_panels[3]->setText(numLockOn() ? "ON" : "OFF"); }

// The update is passed as a member pointer, so both timers share this stop, run and restart logic.
void TMainForm::panelTimer(QTimer* timer, void (TMainForm::*update)()) {
    // Stopped while it runs: the timer would fire again under its own error's message box, and
    // again, one box over the other. One that failed stays stopped; its error shows once.
    timer->stop();
    if (guarded(this, [&] { (this->*update)(); }))
        timer->start();
}

// ---- the keyboard hook ----

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses are handled; every other event passes on.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The search's own keys take priority, but only while it is visible and the key is aimed at
    // its name field or grid.
    if (m_search->isVisible() && (watched == m_searchName || watched == m_searchGrid))
        return safely([&] { return searchKey(watched, key); });
    // Dialogs have keys of their own; so has the search while it is shown.
    if (QApplication::activeModalWidget() || m_dialogOpen || m_search->isVisible() || !isVisible())
        return false;
    // keyDown sees the virtual key first. If the Register does not take it, Backspace becomes
    // character 8, and any other key its first UTF-16 unit; keys with no text, such as a lone
    // Shift, pass on unconsumed.
    return safely([&] {
        if (m_register->keyDown(virtualKeyOf(*key)))
            return true;
        const QString text = key->text();
        if (key->key() == Qt::Key_Backspace)
            return m_register->character(8);
        if (text.isEmpty())
            return false;
        return m_register->character(text.at(0).unicode());
    });
}

// The keys of the item search while it is shown: Esc hides it, the arrows move into the grid, Enter
// there rings the line, any other key types into the name.
bool TMainForm::searchKey(QObject* watched, QKeyEvent* key) {
    const int k = key->key();
    if (k == Qt::Key_Escape) {
        m_register->hideSearch();
        return true;
    }
    // The arrows and page keys in the name move into the grid, selecting the first row when none
    // is current, so Enter can choose right away.
    if (watched == m_searchName &&
        (k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Up || k == Qt::Key_Down)) {
        m_searchGrid->setFocus();
        if (m_searchGrid->currentRow() < 0 && m_searchGrid->rowCount() > 0)
            m_searchGrid->selectRow(0);
        return true;
    }
    if (watched == m_searchGrid && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
        chooseSearched();
        return true;
    }
    const bool moves = k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_End || k == Qt::Key_Home ||
                       k == Qt::Key_Up || k == Qt::Key_Down;
    // The key is resent to the name field; this filter sees it there, returns false for it, and
    // the line edit types it, so typing in the grid continues the name.
    if (watched == m_searchGrid && !moves) {
        m_searchName->setFocus();
        QApplication::sendEvent(m_searchName, key);
        return true;
    }
    return false;
}

bool TMainForm::safely(const std::function<bool()>& command) {
    // It returns true, so a key pressed during the wait is swallowed rather than passed on.
    if (m_deviceWait) // the command under way is not entered again
        return true;
    bool consumed = true;
    // After a failure consumed stays true, so the key that started the command is swallowed.
    if (!guarded(this, [&] { consumed = command(); }))
        refresh(); // the command stopped half-way: show the register as it is
    return consumed;
}

// ---- item search ----

void TMainForm::showSearch() {
    // The receipt's origin is mapped into form coordinates, so the search covers the receipt
    // exactly; raise puts it above its siblings.
    m_search->setGeometry(QRect(m_receipt->mapTo(this, QPoint(0, 0)), m_receipt->size()));
    m_searchName->clear();
    m_searchGrid->setRowCount(0);
    m_search->show();
    m_search->raise();
    m_searchName->setFocus();
}

void TMainForm::searchChanged() {
    const auto items = m_register->search(m_searchName->text().toStdString());
    m_searchGrid->setRowCount(static_cast<int>(items.size()));
    for (int r = 0; r < static_cast<int>(items.size()); ++r) {
        const MenuItem& m = items[static_cast<std::size_t>(r)];
        // Codes are padded to four digits, so code 7 shows as "0007"; chooseSearched reads it back
        // with toInt as 7.
        m_searchGrid->setItem(r, 0, new QTableWidgetItem(QString("%1").arg(m.code, 4, 10, QChar('0'))));
        m_searchGrid->setItem(r, 1, new QTableWidgetItem(qs(m.name)));
        m_searchGrid->setItem(r, 2, new QTableWidgetItem(qs(m.price.toString(2))));
    }
}

void TMainForm::chooseSearched() {
    const int row = m_searchGrid->currentRow();
    // Nothing happens when no row is current or its code cell is empty.
    if (row < 0 || !m_searchGrid->item(row, 0))
        return;
    m_register->enterSearchedCode(m_searchGrid->item(row, 0)->text().toInt());
}

// ---- ReceiptView ----

void TMainForm::clear() { m_receipt->Clear(); }

void TMainForm::addArticle(const std::string& code, const std::string& name, const Decimal& quantity,
                           const Decimal& price, const std::string& mark, bool voided) {
    const QString m = qs(mark);
    // The mark passes its first code point, or a space when the mark is empty.
    m_receipt->AddArticle(code, name, quantity, price, m.isEmpty() ? U' ' : static_cast<char32_t>(m.toUcs4().value(0)),
                          voided);
}

void TMainForm::addDiscount(const Decimal& percent, const Decimal& amount) { m_receipt->AddDiscount(percent, amount); }

void TMainForm::addTotal(const Decimal& total) { m_receipt->AddTotal(total); }

void TMainForm::addResto(const Decimal& total, const Decimal& paid) { m_receipt->AddResto(total, paid); }

void TMainForm::addCard(const std::string& holder, const std::string& number, const Decimal& discount) {
    m_receipt->AddCard(holder, number, discount);
}

// ---- Prompter ----

void TMainForm::message(const std::string& text) {
    // The flag set around the box keeps the form's key filter from handing the box's keys to the
    // register.
    m_dialogOpen = true;
    QMessageBox::information(this, "Tillo", qs(text));
    m_dialogOpen = false;
}

bool TMainForm::ask(const std::string& text, const std::string& title, bool defaultNo) {
    m_dialogOpen = true;
    const auto answer = QMessageBox::question(this, qs(title), qs(text), QMessageBox::Yes | QMessageBox::No,
                                              defaultNo ? QMessageBox::No : QMessageBox::Yes);
    m_dialogOpen = false;
    return answer == QMessageBox::Yes;
}

bool TMainForm::logIn() {
    m_dialogOpen = true;
    // The same log-in dialog as at start-up, opened again from the register with the form as its
    // parent.
    TDlgLogin dialog(m_session, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_dialogOpen = false;
    return ok;
}

} // namespace velmora::pos
