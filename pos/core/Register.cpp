#include "pos/core/Register.h"

#include "common/DateFormat.h"
#include "common/Text.h"
#include "pos/core/Codes.h"

namespace velmora::pos {

namespace {

const char* const ArticleMark = "Б"; // the letter of tax group 2

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

} // namespace

Register::Register(PosSession& session, ReceiptView& receipt, Prompter& prompter)
    : m_session(session), m_receipt(receipt), m_prompter(prompter) {
    m_session.bill().onTotalChanged = [this](const Decimal& total) {
        m_screen.subtotal = total.toString(2) + " ";
    };
}

std::string Register::clockText(const common::Timestamp& now) { return common::formatDateTime("hh:nn  dd/mm/yyyy", now); }

void Register::changed() {
    if (onChanged)
        onChanged();
}

bool Register::billOpen() const { return !m_screen.table.enabled || !m_screen.guest.enabled; }

void Register::showError(const std::string& text) {
    m_screen.info = text;
    m_screen.infoError = true;
}

void Register::showInfo(const std::string& text) {
    m_screen.info = text;
    m_screen.infoError = false;
}

void Register::refreshCounters() {
    TBon& bill = m_session.bill();
    m_screen.subtotal = bill.total.toString(2) + " ";
    m_screen.orders = std::to_string(bill.orderNumber - 1);
    m_screen.count = std::to_string(bill.lineCount()) + " ";
}

void Register::refreshButtons() {
    for (int i = 1; i <= 12; ++i)
        m_screen.buttonEnabled[static_cast<std::size_t>(i - 1)] = m_session.currentOperator().may(i);
    m_screen.operatorName = m_session.currentOperator().name;
}

void Register::start() {
    refreshButtons();
    openSingleBill();
    changed();
}

// Single-bill mode: table 1, guest 1, opened at once.
void Register::openSingleBill() {
    if (!m_session.settings().defTableClient)
        return;
    m_screen.table.text.assign(1, '1');
    m_screen.guest.text.assign(1, '1');
    openBill();
}

// ---- keys ----

bool Register::keyDown(int virtualKey) {
    const auto& keys = m_session.settings().buttonKeys;
    for (int i = 0; i < 12; ++i) {
        if (keys[static_cast<std::size_t>(i)] == virtualKey) {
            pressButton(i + 1);
            return true;
        }
    }
    if (virtualKey == vk::Enter) {
        if (m_screen.focus == Focus::Table && m_screen.table.enabled) {
            if (wholeNumber(m_screen.table.text).value_or(0) != 0)
                m_screen.focus = Focus::Guest;
        } else if (m_screen.focus == Focus::Guest && m_screen.guest.enabled && !m_screen.guest.text.empty()) {
            openBill();
        } else if (m_session.settings().defTableClient) {
            pressButton(10);
        } else {
            pressTL();
        }
        changed();
        return true;
    }
    if (virtualKey == vk::Escape) {
        if (m_screen.searchShown) {
            hideSearch();
        } else if (billOpen()) {
            pressC();
        } else {
            m_screen.table.text.clear();
            m_screen.guest.text.clear();
            m_screen.focus = Focus::Table;
        }
        changed();
        return true;
    }
    return false;
}

void Register::typeInto(Field& field, char32_t c, std::size_t maxLength) {
    if (c == vk::Backspace) {
        if (!field.text.empty())
            field.text.pop_back();
    } else if (field.text.size() < maxLength) {
        field.text += static_cast<char>(c);
    }
}

bool Register::character(char32_t c) {
    if (c >= U'a' && c <= U'z')
        c = c - U'a' + U'A';
    if (isDigit(c) || c == U'.' || c == vk::Backspace) {
        const bool tableAndGuest = !m_screen.table.text.empty() && !m_screen.guest.text.empty();
        if (m_screen.focus != Focus::Code && tableAndGuest && billOpen()) {
            m_screen.focus = Focus::Code;
            typeInto(m_screen.code, c, 32);
        } else if (m_screen.focus == Focus::Code) {
            if (tableAndGuest)
                typeInto(m_screen.code, c, 32);
        } else if (isDigit(c) || c == vk::Backspace) {
            // Table and guest take at most two digits each.
            typeInto(m_screen.focus == Focus::Table ? m_screen.table : m_screen.guest, c, 2);
        }
        changed();
        return true;
    }
    switch (c) {
    case U'*':
        if (m_qtyPressed && m_session.settings().changePrice) {
            priceEntryStep();
        } else {
            pressQTY();
            m_qtyPressed = true;
        }
        changed();
        return true;
    case U'+':
        pressPLU();
        return true;
    case U'-':
        pressVD();
        return true;
    default:
        return false;
    }
}

// ---- buttons ----

void Register::pressButton(int number) {
    if (number < 1 || number > 12 || !m_screen.buttonEnabled[static_cast<std::size_t>(number - 1)])
        return;
    // F7, F9, F2, F4 and F10 wait for an open bill.
    const bool needsBill = number == 2 || number == 4 || number == 7 || number == 9 || number == 10;
    if (needsBill && !billOpen())
        return;
    switch (number) {
    case 2:
        closeBill(false);
        break;
    case 4:
        reprint();
        break;
    case 5:
        if (onTurnover)
            onTurnover();
        break;
    case 6:
        clientCard();
        break;
    case 7:
        m_screen.searchShown = true;
        break;
    case 8:
        returnToLogIn();
        break;
    case 9:
        discount();
        break;
    case 10:
        closeBill(true);
        break;
    case 12:
        exitProgram();
        return;
    default: // 1, 3 and 11 have no command of their own
        break;
    }
    changed();
}

void Register::priceEntryStep() {
    const auto code = wholeNumber(m_screen.code.text);
    if (!code) {
        resetEntry();
        return;
    }
    m_priceCode = *code;
    m_session.bill().pricePending = true;
    showInfo(common::formatText("%.3f * %d * ", m_session.bill().quantity, m_priceCode));
    m_screen.code.text.clear();
}

void Register::pressQTY() {
    if (m_screen.code.text.empty())
        return;
    if (m_qtyPressed && m_session.settings().changePrice) {
        priceEntryStep();
        changed();
        return;
    }
    const auto q = Decimal::parse(m_screen.code.text);
    if (!q || q->isNegative() || q->isZero()) {
        showError("ОГРАНИЧЕНИЕ ЗА КОЛ-ВО");
    } else if (*q > Decimal::fromInt(m_session.settings().maxQuan)) {
        showError("ОГРАНИЧЕНИЕ ЗА КОЛ-ВО");
    } else if (m_session.settings().wholeQuan && !q->isWhole()) {
        showError("САМО ЦЯЛО КОЛИЧЕСТВО");
    } else {
        showInfo(m_screen.code.text + " * ");
        m_session.bill().quantity = q->rounded(common::MoneyScale);
        m_session.bill().quantityPending = true;
        m_screen.code.text.clear();
    }
    changed();
}

void Register::pressPLU() {
    const std::string text = m_session.bill().pricePending ? menuCodeText(m_priceCode) : m_screen.code.text;
    enterCode(text);
    changed();
}

void Register::pressC() {
    TBon& bill = m_session.bill();
    bill.voidMode = false;
    bill.quantity = Decimal::fromInt(1);
    bill.quantityPending = false;
    bill.pricePending = false;
    m_qtyPressed = false;
    m_priceCode = 0;
    m_screen.code.text.clear();
    showInfo("");
    changed();
}

void Register::pressVD() {
    showError("VOID");
    m_session.bill().voidMode = true;
    m_session.bill().quantity = Decimal::fromInt(1);
    changed();
}

void Register::pressTL() {
    if (!billOpen() || m_session.bill().currentOrderCount() == 0)
        return;
    const CommandResult sent = m_session.commands().sendOrder(m_session.bill());
    if (!sent.ok) {
        // Nothing rung is lost: the bill stays on the screen for another try.
        m_prompter.message(sent.message);
        refreshCounters();
        changed();
        return;
    }
    returnToLogIn();
    changed();
}

// ---- the bill ----

void Register::openBill() {
    const auto guest = wholeNumber(m_screen.guest.text);
    if (!guest || *guest == 0) {
        m_screen.focus = Focus::Guest;
        return;
    }
    const auto table = wholeNumber(m_screen.table.text);
    if (!table || *table == 0) {
        m_screen.focus = Focus::Table;
        return;
    }
    TBon& bill = m_session.bill();
    bill.empty();
    bill.table = *table;
    bill.guest = *guest;
    bill.operatorId = m_session.currentOperator().id;
    StorageResult loaded = StorageFailed;
    try {
        loaded = m_session.data().loadTableOrder(bill, m_session.currentOperator());
    } catch (const db::Error& e) {
        m_prompter.message(databaseErrorText(e));
        bill.empty();
        return;
    }
    if (loaded == OrderOfOtherOperator) {
        showError("Поръчката е на друг оператор!");
        bill.empty();
        return;
    }
    m_screen.tablePanel = common::formatText("Маса %d K %d", bill.table, bill.guest);
    m_receipt.clear();
    for (const auto& s : bill.summary)
        m_receipt.addArticle(s.codeText(), s.name, s.quantity.abs(), s.price, ArticleMark, s.quantity.isNegative());
    bill.closed = false;
    refreshCounters();
    m_screen.focus = Focus::Code;
    m_screen.table.enabled = false;
    m_screen.guest.enabled = false;
}

std::string Register::lookUpMessage(int result) const {
    switch (result) {
    case LookUpMissing:
        return "ЛИПСВАЩ АРТИКУЛ!";
    case LookUpDisabled:
        return "ЗАБРАНЕНА СТОКА!";
    default:
        return "";
    }
}

void Register::resetEntry() {
    TBon& bill = m_session.bill();
    bill.quantity = Decimal::fromInt(1);
    bill.quantityPending = false;
    bill.pricePending = false;
    bill.voidMode = false;
    m_qtyPressed = false;
    m_priceCode = 0;
    m_screen.code.text.clear();
    refreshCounters();
}

void Register::enterCode(const std::string& text) {
    if (m_screen.table.text.empty() || m_screen.guest.text.empty())
        return;
    if (!billOpen()) {
        openBill();
        if (!billOpen())
            return;
    }
    TBon& bill = m_session.bill();
    if (text.empty()) {
        bill.lastError = LookUpEmpty;
        return;
    }
    const auto code = wholeNumber(text);
    if (!code) {
        m_prompter.message("'" + text + "' не е валидно цяло число.");
        return;
    }
    Decimal price;
    if (bill.pricePending) {
        const auto typed = Decimal::parse(m_screen.code.text);
        if (!typed) {
            m_prompter.message("'" + m_screen.code.text + "' не е валидна цена.");
            return;
        }
        price = typed->rounded(common::MoneyScale);
    }
    if (bill.voidMode)
        voidCode(*code, price);
    else
        sale(*code, price);
}

void Register::sale(int code, const Decimal& price) {
    TBon& bill = m_session.bill();
    const int l = bill.findLine(code, price);
    if (l >= 0) {
        TBonItem& line = bill.lines[static_cast<std::size_t>(l)];
        bill.setQuantity(line, line.quantity + bill.quantity);
        const int s = bill.findSummary(code, line.price);
        if (s >= 0) {
            TBonItem& item = bill.summary[static_cast<std::size_t>(s)];
            item.quantity += bill.quantity;
            item.total = (item.quantity * item.price).rounded(common::MoneyScale);
        }
        showInfo("");
        m_receipt.addArticle(line.codeText(), line.name, bill.quantity, line.price, ArticleMark, false);
    } else {
        showInfo("");
        const auto added = bill.addByCode(code, price);
        if (!added) {
            showError(lookUpMessage(bill.lastError));
        } else {
            m_receipt.addArticle(added->codeText(), added->name, bill.quantity, added->price, ArticleMark, false);
        }
    }
    resetEntry();
}

void Register::voidCode(int code, const Decimal& price) {
    TBon& bill = m_session.bill();
    const Decimal q = bill.quantity;
    const int s = bill.findSummary(code, price);
    const int l = bill.findLine(code, price);
    const bool deep = m_session.currentOperator().manager && m_session.settings().deepVoid && s >= 0 && l < 0;
    if (deep && bill.summary[static_cast<std::size_t>(s)].quantity >= q) {
        // A void of an item sent in an earlier kitchen order: a line of its own, kept out of the
        // summary by void mode.
        const auto added = bill.addByCode(code, price);
        if (!added) {
            showError(lookUpMessage(bill.lastError));
        } else {
            TBonItem& line = bill.lines.back();
            line.voided = true;
            bill.setQuantity(line, -q);
            m_receipt.addArticle(line.codeText(), line.name, q, line.price, ArticleMark, true);
            TBonItem& item = bill.summary[static_cast<std::size_t>(s)];
            item.quantity -= q;
            item.total = (item.quantity * item.price).rounded(common::MoneyScale);
            if (item.quantity.isZero())
                bill.summary.erase(bill.summary.begin() + s);
            showInfo("");
        }
    } else if (l >= 0) {
        TBonItem& line = bill.lines[static_cast<std::size_t>(l)];
        if (line.quantity >= q) {
            const std::string lineCode = line.codeText(), name = line.name;
            const Decimal linePrice = line.price;
            bill.setQuantity(line, line.quantity - q);
            if (line.quantity.isZero() && !line.voided)
                bill.lines.erase(bill.lines.begin() + l);
            const int si = bill.findSummary(code, linePrice);
            if (si >= 0) {
                TBonItem& item = bill.summary[static_cast<std::size_t>(si)];
                item.quantity -= q;
                item.total = (item.quantity * item.price).rounded(common::MoneyScale);
                if (item.quantity.isZero() && !item.voided)
                    bill.summary.erase(bill.summary.begin() + si);
            }
            bill.recalculate();
            m_receipt.addArticle(lineCode, name, q, linePrice, ArticleMark, true);
            showInfo("");
        } else {
            m_prompter.message("VOID с некоректно количество!");
        }
    } else {
        if (deep) // refused for its quantity, and no line of this kitchen order matches either
            m_prompter.message("VOID с некоректно количество!");
        m_prompter.message("VOID с некоректен артикул!");
    }
    resetEntry();
}

// ---- function buttons ----

void Register::clientCard() {
    TBon& bill = m_session.bill();
    const std::string text = m_screen.code.text;
    if (text.size() < 2 || wholeNumber(text.substr(0, 2)) != m_session.settings().cardPrefix || !bill.discountPercent.isZero())
        return;
    const bool alreadyShown = bill.cardApplied && bill.cardNumber == text;
    bill.applyCard(text);
    if (bill.cardApplied && bill.cardNumber == text && !alreadyShown)
        m_receipt.addCard(bill.cardHolder, bill.cardNumber, bill.cardDiscount);
    m_screen.code.text.clear();
}

void Register::discount() {
    TBon& bill = m_session.bill();
    const auto p = Decimal::parse(m_screen.code.text);
    if (!p || *p <= Decimal())
        return;
    if (*p > Decimal::fromInt(100)) {
        m_prompter.message("Процента отстъпка е над 100%!");
        return;
    }
    if (bill.cardApplied)
        return;
    const Decimal taken = bill.applyDiscount(*p);
    m_receipt.addDiscount(*p, taken);
    m_screen.code.text.clear();
    refreshCounters();
}

void Register::closeBill(bool fiscal) {
    TBon& bill = m_session.bill();
    const Operator& op = m_session.currentOperator();
    const CommandResult done =
        fiscal ? m_session.commands().closeWithReceipt(bill, op) : m_session.commands().closeWithoutReceipt(bill, op);
    if (!done.ok) {
        m_prompter.message(done.message);
        refreshCounters();
        return;
    }
    m_receipt.addTotal(bill.total);
    returnToLogIn();
}

void Register::reprint() {
    const auto number = wholeNumber(m_screen.code.text);
    if (!number)
        return;
    // The stored bill is printed from a bill of its own: the open one stays as it is.
    TBon stored(m_session.data());
    const CommandResult done = m_session.commands().reprint(stored, *number);
    if (!done.ok) {
        showError(done.message);
        return;
    }
    m_screen.code.text.clear();
    returnToLogIn();
}

void Register::returnToLogIn() {
    m_session.clearBill();
    m_qtyPressed = false;
    m_priceCode = 0;
    m_screen.info.clear();
    m_screen.infoError = false;
    m_screen.table = Field{};
    m_screen.guest = Field{};
    m_screen.code = Field{};
    m_screen.subtotal.clear();
    m_screen.orders.clear();
    m_screen.count.clear();
    m_screen.searchShown = false;
    m_receipt.clear();
    m_screen.operatorName.clear();
    m_screen.tablePanel = "Маса 0 К 0";
    m_screen.focus = Focus::Table;
    changed();
    if (m_session.settings().logOnAfterTotal) {
        if (!m_prompter.logIn()) {
            if (onQuit)
                onQuit();
            return;
        }
    }
    openSingleBill(); // after a log-in too, as at start-up
    refreshButtons();
}

void Register::exitProgram() {
    const bool open = billOpen();
    if (open)
        m_prompter.message("Има неприключен бон!");
    if (m_prompter.ask("Приключване на работа?", "Потвърждение", open) && onQuit)
        onQuit();
}

// ---- item search ----

std::vector<MenuItem> Register::search(const std::string& namePrefix) {
    try {
        return m_session.data().searchItems(common::toUpper(namePrefix));
    } catch (const db::Error&) {
        return {};
    }
}

void Register::hideSearch() {
    m_screen.searchShown = false;
    m_screen.focus = Focus::Code;
    changed();
}

void Register::enterSearchedCode(int code) {
    hideSearch();
    enterCode(std::to_string(code));
    changed();
}

} // namespace velmora::pos
