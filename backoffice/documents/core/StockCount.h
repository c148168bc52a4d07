#pragma once

// A stock count: started with a snapshot of the selected goods written at once, counted line by line with
// every count committed as it is typed, closed with "Запис", annulled and closed again. What closing does
// to the stock quantities is the database's (each count is measured against the books of the moment it
// is typed); this class writes the snapshot, the counts and the statuses, and shows what the database
// recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backoffice/base/core/UnitOfWork.h"
#include "common/DateTime.h"
#include "common/Decimal.h"
#include "db/Transaction.h"

namespace velmora::backoffice::documents {

using common::Date;
using common::Decimal;
using common::Time;

// The goods a new count takes ("Нова ревизия"): each filled field narrows the selection; 0 is "any".
struct CountSelection {
    std::string name = {}; // the count's own name ("Наименование"); empty ends the selection as cancelled
    std::string plu = {}; // code prefix
    std::string stockName = {};
    bool nameContains = false; // "Стока" checked: the name anywhere, else at the start
    int trademark = 0, descript = 0, group = 0, subgroup = 0, measure = 0;
};

enum class CountStatus { Closed = 0, Annulled = 1, Open = 2 };

struct CountHeader {
    int id = 0;
    std::string name, note;
    CountStatus status = CountStatus::Open;
    Date date;
    Time time;
    int user = 0;
    Decimal sumaDost, sumaSell;
};

struct CountLine {
    int stockId = 0;
    std::string plu, name;
    Decimal recorded; // "Налично": on the books when counted (the snapshot until then)
    Decimal counted;  // "Преброено"
    Decimal difference;
    Decimal dostPr, sellPr;

    // The difference valued at delivery and at sale price ("Цени|Доставна", "Цени|Продажна").
    Decimal valueDost() const { return (difference * dostPr).rounded(3); }
    Decimal valueSell() const { return (difference * sellPr).rounded(3); }
};

class StockCount {
public:
    // Starts a count of the selected goods (never recipe dishes) in one unit of work: the header from
    // REV_ID_GEN and one line per item with its quantity, prices and nothing counted. Nothing is written
    // and nothing returned when the name is empty or no goods match.
    static std::optional<int> start(UnitOfWork& work, const CountSelection& selection, int user,
                                    const Date& date, const Time& time);

    // A stored count with its lines ordered by code; none when there is no such count.
    static std::optional<StockCount> load(db::Transaction& tr, int id);

    const CountHeader& header() const { return m_header; }
    // The back-office user who started it ("Оператор"); empty when unknown.
    std::string operatorName(db::Transaction& tr) const;
    const std::vector<CountLine>& lines() const { return m_lines; }

    // Counts may be typed while the count is open or annulled; a closed count is read-only until annulled.
    bool editable() const { return m_header.status != CountStatus::Closed; }
    bool canClose() const { return editable(); }
    bool canAnnul() const { return m_header.status == CountStatus::Closed; }

    // Commits the counted quantity of one line at once and shows what the database recorded for it (the
    // books' quantity of the moment and the difference). Throws SaveRefused on a closed count.
    void setCount(UnitOfWork& work, std::size_t line, const Decimal& counted);

    // The footer sums of the two value columns.
    Decimal sumDost() const;
    Decimal sumSell() const;

    // The line of a typed or scanned code (zero-padded to `pluLength` like the stock card's codes);
    // none when the count does not hold it.
    std::optional<std::size_t> findCode(std::string_view code, int pluLength) const;

    // "Запис": the header takes the footer sums and the name and is closed (status 0); the lines keep
    // their status. Refused on a closed count.
    void close(UnitOfWork& work);
    // "Анулиране": header and every line status 1; only a closed count.
    void annul(UnitOfWork& work);
    // "Отказ": an open count keeps every count typed so far and stays open.
    void leave(UnitOfWork& work);

private:
    void reloadLine(db::Transaction& tr, std::size_t line);

    CountHeader m_header;
    std::vector<CountLine> m_lines;
    std::unordered_map<std::string, std::size_t> m_byPlu;
};

// The letter of the list's status column: "Н" closed, "А" annulled, "Д" open, "err" otherwise.
std::string countStatusText(int status);

} // namespace velmora::backoffice::documents
