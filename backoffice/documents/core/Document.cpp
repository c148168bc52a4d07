/*
 * Holds one document while it is edited and keeps lines, totals and payment in step: each line
 * change runs calculate on that line and then recalcTotals, which sums the lines into the header
 * totals and reprices the payment. Editing methods first call requireEditable, which asks the
 * actions of the state taken from the loaded header's status. The store calls markLoaded,
 * setStoredLines and markAnnulled to bring this state in line with the database after it reads or
 * writes.
 */
#include "backoffice/documents/core/Document.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::backoffice::documents {

namespace {
const Decimal Zero = Decimal::fromUnits(0, StoredScale);
}

// Zero totals without VAT and a cash payment for them, so the header is consistent before any line
// exists.
Document::Document(Settings settings) : m_settings(std::move(settings)), m_random(std::random_device{}()) {
    m_header.totals = totalsOf(Zero, false, m_settings.vatRate);
    m_payment = paymentFor(PayType::Cash, m_header.totals.total);
}

// A document that was never loaded is New, whatever status its header holds.
DocState Document::state() const {
    return m_loaded ? stateOfStatus(m_header.status) : DocState::New;
}

void Document::requireEditable() const {
    if (!editable()) throw std::logic_error("a posted document is read-only");
}

// Example: packet 0.5, pacQuan 4 and price 3 give quan 2 and suma 12.
void Document::calculate(DocumentLine& line, bool withVat, const Decimal& rate) {
    line.quan = (line.packet * line.pacQuan).rounded(StoredScale);
    line.suma = (line.price * line.pacQuan).rounded(StoredScale);
    line.vat = withVat ? vatOf(line.price, rate) : Decimal::fromUnits(0, PriceScale);
    // The unit price is price ÷ packet (3 ÷ 0.5 = 6), times vatFactor when prices are kept without
    // VAT; a price or packet of zero or less leaves dostPr unchanged.
    if (line.price > Zero && line.packet > Zero) {
        Decimal unit = Decimal::divide(line.price, line.packet, PriceScale);
        if (withVat) unit = unit * vatFactor(rate);
        line.dostPr = unit.rounded(StoredScale);
    }
}

void Document::recalcTotals() {
    Decimal sum = Zero;
    for (const DocumentLine& line : m_lines)
        sum += line.suma;
    m_header.totals = totalsOf(sum, m_withVat, m_settings.vatRate);
    m_payment = paymentFor(m_payment.type, m_header.totals.total);
    m_header.payType = m_payment.type;
    m_header.paid = m_payment.paid;
}

void Document::setWithVat(bool on) {
    if (on == m_withVat) return;
    if (!editable()) {
        // A stored document shows its box as stored; nothing converts.
        if (!exists()) requireEditable();
        m_withVat = on;
        recalcTotals();
        return;
    }
    m_withVat = on;
    for (DocumentLine& line : m_lines) {
        // Checking the box strips the VAT from each price; clearing it adds the VAT back.
        line.price = on ? priceWithoutVat(line.price, m_settings.vatRate)
                        : priceWithVat(line.price, m_settings.vatRate);
        calculate(line, on, m_settings.vatRate);
    }
    recalcTotals();
}

void Document::setTo(bool on, const Decimal& percent) {
    requireEditable();
    m_header.to = percent.rounded(StoredScale);
    if (on == m_toOn) return;
    m_toOn = on;
    for (DocumentLine& line : m_lines) {
        if (on) {
            line.price = Decimal::divide(line.price, vatFactor(percent), PriceScale);
            line.vat = vatOf(line.price, m_settings.vatRate);
        } else {
            line.price = (line.price * vatFactor(percent)).rounded(PriceScale);
            line.vat = Decimal::fromUnits(0, PriceScale);
        }
        const Decimal vat = line.vat;
        calculate(line, m_withVat, m_settings.vatRate);
        line.vat = vat; // the TO conversion sets the VAT as it says, whatever the VAT box
    }
    recalcTotals();
}

