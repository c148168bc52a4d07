#pragma once

// The register: keys in, bill and screen out. The Qt window forwards every key to it and shows
// what screen() holds; tests drive it the same way without a window.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "pos/core/Codes.h"
#include "pos/core/PosSession.h"

namespace velmora::pos {

// The on-screen copy of the bill (the receipt list).
class ReceiptView {
public:
    virtual ~ReceiptView() = default;
    virtual void clear() = 0;
    virtual void addArticle(const std::string& code, const std::string& name, const Decimal& quantity,
                            const Decimal& price, const std::string& mark, bool voided) = 0;
    virtual void addDiscount(const Decimal& percent, const Decimal& amount) = 0;
    virtual void addTotal(const Decimal& total) = 0;
    // The total, the amount paid and the change.
    virtual void addResto(const Decimal& total, const Decimal& paid) = 0;
    virtual void addCard(const std::string& holder, const std::string& number, const Decimal& discount) = 0;
};

// Every modal question of the register goes through here, so that tests answer in advance.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void message(const std::string& text) = 0;
    // Yes/No; true for Yes.
    virtual bool ask(const std::string& text, const std::string& title, bool defaultNo) = 0;
    // Shows the log-in dialog; true when an operator logged in.
    virtual bool logIn() = 0;
    // The program was asked to stop (a signal) and closed the open question: a "No" that nobody gave.
    virtual bool stopRequested() const { return false; }
};

enum class Focus { Table, Guest, Code };

struct Field {
    std::string text;
    bool enabled = true;
};

// What the register screen shows.
struct Screen {
    Field table, guest, code;
    Focus focus = Focus::Table;
    std::string info;
    bool infoError = false;  // red for errors and void mode, lime otherwise
    std::string subtotal;    // "Сметка:"
    std::string orders;      // "Поръчки :"
    std::string count;       // "Брой :"
    std::string operatorName;                 // status panel 1
    std::string tablePanel = "Маса 0 К 0";    // status panel 3
    std::array<bool, FunctionKeyCount> buttonEnabled{}; // function buttons F1 .. F12
    bool enabled(FunctionKey key) const { return buttonEnabled[static_cast<std::size_t>(number(key) - 1)]; }
    bool searchShown = false;
};

// Windows virtual-key codes of the keys the register handles itself; BUTTONS maps others.
namespace vk {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int F1 = 112;
} // namespace vk

// The largest amount a guest can have paid: anything above is a typing error.
inline const Decimal MaxAmountPaid = Decimal::fromInt(100000);

// Ctrl+P: the ticket runs that did not print are printed again.
inline constexpr char32_t ReprintTicketsKey = 0x10;

class Register {
public:
    Register(PosSession& session, ReceiptView& receipt, Prompter& prompter);

    // A key pressed, as its Windows virtual-key code; true when the register consumed it.
    bool keyDown(int virtualKey);
    // A character typed; true when the register consumed it (every character it shows is its own).
    bool character(char32_t c);

    // The buttons of the screen. A disabled function button does nothing.
    void pressButton(FunctionKey key);
    void pressTL();
    void pressPLU();
    void pressQTY();
    void pressC();
    void pressVD();
    void reprintTickets();

    // After the first log-in: table 1 and guest 1 in single-bill mode, rights, panels.
    void start();
    // Item search (F7): the menu lines whose names begin with the text; choosing one rings it.
    std::vector<MenuItem> search(const std::string& namePrefix);
    void hideSearch();
    void enterSearchedCode(int code);

    const Screen& screen() const { return m_screen; }
    PosSession& session() { return m_session; }

    // The window listens here: a repaint after every change, the end of the program, F5.
    std::function<void()> onChanged;
    std::function<void()> onQuit;
    std::function<void()> onTurnover;

    // "hh:nn  dd/mm/yyyy" for the clock panel.
    static std::string clockText(const common::Timestamp& now);

private:
    void enterCode(const std::string& text);
    // The bill's own sale and void, journalled and shown on the receipt list.
    void sale(int code, const Decimal& quantity, const Decimal& price);
    void voidCode(int code, const Decimal& quantity, const Decimal& price, bool deepAllowed);
    bool deepVoidAllowed() const;
    void journal(JournalLine::Kind kind, const TBonItem& keyed);
    // After a command that stores: lines no longer waiting in memory leave the journal.
    void forgetStoredLines();
    // A command that stored nothing: the operator is told why; a bill another desk changed is
    // shown as it is now.
    void commandFailed(const CommandResult& result);
    // The receipt list redrawn from the bill's summary.
    void showWholeBill();
    void offerUnsentLines();
    // The journal's lines of the table and guest whose kitchen order is not in the database.
    std::vector<JournalLine> unsentLines(int table, int guest);
    // A quantity as QTY takes it: "" when allowed, else the words of the refusal.
    std::string quantityRefusal(const Decimal& quantity) const;
    void openBill();
    void openSingleBill();
    // The register as after every finished bill; a warning stays in the information line, in red. A
    // closed bill's receipt list (its total, the change) stays in sight until the next bill is opened.
    void returnToLogIn(const std::string& warning = {}, bool keepReceiptList = false);
    // Quantity 1, nothing pending, the code field emptied: what every entry, taken or refused, ends with.
    void resetEntry();
    void refuseEntry(const std::string& text);
    void showError(const std::string& text);
    void showInfo(const std::string& text);
    void refreshCounters();
    void refreshButtons();
    bool billOpen() const;
    void typeInto(Field& field, char32_t c, std::size_t maxLength);
    void priceEntryStep();
    // QTY: the code field as the quantity of the next code; false when the quantity is refused.
    bool takeQuantity();
    void closeBill(bool fiscal);
    void reprint();
    void clientCard();
    void discount();
    void exitProgram();
    void changed();

    PosSession& m_session;
    ReceiptView& m_receipt;
    Prompter& m_prompter;
    Screen m_screen;
    // What is being keyed: the quantity for the next code, void mode, a quantity or a price pending.
    Decimal m_quantity = Decimal::fromInt(1);
    bool m_voidMode = false;
    bool m_quantityPending = false;
    bool m_pricePending = false;
    bool m_qtyPressed = false;
    int m_priceCode = 0;
};

} // namespace velmora::pos
