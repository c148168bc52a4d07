/*
 * Turns keys and screen buttons into bill operations and a Screen state for the window to draw.
 * keyDown and character route input to the press handlers, which fill the code field, hold a
 * pending quantity, price or void mode, and finally ring a sale or void through enterCode. Each
 * rung line is recorded in the session's journal and shown on the receipt list, and a reopened
 * table is offered the journal lines whose kitchen order never reached the database. Storing
 * commands (send, close, reprint) go through the session's commands: a failure keeps the bill on
 * screen, a success returns to log-in. Most handlers end in changed() so the window repaints.
 */
#include "pos/core/Register.h"

#include <map>

#include "common/DateFormat.h"
#include "common/Text.h"

namespace velmora::pos {

namespace {

const char* const ArticleMark = "Б"; // the letter of tax group 2

// Only ASCII digits count, so digits of other scripts are never taken as table, guest or code
// input.
bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

} // namespace

// Both hooks capture this, so the register must outlive the bill and commands that hold them. The
// first keeps the subtotal text in step with each change of the bill's total, with the same
// trailing space refreshCounters writes.
Register::Register(PosSession& session, ReceiptView& receipt, Prompter& prompter)
    : m_session(session), m_receipt(receipt), m_prompter(prompter) {
    m_session.bill().onTotalChanged = [this](const Decimal& total) {
        m_screen.subtotal = total.toString(2) + " ";
    };
    m_session.commands().onStoring = [this](const TBon& bill) {
        m_session.journal().storing(bill.table, bill.guest, bill.orderId, bill.orderNumber);
    };
}

std::string Register::clockText(const common::Timestamp& now) { return common::formatDateTime("hh:nn  dd/mm/yyyy", now); }

void Register::changed() {
    if (onChanged)
        onChanged();
}

// openBill disables both fields and returnToLogIn recreates both enabled, so the two normally
// change together and either one disabled means a bill is open.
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
    // Shows the number before the bill's order number, so an orderNumber of 3 shows "2".
    m_screen.orders = std::to_string(bill.orderNumber - 1);
    m_screen.count = std::to_string(bill.lineCount()) + " ";
}

void Register::refreshButtons() {
    // Button i takes screen slot i - 1 and is enabled exactly when the operator's right for number
    // i allows it.
    for (int i = 1; i <= FunctionKeyCount; ++i)
        m_screen.buttonEnabled[static_cast<std::size_t>(i - 1)] = m_session.currentOperator().may(i);
    m_screen.operatorName = m_session.currentOperator().name;
}

// Rights come first so the buttons are right for the first screen, and the journal warning is
// shown before openSingleBill can bring up the offer of unsent lines.
void Register::start() {
    refreshButtons();
    // A journal found damaged or unreadable at start: said once, before the first bill.
    if (!m_session.journal().warning().empty())
        m_prompter.message(m_session.journal().warning());
    openSingleBill();
    changed();
}

// Single-bill mode: table 1, guest 1, opened at once.
void Register::openSingleBill() {
    // Without the setting nothing opens, and the operator types the table and guest.
    if (!m_session.settings().defTableClient)
        return;
    m_screen.table.text.assign(1, '1');
    m_screen.guest.text.assign(1, '1');
    openBill();
}

// ---- keys ----

