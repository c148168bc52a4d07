/*
 * Lists, creates and renames the database's user generators. Every typed new name goes through
 * plainIdentifier before it is put into a statement, and existing finds the catalogue's spelling
 * of a current counter. Rename refuses while a document kind or a catalogued dependency uses the
 * old name. It then creates the new sequence from the old one's current value and drops the old
 * one, in one write.
 */
#include "backoffice/base/core/Counters.h"

#include "common/Text.h"
#include "db/Statement.h"

namespace velmora::backoffice {

namespace {

// The longest name accepted, counted after trimming.
constexpr std::size_t LongestName = 31;

// The name in capitals when it is a plain identifier; refused otherwise, so that a typed name can only
// ever name a generator in the statement it goes into.
std::string plainIdentifier(const std::string& typed) {
    // Trimmed and uppercased first: " ord_gen " becomes "ORD_GEN", while "1ABC" and "A-B" are
    // refused.
    const std::string name = common::toUpper(common::trim(typed));
    const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    // Once plain is false it stays false through the loop, so a single bad character refuses the
    // whole name.
    bool plain = !name.empty() && name.size() <= LongestName && letter(name.front());
    for (char c : name)
        plain = plain && (letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$');
    if (!plain)
        throw SaveRefused("Името на брояча е от латински букви, цифри, „_“ и „$“, започва с буква и е до 31 "
                          "символа.");
    return name;
}

// The catalogue's spelling of an existing counter.
std::string existing(db::Transaction& tr, const std::string& name) {
    // The typed name is uppercased for the match, so "ord_gen" finds ORD_GEN; system generators
    // are excluded.
    const auto row = db::query01(tr,
                                 "select trim(rdb$generator_name) as NAME from rdb$generators "
                                 "where trim(rdb$generator_name) = upper(cast(? as varchar(63))) "
                                 "and coalesce(rdb$system_flag, 0) = 0",
                                 common::trim(name));
    if (!row) throw SaveRefused("Брояч „" + name + "“ няма в базата данни.");
    return row->get<std::string>("NAME");
}

void refuseTaken(db::Transaction& tr, const std::string& name) {
    // Refuses a name already in use before anything is written.
    if (db::generatorExists(tr, name)) throw SaveRefused("Брояч „" + name + "“ вече има.");
}

} // namespace

std::vector<Counter> listCounters(db::Transaction& tr) {
    std::vector<Counter> counters;
    {
        db::Statement names(tr, "select trim(rdb$generator_name) as NAME from rdb$generators "
                                "where coalesce(rdb$system_flag, 0) = 0 order by 1");
        names.open();
        while (names.fetch())
            counters.push_back({names.get<std::string>("NAME")});
    }
    for (Counter& counter : counters)
        counter.value = db::currentValue(tr, counter.name);
    return counters;
}

void createCounter(db::Transaction& tr, const std::string& typedName, std::int64_t value) {
    const std::string name = plainIdentifier(typedName);
    refuseTaken(tr, name);
    UnitOfWork(tr).write([&] {
        db::exec(tr,
                 "create sequence " + db::quotedIdentifier(name) + " start with " + std::to_string(value));
    });
}

void renameCounter(db::Transaction& tr, const std::string& oldTyped, const std::string& newTyped) {
    const std::string oldName = existing(tr, oldTyped);
    const std::string newName = plainIdentifier(newTyped);
    // A new name equal to the old one after normalizing, such as "ord_gen" for ORD_GEN, changes
    // nothing.
    if (newName == oldName) return;
    refuseTaken(tr, newName);
    // Document kinds name their counter in FLD_COUNTER, which is matched trimmed and uppercased.
    const auto kind = db::query01(tr,
                                  "select first 1 FLD_NAME from TBL_DOCS "
                                  "where upper(trim(FLD_COUNTER)) = cast(? as varchar(63))",
                                  oldName);
    if (kind)
        throw SaveRefused("Брояч „" + oldName + "“ дава номерата на документите „" +
                          kind->get<std::string>("FLD_NAME") +
                          "“. Изберете им друг брояч, преди да смените името му.");
    // RDB$DEPENDED_ON_TYPE 14: a generator.
    const auto user = db::query01(tr,
                                  "select first 1 trim(rdb$dependent_name) as NAME from rdb$dependencies "
                                  "where trim(rdb$depended_on_name) = cast(? as varchar(63)) "
                                  "and rdb$depended_on_type = 14",
                                  oldName);
    // Any catalogued object depending on the generator blocks the rename, and the message names
    // the first one found.
    if (user)
        throw SaveRefused("Брояч „" + oldName + "“ се използва от базата данни (" +
                          user->get<std::string>("NAME") + ") и името му не се сменя.");
    UnitOfWork(tr).write([&] {
        // The value is read inside the same write, just before the new sequence is created from
        // it; the old one is dropped only after the new one exists.
        const std::int64_t value = db::currentValue(tr, oldName);
        db::exec(tr,
                 "create sequence " + db::quotedIdentifier(newName) + " start with " + std::to_string(value));
        db::exec(tr, "drop sequence " + db::quotedIdentifier(oldName));
    });
}

} // namespace velmora::backoffice
