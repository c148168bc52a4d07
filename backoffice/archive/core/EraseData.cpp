#include "backoffice/archive/core/EraseData.h"

#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

// Runs the statements one by one; on any failure rolls back what they did and rethrows.
void runAllOrNothing(db::Transaction& tr, const std::vector<std::string>& statements) {
    try {
        for (const std::string& sql : statements)
            db::exec(tr, sql);
        tr.commitRetaining();
    } catch (...) {
        tr.rollbackRetaining();
        throw;
    }
}

} // namespace

// The book rows of a family of documents go before its rows, each taking back what it added to the
// stock items (deleting the document rows alone leaves the books as they were). A payment is
// annulled before it goes, which takes its amounts off the documents it paid.
const std::vector<EraseData::Box>& EraseData::boxes() {
    static const std::vector<Box> all = {
        {"Stoki",
         true,
         {"DELETE FROM TBL_STOCK_BOOK", "DELETE FROM TBL_VPRICE", "DELETE FROM TBL_CHSTITEMS",
          "DELETE FROM TBL_STOCKITEMS", "DELETE FROM TBL_STOKI", "SET GENERATOR STOKI_ID_GEN TO 0"}},
        {"In",
         true,
         {"DELETE FROM TBL_STOCK_BOOK WHERE FLD_SOURCE = 0", "DELETE FROM TBL_INITEMS",
          "DELETE FROM TBL_IN"}},
        {"Sell",
         true,
         {"DELETE FROM TBL_STOCK_BOOK WHERE FLD_SOURCE = 1", "DELETE FROM TBL_SELLITEMS",
          "DELETE FROM TBL_SELL"}},
        {"Bon",
         true,
         {"DELETE FROM TBL_STOCK_BOOK WHERE FLD_SOURCE = 4", "DELETE FROM TBL_BONITEMS",
          "DELETE FROM TBL_BON"}},
        {"Request", true, {"DELETE FROM TBL_REQITEMS", "DELETE FROM TBL_REQUEST"}},
        {"Scrap",
         true,
         {"DELETE FROM TBL_STOCK_BOOK WHERE FLD_SOURCE = 3", "DELETE FROM TBL_SCRITEM",
          "DELETE FROM TBL_SCRAP"}},
        {"Revision",
         true,
         {"DELETE FROM TBL_STOCK_BOOK WHERE FLD_SOURCE = 2", "DELETE FROM TBL_REVITEMs",
          "DELETE FROM TBL_REVISION"}},
        {"Report", true, {"DELETE FROM TBL_CASH"}},
        {"Payment",
         true,
         {"UPDATE TBL_PAY SET FLD_STATUS = 1 WHERE COALESCE(FLD_STATUS, 0) = 0", "DELETE FROM TBL_PAYITEMS",
          "DELETE FROM TBL_PAY"}},
        {"Contragent", true, {"DELETE FROM TBL_CONTR", "SET GENERATOR CONTR_ID_GEN TO 0"}},
        {"Descript", true, {"DELETE FROM TBL_DESCRIPT", "SET GENERATOR DESCR_ID_GEN TO 0"}},
        {"Discounts", false, {"DELETE FROM TBL_DISCOUNTS"}},
        {"Group", true, {"DELETE FROM TBL_GROUP", "SET GENERATOR GROUP_ID_GEN TO 0"}},
        {"Merki", false, {"DELETE FROM TBL_MERKI"}},
        {"Reports", true, {"DELETE FROM TBL_REPORTS"}},
        {"Trade mark", true, {"DELETE FROM TBL_TRMARK"}},
        {"Pack", false, {"DELETE FROM TBL_PACK"}},
        {"Change price", true, {}},
        {"Stands", false, {"DELETE FROM TBL_STANDS"}},
        {"Orderi", true, {"DELETE FROM TBL_ORDER", "SET GENERATOR ORDER_ID_GEN TO 0"}},
    };
    return all;
}

std::vector<bool> EraseData::initialChoice() {
    std::vector<bool> checked;
    for (const Box& box : boxes())
        checked.push_back(box.initially);
    return checked;
}

// The engine does not undo a generator set in a transaction that is rolled back, so the counters
// start again only once every delete went through.
std::vector<std::string> EraseData::statementsFor(const std::vector<bool>& checked) {
    std::vector<std::string> statements, counters;
    for (std::size_t i = 0; i < boxes().size() && i < checked.size(); ++i)
        if (checked[i])
            for (const std::string sql : boxes()[i].statements)
                (sql.starts_with("SET GENERATOR") ? counters : statements).push_back(sql);
    statements.insert(statements.end(), counters.begin(), counters.end());
    return statements;
}

std::vector<std::string> EraseData::captionsOf(const std::vector<bool>& checked) {
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < boxes().size() && i < checked.size(); ++i)
        if (checked[i]) captions.emplace_back(boxes()[i].caption);
    return captions;
}

void EraseData::erase(db::Transaction& tr, const std::vector<bool>& checked) {
    try {
        runAllOrNothing(tr, statementsFor(checked));
    } catch (const std::exception& e) {
        throw Failed(e.what());
    }
}

// The quantities through the books' own procedure: a plain update of the quantity columns would be
// kept from them by the books, and the book rows would stay behind. The counters last, as in an erase.
const std::vector<const char*>& EraseData::clearingStatements() {
    static const std::vector<const char*> all = {
        "EXECUTE PROCEDURE CLEAR_STOCK_BOOKS",
        "DELETE FROM TBL_INITEMS",
        "DELETE FROM TBL_IN",
        "DELETE FROM TBL_SELLITEMS",
        "DELETE FROM TBL_SELL",
        "DELETE FROM TBL_BONITEMS",
        "DELETE FROM TBL_BON",
        "DELETE FROM TBL_RORDERITEMS",
        "DELETE FROM TBL_RORDER",
        "DELETE FROM TBL_CASH",
        "SET GENERATOR BON_ID_GEN TO 0",
        "SET GENERATOR RORD_ID_GEN TO 0",
    };
    return all;
}

void EraseData::clearOperationalData(db::Transaction& tr) {
    runAllOrNothing(tr, {clearingStatements().begin(), clearingStatements().end()});
}

} // namespace velmora::backoffice
