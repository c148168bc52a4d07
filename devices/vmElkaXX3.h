#pragma once

#include "devices/vmCustomFiscalPrinter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::devices {

// The frame of the Elka cash register, the same both ways: 0xAA 0x55, a sequence byte (the register's,
// carried over from its last answer), the command, the number of data bytes n, the data, a check byte.
namespace elka {

inline constexpr std::uint8_t FrameStart0 = 0xAA, FrameStart1 = 0x55;
inline constexpr std::size_t FrameHeaderSize = 5; // start bytes, sequence, command, n
inline constexpr std::size_t MaxFrameData = 255;

enum Command : std::uint8_t {
    Status = 0x2C,
    OpenReceipt = 0x50,
    ProgramArticle = 0x46,
    KeyCodes = 0x2D,
};

// Key codes of the register's keyboard.
inline constexpr char KeyQuantity = 0x1C;     // starts a quantity
inline constexpr char KeyDecimalPoint = 0x1E; // the decimal point inside a quantity
inline constexpr char KeyMultiply = 0x1A;     // ends the quantity
inline constexpr char KeyArticle = 0x0F;      // sells the article whose number was typed before it
inline constexpr char KeyPayment = 0x20;      // pays the whole receipt in cash and closes it

// The article the driver programs for every sale line, and the size of its name field.
inline constexpr int SaleArticle = 1;
inline constexpr std::size_t ArticleNameSize = 12;
inline constexpr std::size_t ArticleDataSize = 36;

// Status answer: the receipt's total in hundredths in data bytes 0..3 (most significant first); data byte
// 5 is 1 once the register took the quantity typed; data byte 9 is 1 while a receipt is open.
inline constexpr std::size_t StatusTotal = 0, StatusQuantityReady = 5, StatusReceiptOpen = 9;

// 0 minus the sum of the sequence byte, command, n and data, modulo 256.
std::uint8_t checkByte(std::uint8_t sequence, std::uint8_t command, std::string_view data);
// The whole frame; data longer than MaxFrameData is a programming error and throws std::length_error.
std::string frame(std::uint8_t sequence, std::uint8_t command, std::string_view data);

// An answer taken apart.
struct Answer {
    std::uint8_t sequence = 0;
    std::uint8_t command = 0;
    std::string data;
};
// The answer in `bytes` (one whole frame, nothing after it); nothing when it is cut short, too long, does
// not start with 0xAA 0x55, or its check byte is wrong.
std::optional<Answer> parseAnswer(std::string_view bytes);

// Data of the key-codes command: the number of codes, then the codes.
std::string keyCodesData(std::string_view keys);
// The quantity as the register gets it: three decimals, rounded half away from zero.
common::Decimal typedQuantity(const common::Decimal& quantity);
// 0x1C, the quantity as "%0.03f" with 0x1E in place of the decimal point, 0x1A.
std::string quantityKeys(const common::Decimal& quantity);
// The price in hundredths, rounded half away from zero; nothing when it is negative or beyond 32 bits.
std::optional<std::uint32_t> priceInHundredths(const common::Decimal& price);
// "%-12s" of the first 12 characters of the name, in the printer code page.
std::string articleNameField(std::string_view utf8Name);
// The 36 bytes that program article 1 with this name field and price.
std::string articleData(std::string_view nameField, std::uint32_t priceHundredths);
// What a line adds to the receipt's total in hundredths: the typed quantity × price in hundredths, rounded
// half away from zero to a whole hundredth (1.5 × 250 adds 375), as the register adds it.
std::int64_t lineAmountInHundredths(const common::Decimal& quantity, std::uint32_t priceHundredths);

} // namespace elka

// The Elka cash register driven as a fiscal printer: every sale line programs article 1 with the line's
// name and price and sells it by key codes at the line's quantity; the register prints and keeps the
// receipt and closes it on the payment key. Failures are false results only: a byte that does not come
// within the port's ReadTimeout, or an answer with a wrong check byte, fails the exchange.
class vmElkaXX3 : public vmCustomFiscalPrinter {
public:
    vmElkaXX3();
    ~vmElkaXX3() override { SetSerialPort(nullptr); }

    // Running total 0, opens a receipt, asks the status; true when the status says a receipt is open (also
    // when it is one a previous run left open: the register keeps its lines and its total).
    bool OpenFiscalBon(std::string_view operatorNumber, std::string_view password, std::string_view text,
                       int till) override;
    // Programs article 1 with the name (12 characters) and price, types the quantity, waits until the
    // register took it, sells article 1, waits until the register's total reaches the running total (both
    // waits together at most 10 status polls). True when the register answered the sale with 0xFF 0xFF.
    // False at once, without selling, when the article or the quantity did not reach the register; a sale
    // the register refused adds nothing to the running total and is not waited for. A quantity of 0 (at
    // three decimals) sells nothing and is true; a negative one cannot be sold by keys and is false.
    bool SellItem(std::string_view plu, std::string_view name, const Decimal& quantity, const Decimal& price,
                  std::string_view taxGroup) override;
    // The payment key: pays the whole receipt in cash; the register closes the receipt. True when the
    // register answered.
    bool Total(const Decimal& amount, std::string_view payment) override;
    // True without sending: the register closed the receipt on the payment key.
    bool CloseFiscalBon() override;
    // Whether the status says a receipt is open; the register does not tell the document number (-1).
    std::optional<ReceiptState> QueryReceiptState() override;

    // Command 0x46: article 1 with this name (12 characters) and price. True when answered; false without
    // sending for a price that is negative or beyond 32 bits in hundredths.
    bool ProgrammArticle(std::string_view name, const Decimal& price);
    // Command 0x2C. True when answered; the answer is then lastAnswer().
    bool GetStatus();

    const elka::Answer& lastAnswer() const { return m_answer; }
    // The receipt's total as the driver counts it, in hundredths.
    std::uint32_t runningTotal() const { return m_runningTotal; }

private:
    // Sends one request and reads its answer into lastAnswer(); false when the request did not go out,
    // a byte of the answer did not come, or the answer's check byte is wrong.
    bool Exec(elka::Command command, std::string_view data = {});
    bool sendKeys(std::string_view keys) { return Exec(elka::KeyCodes, elka::keyCodesData(keys)); }
    bool programArticle(std::string_view nameField, std::uint32_t priceHundredths) {
        return Exec(elka::ProgramArticle, elka::articleData(nameField, priceHundredths));
    }
    // Data byte `index` of the last answer; nothing when the answer is shorter.
    std::optional<std::uint8_t> answerByte(std::size_t index) const;

    std::uint8_t m_sequence = 0;
    elka::Answer m_answer;
    std::uint32_t m_runningTotal = 0; // hundredths; wraps like the register's 32-bit total
};

} // namespace velmora::devices
