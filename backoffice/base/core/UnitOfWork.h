#pragma once

// The one way the back office writes: a unit of work over the program's one transaction. A change runs
// whole or not at all, and the transaction stays open for the lists either way (commit or roll back
// retaining). Refusals and conflicts reach the user through one pair of error types.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "db/Error.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

// A change the data does not allow; the message is for the user, nothing was written.
class SaveRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another session changed or deleted the rows this change was based on; nothing was written.
class SaveConflict : public SaveRefused {
public:
    using SaveRefused::SaveRefused;
};

class UnitOfWork {
public:
    // How often one statement meets a newer version of its row (a desk's sale committing meanwhile)
    // before the change is given up as a conflict.
    static constexpr int ConflictAttempts = 3;
    // What the user reads when a conflict is not given its own words.
    static constexpr const char* ConflictText =
        "Записът е променен от друг потребител. Промяната не е записана; прочетете записа отново.";

    explicit UnitOfWork(db::Transaction& tr) : m_tr(tr) {}

    db::Transaction& transaction() { return m_tr; }

    // Runs the change and commits it keeping the transaction open. Any exception rolls the change back
    // (keeping the transaction) and goes on; an update or lock conflict the change did not handle
    // becomes SaveConflict with `conflictText`.
    template <class Change>
    decltype(auto) write(Change&& change, const std::string& conflictText = ConflictText) {
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Change&>>) {
                change();
                m_tr.commitRetaining();
            } else {
                auto result = change();
                m_tr.commitRetaining();
                return result;
            }
        } catch (const db::Error& e) {
            rollbackQuietly();
            if (e.isRetryable()) throw SaveConflict(conflictText);
            throw;
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

    // Gives up what the open window read or wrote without a change of its own (a card left with "Отказ"):
    // rolls back keeping the transaction; never throws.
    void discard() noexcept { rollbackQuietly(); }

    // Runs one statement's work again when it meets a newer version of its row. Only for work that is
    // safe to repeat: a single statement whose effect does not depend on what the failed try changed
    // (Firebird undoes a failed statement by itself, the rest of the unit stays).
    template <class Statement> static decltype(auto) retrying(Statement&& statement) {
        for (int attempt = 1;; ++attempt) {
            try {
                return statement();
            } catch (const db::Error& e) {
                if (!e.isRetryable() || attempt == ConflictAttempts) throw;
            }
        }
    }

private:
    void rollbackQuietly() noexcept {
        try {
            m_tr.rollbackRetaining();
        } catch (...) {
            // the connection is gone; the caller's error says more than this one
        }
    }

    db::Transaction& m_tr;
};

} // namespace velmora::backoffice
