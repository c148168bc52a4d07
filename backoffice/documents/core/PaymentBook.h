#pragma once

// Payments to vendors and from clients: a payment settles chosen deliveries or sales invoices in full or
// in part. The paid state of each settled document is the database's (it follows the payment rows); the
// book writes the payment and its rows in one unit of work and refuses a payment that would take a
// document over its total, also when another payment against it was saved meanwhile.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backoffice/base/core/UnitOfWork.h"
#include "backoffice/documents/core/Calculations.h"
#include "backoffice/documents/core/DeliveryList.h"
#include "common/DateTime.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

inline constexpr const char* PaymentOverpaid = "Документ № %1 е платен вече до %2 от %3: плащането не е "
                                               "записано. Прочетете неплатените документи отново.";
inline constexpr const char* PaymentNothingToPay = "Плащането не съдържа документи.";
inline constexpr const char* PaymentBadAmount = "Сумата за плащане трябва да е над 0.";
inline constexpr const char* PaymentNotAnnulled = "Плащането вече е анулирано.";
inline constexpr const char* PaymentChanged =
    "Плащането е променено от друг потребител. Прочетете го отново.";

// Which side a payment is on: TBL_PAY.FLD_TYPE and TBL_PAYITEMS.FLD_TYPE.
enum class PaymentSide { Vendor = 0, Client = 1 };

// A document that is not paid yet, as the chooser offers it.
struct UnpaidDocument {
    std::int64_t count = 0; // FLD_COUNT
    int kind = 0;           // FLD_TYPE
    std::string number;     // what the payment row keeps as FLD_DOC_NUM
    std::string kindName;   // the kind's short name ("Тип")
    std::string contractorName;
    common::Date date;
    Decimal total, paySuma; // FLD_TOTAL, FLD_PAY_SUMA
};

// One settled document of a payment.
struct PaymentRow {
    std::int64_t docCount = 0;
    int docType = 0;
    std::string docNum, kindName;
    common::Date docDate;
    Decimal docSuma; // "Сума": the document's total
    Decimal paySuma; // "Платено": paid before
    Decimal forPay;  // "Плащане": paid now
};

struct PaymentHeader {
    int id = 0; // 0 until the first save
    PaymentSide side = PaymentSide::Vendor;
    int status = 0;
    int contractor = 0;
    std::string name; // "Получател"
    std::string note; // "Бележки"
    common::Date date;
    common::Time time;
    int user = 0;
};

class PaymentDocument {
public:
    PaymentDocument(PaymentSide side, int contractor, const common::Timestamp& moment);

    PaymentHeader& header() { return m_header; }
    const PaymentHeader& header() const { return m_header; }
    const std::vector<PaymentRow>& rows() const { return m_rows; }
    bool exists() const { return m_exists; }
    DocState state() const;
    // Rows may be added and amounts typed while new or annulled.
    bool editable() const { return state() != DocState::Posted; }

    // The chosen document as a row: paid now proposed as the rest, total − paid before, to 2 decimals.
    // False (nothing added) when the document is a row already.
    bool addRow(const UnpaidDocument& document);
    // "Плащане" as typed; a part of the rest pays part of the document.
    void setForPay(std::size_t index, const Decimal& amount);
    void removeRow(std::size_t index);
    // "Платено" of the header: the sum of "Плащане".
    Decimal paid() const;

    // Called by the book.
    void markSaved(int id);
    void markAnnulled() { m_header.status = 1; }
    void setRows(std::vector<PaymentRow> rows) { m_rows = std::move(rows); }

private:
    void requireEditable() const;

    PaymentHeader m_header;
    std::vector<PaymentRow> m_rows;
    bool m_exists = false;
};

class PaymentBook {
public:
    PaymentBook(db::Transaction& tr, int user);

    // The contractor's documents still to pay, oldest first: posted unpaid deliveries, or unpaid sales
    // invoices (an annulled invoice is offered too: a client may pay it before it is posted again).
    std::vector<UnpaidDocument> unpaid(PaymentSide side, int contractor);
    std::optional<PaymentDocument> open(int id, PaymentSide side);
    // Posts a new or annulled payment. Throws SaveRefused (nothing written) for a payment without rows,
    // an amount of 0 or less, or one that takes a document over its total; SaveConflict when another
    // session changed the payment or a settled document meanwhile.
    void save(PaymentDocument& payment);
    // Annuls a posted payment: header and rows status 1; the documents it settled are unpaid by as much.
    void annul(PaymentDocument& payment);

    // The payments of cash desk lists: payments of the side between two dates, with the contractor's
    // CONTR_NAME and CONTR_VATNUM; the tax number and the name as typed compare by prefix.
    static ListQuery list(PaymentSide side, const common::Date& from, const common::Date& to,
                          const std::string& vatNum, const std::string& name);

private:
    void writeRows(const PaymentDocument& payment);
    void refuseOverpaid(const PaymentDocument& payment);

    db::Transaction& m_tr;
    UnitOfWork m_unit;
    int m_user;
};

} // namespace velmora::backoffice::documents
