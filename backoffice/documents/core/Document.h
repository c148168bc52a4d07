#pragma once

// A stock document as the editor holds it, for every family: the typed header, the typed lines, the
// state, and the rules that keep prices, VAT, totals and payment consistent while it is edited. A family
// uses the fields its tables have and leaves the others at their defaults. No database here: the
// DocumentStore loads and saves it.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "backoffice/documents/core/Calculations.h"
#include "common/DateTime.h"
#include "db/Value.h"

namespace velmora::backoffice::documents {

using common::Date;
using common::Time;

// The stored key of a line as it was read, to find the same row again when it is written (families
// without kinds or record ids leave those 0).
struct LineKey {
    std::int64_t count = 0;
    int status = 0;
    int kind = 0;
    int recId = 0;
    int stockId = 0;
    Date date;
};

// A stock item as a new line takes it (the code look-up and the stock chooser give it).
struct StockPick {
    int id = 0;
    std::string plu{}, name{};
    int measure = 0; // FLD_MEASURE
    Decimal dostPr{}, sellPr{};
    Decimal markup{}; // the markup percentage FLD_NADC
    // The other prices a sales kind may price its lines from, and the stock quantity counts start from.
    Decimal avrPrice{}, sellPr2{}, sellPr3{};
    Decimal quan{};
    bool recipe = false; // a recipe dish (FLD_RECIPE 1), which only sales may carry
};

// One line of a document's items table. The delivery fields first; below them those only other families
// store.
struct DocumentLine {
    int stockId = 0;
    std::string plu, name; // shown beside the line, never stored
    int measure = 0;
    int recId = 0;
    Decimal packet = Decimal::fromInt(1); // "Грамаж"
    Decimal pacQuan;                      // "Количество": packages
    Decimal quan;                         // packet × pacQuan
    Decimal price;  // "Дост. цена" of one package (without VAT with the VAT box)
    Decimal vat;    // VAT of one package
    Decimal suma;   // price × pacQuan
    Decimal dostPr; // delivery price of one unit, VAT included
    Decimal sellPrice, oldSpr, lastPrice;
    // Revisions and requests: the quantity on record, counted (or requested) and their difference; the
    // values at delivery and sale price.
    Decimal calcQuan, resQuan;
    Decimal sumaDost, sumaSell;
    // Sales: the line came from a point-of-sale bill (FLD_BON).
    bool fromBill = false;
    // Where the line is stored: a pending line (kind 123) or a line of the loaded document. None for a
    // line added in the editor.
    std::optional<LineKey> stored;
};

// The header of a document. The delivery fields first; below them those only other families store.
struct DocumentHeader {
    std::int64_t count = 0; // the number (FLD_COUNT or FLD_ID); 0 until the first save
    int kind = 0;           // FLD_TYPE; 0 in families without kinds
    int status = 0;
    std::optional<std::int64_t> docNum; // the vendor's own number
    int contractor = 0;                 // the vendor (FLD_DOST) or the client (FLD_CLIENT)
    std::string contractorVatNum;       // the vendor's tax number (FLD_VENDOR, requests' FLD_CONTR)
    Date date;                          // "От Дата"
    Time time;
    std::optional<Date> payDate; // "На Дата"
    PayType payType = PayType::Cash;
    bool paid = true;
    Decimal paySuma; // FLD_PAY_SUMA as stored (the payments add to it)
    Totals totals;
    Decimal to; // TO percentage
    int user = 0;
    // Sales.
    bool hasVat = false;       // FLD_HAS_VAT
    std::optional<Date> payTo; // "До дата"
    std::string reference;     // "Референция"
    int inv = 0;               // FLD_INV, from the kind
    bool fromBills = false;    // "Бон"
    int place = -1;            // "Обект"
    // Revisions, requests and scrap.
    std::string name;            // FLD_NAME
    std::string note;            // FLD_NOTE
    std::optional<Date> dateEnd; // FLD_DATA_END
    Decimal sumaDost, sumaSell;  // FLD_SUMA_DOST, FLD_SUMA_SELL
};

// The header as it was read: the store's update names it, so that a change made meanwhile by another
// session is found instead of overwritten.
struct LoadedHeader {
    std::int64_t count = 0;
    int kind = 0;
    int status = 0;
    std::optional<Date> date;
    std::optional<Time> time;
    // The values of the family's watched columns as read (Family::watchedColumns, in that order).
    std::vector<db::Value> watched;
};

struct DocumentSettings {
    Decimal vatRate = Decimal::fromInt(20); // r
    bool dataChange = false;                // Delivery/DataChange
};

// One type for every family's document.
class Document {
public:
    using Settings = DocumentSettings;

