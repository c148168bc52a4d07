#pragma once

#include "backoffice/base/core/UnitOfWork.h"
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/Transaction.h"

namespace velmora::backoffice {

// The counters of document numbers: the database's own generators (not the engine's system ones).
struct Counter {
    std::string name;
    std::int64_t value = 0; // the current value; the next number drawn is one more
};

// Every counter by name, with its current value.
std::vector<Counter> listCounters(db::Transaction& tr);

// A new counter whose current value is `value`; the name is taken in capitals. Refused when the name is
// not a plain identifier (a Latin letter, then letters, digits, "_" or "$", at most 31) or is taken.
// Commits.
void createCounter(db::Transaction& tr, const std::string& name, std::int64_t value);

// Gives a counter a new name and keeps its value. The engine cannot rename a generator, so a new one is
// made with the old value and the old one dropped, in one transaction. Refused while a document kind
// draws its numbers from it (it would change under a document being saved) or the database's own
// triggers and procedures use it. Commits.
void renameCounter(db::Transaction& tr, const std::string& oldName, const std::string& newName);

} // namespace velmora::backoffice