bool Register::keyDown(int virtualKey) {
    // Configured function keys are checked first: a key mapped to a button never reaches the Enter
    // and Escape handling below. Slot i maps to button i + 1.
    const auto& keys = m_session.settings().buttonKeys;
    for (int i = 0; i < FunctionKeyCount; ++i) {
        if (keys[static_cast<std::size_t>(i)] == virtualKey) {
            pressButton(functionKey(i + 1));
            return true;
        }
    }
    // Enter, in order: a nonzero table number moves focus to the guest field (zero or text that is
    // not a number stays put); a typed guest opens the bill; otherwise single-bill mode closes
    // with a receipt and normal mode sends the order.
    if (virtualKey == vk::Enter) {
        if (m_screen.focus == Focus::Table && m_screen.table.enabled) {
            if (wholeNumber(m_screen.table.text).value_or(0) != 0)
                m_screen.focus = Focus::Guest;
        } else if (m_screen.focus == Focus::Guest && m_screen.guest.enabled && !m_screen.guest.text.empty()) {
            openBill();
        } else if (m_session.settings().defTableClient) {
            pressButton(FunctionKey::Close);
        } else {
            pressTL();
        }
        changed();
        return true;
    }
    // Escape closes the search first. With a bill open it clears only the entry and leaves the
    // bill open. With no bill it empties table and guest for a fresh start.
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

// Only character() calls this, with digits, '.' or Backspace, so narrowing to char keeps the
// character. Input past maxLength is dropped silently.
void Register::typeInto(Field& field, char32_t c, std::size_t maxLength) {
    if (c == vk::Backspace) {
        if (!field.text.empty())
            field.text.pop_back();
    } else if (field.text.size() < maxLength) {
        field.text += static_cast<char>(c);
    }
}

bool Register::character(char32_t c) {
    // Checked before case folding and the digit handling, so Ctrl+P works whatever the focus.
    if (c == ReprintTicketsKey) {
        reprintTickets();
        return true;
    }
    if (c >= U'a' && c <= U'z')
        c = c - U'a' + U'A';
    // Once table and guest hold text and a bill is open, the first digit moves focus to the code
    // field and is typed there. While the table or guest field has focus, only digits and
    // Backspace count, at most two characters, and '.' is dropped.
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
    // First '*' takes the code field as quantity. With price changes allowed, a second '*' takes
    // the field as item code and the next field as its price. Trace of "2 * 15 * 3.50 +": quantity
    // 2, price code 15, then sale of item 15, quantity 2.000, price 3.50. A '*' on an empty field
    // also counts as pressed.
    case U'*':
        if (m_qtyPressed && m_session.settings().changePrice) {
            priceEntryStep();
        } else if (takeQuantity()) {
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

void Register::pressButton(FunctionKey key) {
    // The range check keeps the screen.enabled index inside the button array.
    if (number(key) < 1 || number(key) > FunctionKeyCount || !m_screen.enabled(key))
        return;
    // F7, F9, F2, F4 and F10 wait for an open bill.
    const bool needsBill = key == FunctionKey::CloseNoReceipt || key == FunctionKey::Reprint ||
                           key == FunctionKey::Search || key == FunctionKey::Discount || key == FunctionKey::Close;
    if (needsBill && !billOpen())
        return;
    switch (key) {
    case FunctionKey::CloseNoReceipt:
        closeBill(false);
        break;
    case FunctionKey::Reprint:
        reprint();
        break;
    case FunctionKey::Turnover:
        if (onTurnover)
            onTurnover();
        break;
    case FunctionKey::ClientCard:
        clientCard();
        break;
    case FunctionKey::Search:
        m_screen.searchShown = true;
        break;
    case FunctionKey::ChangeOperator:
        returnToLogIn();
        break;
    case FunctionKey::Discount:
        discount();
        break;
    case FunctionKey::Close:
        closeBill(true);
        break;
    case FunctionKey::Exit:
        exitProgram();
        return;
    case FunctionKey::Debit:
    case FunctionKey::Card:
    case FunctionKey::Settings:
        break; // no command of their own
    }
    changed();
}

// The code field must be a whole number, the item code. Anything else clears all entry, including
// the quantity already taken.
void Register::priceEntryStep() {
    const auto code = wholeNumber(m_screen.code.text);
    if (!code) {
        resetEntry();
        return;
    }
    m_priceCode = *code;
    m_pricePending = true;
    showInfo(common::formatText("%.3f * %d * ", m_quantity, m_priceCode));
    m_screen.code.text.clear();
}

void Register::pressQTY() {
    takeQuantity();
    changed();
}

// An empty field leaves the quantity as it is. Text that does not parse is refused with the same
// words as a quantity out of range. The kept quantity is the rounded one, as quantityRefusal
// judged it.
bool Register::takeQuantity() {
    if (m_screen.code.text.empty())
        return true;
    if (m_qtyPressed && m_session.settings().changePrice) {
        priceEntryStep();
        return true;
    }
    const auto q = Decimal::parse(m_screen.code.text);
    const std::string refused = q ? quantityRefusal(*q) : "ОГРАНИЧЕНИЕ ЗА КОЛ-ВО";
    if (!refused.empty()) {
        refuseEntry(refused);
        return false;
    }
    showInfo(m_screen.code.text + " * ");
    m_quantity = q->rounded(common::MoneyScale);
    m_quantityPending = true;
    m_screen.code.text.clear();
    return true;
}

// Rounded to the quantity's three decimals first: 0.0004 is a quantity of 0.000, refused as 0 is.
std::string Register::quantityRefusal(const Decimal& quantity) const {
    // The limit is inclusive: with maxQuan 99, 99.000 is allowed and 99.001 refused.
    const Decimal q = quantity.rounded(common::MoneyScale);
    if (q.isNegative() || q.isZero() || q > Decimal::fromInt(m_session.settings().maxQuan))
        return "ОГРАНИЧЕНИЕ ЗА КОЛ-ВО";
    if (m_session.settings().wholeQuan && !q.isWhole())
        return "САМО ЦЯЛО КОЛИЧЕСТВО";
    return {};
}

void Register::pressPLU() {
    // With a price pending, the code field holds the price, so the item code comes from
    // m_priceCode and enterCode reads the price from the field.
    const std::string text = m_pricePending ? menuCodeText(m_priceCode) : m_screen.code.text;
    enterCode(text);
    changed();
}

void Register::pressC() {
    resetEntry();
    showInfo("");
    changed();
}

void Register::pressVD() {
    showError("VOID");
    m_voidMode = true;
    // The quantity goes back to 1, so a quantity meant for the void must be keyed after VD.
    m_quantity = Decimal::fromInt(1);
    changed();
}

void Register::pressTL() {
    // Without an open bill holding lines of the current order, nothing is sent.
    if (!billOpen() || m_session.bill().currentOrderCount() == 0)
        return;
    const CommandResult sent = m_session.commands().sendOrder(m_session.bill(), m_session.currentOperator());
    // Runs before the result is checked. It drops the journal only when no current-order lines
    // remain in memory, so a send that kept them keeps their journal.
    forgetStoredLines();
    if (!sent.ok()) {
        commandFailed(sent);
        return;
    }
    returnToLogIn(sent.warning);
    changed();
}

void Register::reprintTickets() {
    const CommandResult done = m_session.commands().reprintTickets();
    if (done.ok())
        showInfo("Неотпечатаните бонове са отпечатани.");
    else
        showError(done.message);
    changed();
}

// ---- the bill ----

void Register::openBill() {
    // The guest is checked before the table, and a zero is refused like text that is not a number,
    // with focus moved to the field at fault.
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
    // The bill is emptied before the load, so nothing of the previous table carries into this one.
    bill.empty();
    m_receipt.clear(); // the last bill's total and change stay in sight until now
    bill.table = *table;
    bill.guest = *guest;
    bill.operatorId = m_session.currentOperator().id;
    StorageResult loaded = StorageResult::NewOrder;
    try {
        loaded = m_session.data().loadTableOrder(bill, m_session.currentOperator());
    } catch (const db::Error& e) {
        m_prompter.message(CommandResult::fromException(e).message);
        bill.empty();
        return;
    }
    // Lines rung on this desk and not sent make the table their operator's, as a stored order does.
    int owner = 0;
    // The first unsent line of another operator marks the owner. Example: operator 5 opens a table
    // whose journal holds lines of operator 7. A non-manager is refused as for a stored order of
    // another operator; a manager on a new order goes on as operator 7.
    for (const auto& l : unsentLines(bill.table, bill.guest))
        if (l.operatorId != 0 && l.operatorId != bill.operatorId) {
            owner = l.operatorId;
            break;
        }
    if (owner != 0 && loaded != StorageResult::OtherOperator) {
        if (!m_session.currentOperator().manager)
            loaded = StorageResult::OtherOperator;
        else if (loaded == StorageResult::NewOrder)
            bill.operatorId = owner; // the manager goes on with the bill in its operator's name
    }
    if (loaded == StorageResult::OtherOperator) {
        showError("Поръчката е на друг оператор!");
        bill.empty();
        return;
    }
    // Disabling both fields below is what makes billOpen() true. The unsent lines are offered
    // last, so the lines replayed ring on the open bill.
    m_screen.tablePanel = common::formatText("Маса %d K %d", bill.table, bill.guest);
    bill.closed = false;
    showWholeBill();
    m_screen.focus = Focus::Code;
    m_screen.table.enabled = false;
    m_screen.guest.enabled = false;
    offerUnsentLines();
}

void Register::resetEntry() {
    m_quantity = Decimal::fromInt(1);
    m_quantityPending = false;
    m_pricePending = false;
    m_voidMode = false;
    m_qtyPressed = false;
    m_priceCode = 0;
    m_screen.code.text.clear();
    refreshCounters();
}

// Refused input never stays behind to become part of the next code.
void Register::refuseEntry(const std::string& text) {
    resetEntry();
    showError(text);
}

// Needs typed table and guest, and opens the bill first if needed. Empty text only sets lastError
// and keeps the pending state. Without a pending price, a default Decimal is passed on as the
// price.
void Register::enterCode(const std::string& text) {
    if (m_screen.table.text.empty() || m_screen.guest.text.empty())
        return;
    if (!billOpen()) {
        openBill();
        if (!billOpen())
            return;
    }
    if (text.empty()) {
        m_session.bill().lastError = LookUpResult::Empty;
        return;
    }
    const auto code = wholeNumber(text);
    if (!code) {
        resetEntry();
        m_prompter.message("'" + text + "' не е валидно цяло число.");
        return;
    }
    Decimal price;
    if (m_pricePending) {
        const auto typed = Decimal::parse(m_screen.code.text);
        if (!typed) {
            const std::string refused = m_screen.code.text;
            resetEntry();
            m_prompter.message("'" + refused + "' не е валидна цена.");
            return;
        }
        price = typed->rounded(common::MoneyScale);
    }
    if (m_voidMode)
        voidCode(*code, m_quantity, price, deepVoidAllowed());
    else
        sale(*code, m_quantity, price);
    resetEntry();
}

// Deep voids need both a manager operator and the deepVoid setting.
bool Register::deepVoidAllowed() const { return m_session.currentOperator().manager && m_session.settings().deepVoid; }

void Register::journal(JournalLine::Kind kind, const TBonItem& keyed) {
    const TBon& bill = m_session.bill();
    JournalLine line{kind, keyed.code, keyed.quantity, keyed.price, bill.orderId, bill.orderNumber, 0, bill.operatorId};
    // A failed record only shows the journal's error. The line stays on the bill.
    if (!m_session.journal().record(bill.table, bill.guest, line))
        showError(m_session.journal().error());
}

void Register::sale(int code, const Decimal& quantity, const Decimal& price) {
    TBon& bill = m_session.bill();
    showInfo("");
    // A refused sale is neither journalled nor shown; the lookup error is.
    const auto sold = bill.sell(code, quantity, price);
    if (!sold) {
        showError(lookUpMessage(bill.lastError));
        return;
    }
    journal(JournalLine::Kind::Sale, *sold);
    m_receipt.addArticle(sold->codeText(), sold->name, quantity, sold->price, ArticleMark, false);
}

void Register::voidCode(int code, const Decimal& quantity, const Decimal& price, bool deepAllowed) {
    TBon& bill = m_session.bill();
    TBonItem voided;
    // The journal kind follows the voided line's own flag, while the receipt list shows the keyed
    // quantity.
    switch (bill.voidItem(code, quantity, price, deepAllowed, voided)) {
    case VoidResult::Done:
        showInfo("");
        journal(voided.voided ? JournalLine::Kind::DeepVoid : JournalLine::Kind::Void, voided);
        m_receipt.addArticle(voided.codeText(), voided.name, quantity, voided.price, ArticleMark, true);
        break;
    case VoidResult::LookUpFailed:
        showError(lookUpMessage(bill.lastError));
        break;
    case VoidResult::WrongQuantity:
        m_prompter.message("VOID с некоректно количество!");
        break;
    case VoidResult::DeepWrongQuantity: // refused for its quantity, and no line of this kitchen order matches either
        m_prompter.message("VOID с некоректно количество!");
        m_prompter.message("VOID с некоректен артикул!");
        break;
    case VoidResult::WrongItem:
        m_prompter.message("VOID с некоректен артикул!");
        break;
    }
}

void Register::showWholeBill() {
    m_receipt.clear();
    // Negative summary quantities are shown as their absolute value, marked voided.
    for (const auto& s : m_session.bill().summary)
        m_receipt.addArticle(s.codeText(), s.name, s.quantity.abs(), s.price, ArticleMark, s.quantity.isNegative());
    refreshCounters();
}

void Register::commandFailed(const CommandResult& result) {
    // The journal of the table is rebuilt from the reloaded bill's unstored lines. Example: an
    // unstored line of quantity -2 marked voided is journalled as a DeepVoid of 2.
    if (result.failure == Failure::OrderChanged) {
        // The bill was loaded again as another desk left it, with this desk's unsent lines rung on
        // it: the journal follows, and the operator sees the bill behind the message.
        const TBon& bill = m_session.bill();
        m_session.journal().forget(bill.table, bill.guest);
        for (TBonItem line : bill.lines) {
            if (line.stored)
                continue;
            line.quantity = line.quantity.abs();
            journal(line.voided ? JournalLine::Kind::DeepVoid : JournalLine::Kind::Sale, line);
        }
        showWholeBill();
    }
    // Nothing rung is lost: the bill stays on the screen for another try.
    refreshCounters();
    changed();
    m_prompter.message(result.message);
}

void Register::forgetStoredLines() {
    const TBon& bill = m_session.bill();
    if (bill.currentOrderCount() == 0)
        m_session.journal().forget(bill.table, bill.guest);
}

// Lines without an order id are always kept. Each kitchen order is asked of the database once,
// with the answer cached by its order id and order number.
std::vector<JournalLine> Register::unsentLines(int table, int guest) {
    auto lines = m_session.journal().pending(table, guest);
    // Lines whose kitchen order reached the database before the desk stopped are on the bill already.
    std::map<std::pair<int, int>, bool> stored;
    std::erase_if(lines, [&](const JournalLine& l) {
        if (l.orderId == 0)
            return false;
        const auto known = stored.find({l.orderId, l.orderNumber});
        if (known != stored.end())
            return known->second;
        bool found = false;
        try {
            found = m_session.data().kitchenOrderExists(l.orderId, l.orderNumber);
        } catch (const db::Error&) {
            found = false; // not known: better offered than lost
        }
        stored[{l.orderId, l.orderNumber}] = found;
        return found;
    });
    return lines;
}

// Lines rung on this desk that never reached the database (the desk was killed or lost power)
// are offered back when their table is opened again.
void Register::offerUnsentLines() {
    BillJournal& journal = m_session.journal();
    const TBon& bill = m_session.bill();
    const int table = bill.table, guest = bill.guest;
    const auto all = journal.pending(table, guest);
    if (all.empty())
        return;
    // Taken from all pending lines before any is filtered out, so the final forget covers the
    // stored and refused lines as well as those offered.
    const long last = all.back().sequence;
    auto lines = unsentLines(table, guest);
    // A journal is a file anyone may have changed: its lines pass the checks a keyed line passes.
    std::string refusals;
    std::erase_if(lines, [&](const JournalLine& l) {
        // Negative prices are refused, and quantities pass the QTY rules. The code is padded to
        // four digits, so 15 is listed as 0015.
        const std::string why = l.price.isNegative() ? std::string("ОТРИЦАТЕЛНА ЦЕНА") : quantityRefusal(l.quantity);
        if (why.empty())
            return false;
        refusals +=
            common::formatText("\n%04d: %s x %s (%s)", l.code, l.quantity.toString(3), l.price.toString(2), why);
        return true;
    });
    if (!refusals.empty())
        m_prompter.message(common::formatText("Маса %d, клиент %d: редове от дневника на касата, които не се връщат в "
                                              "сметката:",
                                              table, guest) +
                           refusals);
    const std::string question = common::formatText(
        "Маса %d, клиент %d: %d неизпратени реда, маркирани на тази каса преди да спре.\n"
        "Да се върнат ли в сметката?",
        table, guest, static_cast<int>(lines.size()));
    // With no lines left, no question is asked and the journal is simply cleared up to last.
    const bool yes = !lines.empty() && m_prompter.ask(question, "Неизпратени редове", false);
    // Closed by a stop signal, the question was answered by nobody: the lines wait for the next run.
    if (!yes && !lines.empty() && m_prompter.stopRequested())
        return;
    if (yes) {
        for (const auto& l : lines) {
            if (l.kind == JournalLine::Kind::Sale)
                sale(l.code, l.quantity, l.price);
            else
                voidCode(l.code, l.quantity, l.price, l.kind == JournalLine::Kind::DeepVoid && deepVoidAllowed());
        }
        refreshCounters();
    }
    // The lines offered are on the bill again (journalled anew) or given up.
    journal.forget(table, guest, last);
}

// ---- function buttons ----

void Register::clientCard() {
    TBon& bill = m_session.bill();
    const std::string text = m_screen.code.text;
    // Needs at least two characters whose first two, as a number, equal cardPrefix, and no
    // percentage discount on the bill. With prefix 27, "2712345" goes on; "2812345" is ignored and
    // stays in the field.
    if (text.size() < 2 || wholeNumber(text.substr(0, 2)) != m_session.settings().cardPrefix || !bill.discountPercent.isZero())
        return;
    switch (bill.applyCard(text)) {
    case CardResult::Applied:
        m_receipt.addCard(bill.cardHolder, bill.cardNumber, bill.cardDiscount);
        break;
    case CardResult::AlreadyApplied: // typed again: not shown twice
        break;
    case CardResult::Unknown:
        showError("НЕПОЗНАТА КАРТА!");
        break;
    case CardResult::Unavailable:
        showError(lookUpMessage(LookUpResult::Unavailable));
        break;
    }
    m_screen.code.text.clear();
}

void Register::discount() {
    TBon& bill = m_session.bill();
    const auto p = Decimal::parse(m_screen.code.text);
    // Empty, zero or negative input is ignored silently. Exactly 100 is accepted.
    if (!p || *p <= Decimal())
        return;
    if (*p > Decimal::fromInt(100)) {
        m_prompter.message("Процента отстъпка е над 100%!");
        return;
    }
    // A bill with a card applied takes no percentage discount, and the typed value stays in the
    // field.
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
    // An amount typed into the code field is what the guest paid: the change is shown with the total.
    std::optional<Decimal> paid;
    if (!m_screen.code.text.empty()) {
        paid = Decimal::parse(m_screen.code.text);
        // The amount due includes service when the operator is allowed it. With 12.40 due, "20" is
        // taken and the change shown; "12.3", "12.405" or anything above MaxAmountPaid is refused.
        const Decimal due = bill.total + bill.serviceAmount(op.serviceAllowed);
        if (!paid || paid->scale() > 2 || *paid < due || *paid > MaxAmountPaid) {
            refuseEntry(common::formatText("НЕВАЛИДНА ПЛАТЕНА СУМА! Сметката е %.2f.", due));
            changed();
            return;
        }
    }
    const CommandResult done =
        fiscal ? m_session.commands().closeWithReceipt(bill, op) : m_session.commands().closeWithoutReceipt(bill, op);
    // As in pressTL, this runs before the result is checked.
    forgetStoredLines();
    if (!done.ok()) {
        if (!done.warning.empty()) // the kitchen order went, its tickets did not
            showError(done.warning);
        commandFailed(done);
        return;
    }
    // The receipt list is kept through returnToLogIn, so the total and change stay in sight.
    if (paid)
        m_receipt.addResto(bill.total, *paid);
    else
        m_receipt.addTotal(bill.total);
    m_screen.code.text.clear();
    if (!done.message.empty()) // stored, with something the operator must look at
        m_prompter.message(done.message);
    returnToLogIn(done.warning, true);
}

void Register::reprint() {
    const auto number = wholeNumber(m_screen.code.text);
    // Looks the bill up first to learn whether a fiscal receipt was already issued, and words the
    // question to match.
    if (!number || *number <= 0) {
        showError("ВЪВВДЕТЕ НОМЕР НА БОН");
        changed();
        return;
    }
    std::optional<bool> fiscal;
    try {
        fiscal = m_session.data().closedBillFiscal(*number);
    } catch (const db::Error& e) {
        showError(CommandResult::fromException(e).message);
        changed();
        return;
    }
    if (!fiscal) {
        showError("НЕ Е НАМЕРЕН БОН");
        changed();
        return;
    }
    const bool yes = m_prompter.ask(*fiscal ? "Има издаден фискален бон! Печат на касов бон?" : "Печат на касов бон?",
                                    "Потвърждение", true);
    // A Yes with the fiscal printer not working does nothing, shows nothing and does not repaint.
    if (yes && !m_session.settings().fpWorking)
        return;
    if (!yes) {
        showError("БОНА Е БЕЗ СТОКИ");
        changed();
        return;
    }
    // The stored bill is printed from a bill of its own: the open one stays as it is.
    TBon stored(m_session.data());
    const CommandResult done = m_session.commands().reprint(stored, *number, m_session.currentOperator());
    if (!done.ok()) {
        showError(done.message);
        return;
    }
    m_screen.code.text.clear();
    // Lines of the open bill not sent yet stay on it: the operator goes on with the bill.
    if (m_session.bill().currentOrderCount() > 0) {
        showInfo(common::formatText("Бон № %d е отпечатан.", *number));
        changed();
        return;
    }
    returnToLogIn();
}

void Register::returnToLogIn(const std::string& warning, bool keepReceiptList) {
    // Recreating the fields enabled is what closes the bill for billOpen().
    m_session.clearBill();
    resetEntry();
    // A warning (tickets that did not print) stays in sight through the log-in.
    m_screen.info = warning;
    m_screen.infoError = !warning.empty();
    m_screen.table = Field{};
    m_screen.guest = Field{};
    m_screen.code = Field{};
    m_screen.subtotal.clear();
    m_screen.orders.clear();
    m_screen.count.clear();
    m_screen.searchShown = false;
    if (!keepReceiptList)
        m_receipt.clear();
    m_screen.operatorName.clear();
    m_screen.tablePanel = "Маса 0 К 0";
    m_screen.focus = Focus::Table;
    changed();
    if (m_session.settings().logOnAfterTotal) {
        // A log-in that fails ends the program through onQuit, or, with none set, leaves the
        // register empty without opening a bill.
        if (!m_prompter.logIn()) {
            if (onQuit)
                onQuit();
            return;
        }
    }
    // refreshButtons runs after the log-in, so the buttons and name are those of the operator now
    // logged in.
    openSingleBill(); // after a log-in too, as at start-up
    refreshButtons();
}

void Register::exitProgram() {
    // With a bill open, the warning is shown and the question defaults to No. The program ends
    // only on Yes with onQuit set.
    const bool open = billOpen();
    if (open)
        m_prompter.message("Има неприключен бон!");
    if (m_prompter.ask("Приключване на работа?", "Потвърждение", open) && onQuit)
        onQuit();
}

// ---- item search ----

std::vector<MenuItem> Register::search(const std::string& namePrefix) {
    try {
        // The prefix is upper-cased. A lost connection is reported with the same words as an
        // unavailable lookup, other errors with their own message, and either way the list is
        // empty.
        return m_session.data().searchItems(common::toUpper(namePrefix));
    } catch (const db::Error& e) {
        const CommandResult failed = CommandResult::fromException(e);
        showError(failed.failure == Failure::ConnectionLost ? lookUpMessage(LookUpResult::Unavailable) : failed.message);
        changed();
        return {};
    }
}

void Register::hideSearch() {
    m_screen.searchShown = false;
    m_screen.focus = Focus::Code;
    changed();
}

void Register::enterSearchedCode(int code) {
    // The search is hidden first so focus returns to the code field. The code is then rung as if
    // typed, with any quantity or void mode keyed before.
    hideSearch();
    enterCode(std::to_string(code));
    changed();
}

} // namespace velmora::pos