// Retries until no line of the same stock item in this document has the id, so stock id and record
// id together name one line.
int Document::drawRecId(int stockId) {
    std::uniform_int_distribution<int> draw(0, 49999);
    for (;;) {
        const int id = draw(m_random);
        const bool taken = std::any_of(m_lines.begin(), m_lines.end(), [&](const DocumentLine& l) {
            return l.stockId == stockId && l.recId == id;
        });
        if (!taken) return id;
    }
}

std::size_t Document::addLine(const StockPick& item) {
    requireEditable();
    DocumentLine line;
    line.stockId = item.id;
    line.plu = item.plu;
    line.name = item.name;
    line.measure = item.measure;
    line.recId = drawRecId(item.id);
    // The item's delivery price is treated as VAT-inclusive and loses its VAT when the box is
    // checked.
    line.price =
        m_withVat ? priceWithoutVat(item.dostPr, m_settings.vatRate) : item.dostPr.rounded(PriceScale);
    line.sellPrice = item.sellPr;
    line.oldSpr = item.sellPr;
    line.lastPrice = item.dostPr;
    calculate(line, m_withVat, m_settings.vatRate);
    m_lines.push_back(std::move(line));
    recalcTotals();
    return m_lines.size() - 1;
}

void Document::setLine(std::size_t index, const Decimal& packet, const Decimal& pacQuan,
                       const Decimal& price) {
    requireEditable();
    DocumentLine& line = m_lines.at(index);
    line.packet = packet.rounded(StoredScale);
    line.pacQuan = pacQuan.rounded(StoredScale);
    line.price = price.rounded(PriceScale);
    calculate(line, m_withVat, m_settings.vatRate);
    recalcTotals();
}

void Document::removeLine(std::size_t index) {
    requireEditable();
    // A line read from the database leaves its key behind for the store; a line added in the
    // editor just disappears.
    if (m_lines.at(index).stored) m_removed.push_back(*m_lines[index].stored);
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
    recalcTotals();
}

void Document::appendStored(DocumentLine line) {
    // Recalculated with the current VAT box, so callers set the box before appending.
    calculate(line, m_withVat, m_settings.vatRate);
    m_lines.push_back(std::move(line));
    recalcTotals();
}

void Document::setStoredLines(std::vector<DocumentLine> lines) {
    // Taken as given, without recalculation; nothing stays queued for removal.
    m_lines = std::move(lines);
    m_removed.clear();
    recalcTotals();
}

void Document::setPayType(PayType type) {
    requireEditable();
    m_payment = paymentFor(type, m_header.totals.total);
    m_header.payType = type;
    m_header.paid = m_payment.paid;
}

void Document::markLoaded(const LoadedHeader& loaded) {
    m_loaded = loaded;
    m_header.count = loaded.count;
    m_header.kind = loaded.kind;
    m_header.status = loaded.status;
    m_removed.clear();
}

void Document::markAnnulled() {
    // Status 1 goes to the header, the loaded header and every stored line key, so the next write
    // names the rows as annulled.
    m_header.status = 1;
    if (m_loaded) m_loaded->status = 1;
    for (DocumentLine& line : m_lines)
        if (line.stored) line.stored->status = 1;
}

// Example without hasVat: priceWithVat 10 and TO 5 give a TO price of 9.50 when toPrice is unset,
// but a toPrice of 9 already there stays because it is lower, and suma becomes 9 × quan.
void calculate(InvoiceLine& line, const Decimal& rate) {
    line.priceWithoutVat = priceWithoutVat(line.priceWithVat, rate);
    line.vat = vatOf(line.priceWithoutVat, rate);
    line.sellPrice = (line.priceWithVat + Decimal::percentOf(line.priceWithVat, line.markup, PriceScale))
                         .rounded(PriceScale);
    const Decimal price = line.hasVat ? line.priceWithoutVat : line.priceWithVat;
    line.suma = (price * line.quan).rounded(StoredScale);
    if (line.toOn && !line.toPercent.isZero()) {
        const Decimal toPrice = price - Decimal::percentOf(price, line.toPercent, PriceScale);
        if (line.toPrice.isZero() || toPrice < line.toPrice) line.toPrice = toPrice;
        line.suma = (line.toPrice * line.quan).rounded(StoredScale);
    }
}

} // namespace velmora::backoffice::documents