    explicit Document(Settings settings = {});

    const Settings& settings() const { return m_settings; }
    bool exists() const { return m_loaded.has_value(); }
    DocState state() const;
    Actions actions() const { return actionsFor(state(), m_settings.dataChange); }
    bool editable() const { return actions().editable; }

    DocumentHeader& header() { return m_header; }
    const DocumentHeader& header() const { return m_header; }
    const std::optional<LoadedHeader>& loaded() const { return m_loaded; }

    const std::vector<DocumentLine>& lines() const { return m_lines; }
    // Stored lines removed in the editor (pending ones are deleted at save).
    const std::vector<LineKey>& removed() const { return m_removed; }

    // The VAT check box: prices without VAT, VAT per unit. Changing it converts every line.
    bool withVat() const { return m_withVat; }
    void setWithVat(bool on);
    // "TO": every price divided by (1 + TO/100) when checked, multiplied back when cleared.
    bool toOn() const { return m_toOn; }
    void setTo(bool on, const Decimal& percent);

    // A line for the stock item, priced from it; returns its index.
    std::size_t addLine(const StockPick& item);
    // Package size, packages and price of a line as typed; the line is recalculated.
    void setLine(std::size_t index, const Decimal& packet, const Decimal& pacQuan, const Decimal& price);
    void removeLine(std::size_t index);
    // Lines read from the database (pending or of the document); each is recalculated.
    void appendStored(DocumentLine line);

    void setPayType(PayType type);
    const Payment& payment() const { return m_payment; }

    // The line rules: quantity, sum, VAT of one package, delivery price of one unit (a price 0 keeps it).
    static void calculate(DocumentLine& line, bool withVat, const Decimal& rate);

    // Called by the store.
    void markLoaded(const LoadedHeader& loaded);
    void markAnnulled();
    void setStoredLines(std::vector<DocumentLine> lines);
    int drawRecId(int stockId);

private:
    void requireEditable() const;
    void recalcTotals();

    Settings m_settings;
    DocumentHeader m_header;
    std::optional<LoadedHeader> m_loaded;
    std::vector<DocumentLine> m_lines;
    std::vector<LineKey> m_removed;
    bool m_withVat = false;
    bool m_toOn = false;
    Payment m_payment;
    std::minstd_rand m_random;
};

// ---- the invoice variant's lines (TDostItem) ----

struct InvoiceLine {
    int stockId = 0;
    std::string plu, name;
    bool hasVat = false;
    Decimal priceWithVat, priceWithoutVat, vat; // of one unit
    Decimal quan, suma;
    Decimal markup, sellPrice;
    Decimal toPrice, toPercent;
    bool toOn = false;
    std::optional<LineKey> stored; // the pending row the import wrote
};

// Builds the line from an imported price (with VAT) and the stock item's markup, and applies the rules:
// sum = price (without VAT when hasVat) × quantity; with TO on and a TO percentage, the TO price is
// price − price × TO/100 (kept when lower) and sum = TO price × quantity.
void calculate(InvoiceLine& line, const Decimal& rate);

} // namespace velmora::backoffice::documents
