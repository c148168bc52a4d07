#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/Transaction.h"

namespace velmora::backoffice {

// One document kind (a row of TBL_DOCS).
struct TypeDoc {
    int id = 0;
    std::string name;      // up to 31 characters
    std::string shortName; // up to 7
    std::string report;    // the print form, up to 31
    std::string counter;   // the generator its running numbers come from, without trailing blanks
    bool vat = false;
    int inv = 0;
    int price = 0; // the price basis of a new sales line
    int type = 0;  // 0 deliveries, 1 sales
};

// The document kinds, read when the firm is connected and forgotten when it is not.
class TTypeDocs {
public:
    void load(db::Transaction& tr);
    void clear() { m_kinds.clear(); }
    const std::vector<TypeDoc>& kinds() const { return m_kinds; }

    // "" for an unknown id.
    std::string shortName(int id) const;
    std::optional<TypeDoc> entry(int id) const;

private:
    std::vector<TypeDoc> m_kinds;
};

// The running number of a new document of the kind: its counter drawn by one in the transaction. Two
// kinds on one counter share the sequence. The counter's name is checked against the catalogue before it
// goes into the statement; an unknown kind, or a counter that names no generator, throws db::Error and
// the caller's save is rolled back.
std::int64_t nextDocumentNumber(db::Transaction& tr, int kindId);

} // namespace velmora::backoffice
