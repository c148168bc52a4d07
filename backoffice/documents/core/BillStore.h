#pragma once

// The register's bills as the back office reviews them: one bill with its lines, the bills a sales
// invoice may be made from, and the annulment of a bill. The stock and the operator's turnover follow a
// bill's status in the database; the store writes the status (and the invoice a bill went into) only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/base/core/UnitOfWork.h"
#include "backoffice/documents/core/DeliveryList.h"
#include "backoffice/documents/core/SaleCalculations.h"
#include "common/DateTime.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

inline constexpr const char* BillAlreadyAnnulled = "Бонът вече е анулиран.";
inline constexpr const char* BillInvoiced = "Бонът е включен във фактура № %1 и не може да бъде анулиран.";
inline constexpr const char* BillAlreadyInvoiced = "Бонът вече е включен във фактура № %1.";
inline constexpr const char* BillAnnulledNoInvoice = "Бонът е анулиран: по него не се издава фактура.";
inline constexpr const char* BillVoidNotAllowed = "Нямате право да анулирате бонове.";
inline constexpr const char* BillMissing = "Бонът не е намерен.";
inline constexpr const char* BillChanged = "Бонът е променен от друго място. Прочетете го отново.";

// How the bill viewer names a bill: turnover period, bill number, register serial and date.
struct BillKey {
    int clear = 0;
    int bon = 0;
    std::string ecrSnum;
    common::Date date;
};

// How the chooser and a sales invoice name a bill: turnover period, bill number, cash desk and the moment
// it was closed; with what the chooser shows of it.
struct ChosenBill {
    int clear = 0;
    int bon = 0;
    int ecrNum = 0;
    std::optional<common::Timestamp> datetime;
    common::Date date;
    std::optional<common::Time> time;
    Decimal total, entered;

    bool sameBill(const ChosenBill& other) const {
        return clear == other.clear && bon == other.bon && ecrNum == other.ecrNum &&
               datetime == other.datetime;
    }
};

// A bill's header as read.
struct BillHeader {
    int bon = 0, clear = 0, ecrNum = 0, user = 0, status = 0, fiscal = 0;
    std::string ecrSnum;
    common::Date date;
    std::optional<common::Time> time;
    std::optional<common::Timestamp> datetime;
    Decimal entered, total;
    // The sales invoice the bill went into; none while it went into none.
    std::optional<std::string> invoice;
};

struct Bill {
    BillHeader header;
    std::vector<BillLine> lines;
};

// The bills chosen for one invoice; a bill is chosen once.
class BillChoice {
public:
    // False when the bill is chosen already.
    bool add(const ChosenBill& bill);
    void remove(std::size_t index);
    const std::vector<ChosenBill>& bills() const { return m_bills; }
    Decimal total() const;

private:
    std::vector<ChosenBill> m_bills;
};

class BillStore {
public:
    // `voidOn` is Bon/Void of the settings: without it no bill is annulled here.
    BillStore(db::Transaction& tr, int user, bool voidOn);

    // The bill with its lines; none when there is no such bill.
    std::optional<Bill> read(const BillKey& key);
    // A chosen bill's lines, each with the stock item's code and name.
    std::vector<BillLine> linesOf(const ChosenBill& bill);
    // The lines of every chosen bill, merged into one line per stock item.
    std::vector<BillLine> mergedLines(const std::vector<ChosenBill>& bills);

    // The chooser's bills of cash users between two moments, oldest first; "Каса" and "Номер бон" as typed
    // count when they hold a number above 0.
    static ListQuery chooserBills(const common::Timestamp& from, const common::Timestamp& to,
                                  std::string_view ecrNum, std::string_view bon,
                                  const std::vector<int>& cashUsers);
    // The chooser's row as a chosen bill. Throws SaveRefused when an invoice must not be made from it
    // (annulled, or in an invoice already).
    ChosenBill choose(const ChosenBill& bill);
    // The same for the bill the viewer shows, as it is now.
    void requireFree(const BillKey& bill);

    // Whether this user may annul bills here: Bon/Void on and the bills' right to change ("Р").
    bool mayAnnul();
    // Annuls the bill as it was read: its status becomes 1, the database takes its goods back into stock
    // and its amount out of its operator's turnover. Throws SaveRefused when it may not (no right, already
    // annulled, in an invoice) or is gone, SaveConflict when it changed meanwhile; nothing is written then.
    void annul(BillHeader& bill);

    // Records in the open unit of work that the bills went into the invoice; throws SaveRefused naming the
    // first that is annulled or in an invoice already (the caller's unit is then rolled back).
    void markInvoiced(const std::vector<ChosenBill>& bills, const std::string& invoice);
    void markInvoiced(const BillKey& bill, const std::string& invoice);

private:
    std::optional<BillHeader> header(const char* condition, const std::vector<db::Value>& key);
    void refuseIfNotFree(const std::optional<BillHeader>& bill);

    db::Transaction& m_tr;
    UnitOfWork m_unit;
    int m_user;
    bool m_voidOn;
};

} // namespace velmora::backoffice::documents
