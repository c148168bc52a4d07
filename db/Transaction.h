#pragma once

#include <memory>

namespace velmora::db {

class Database;
namespace detail {
struct TransactionState;
}

enum class TransactionKind {
    Main,   // read_committed, rec_version, wait: every write; waits for a conflicting lock
    LookUp, // read-only, read_committed, rec_version, nowait: look-ups that must never block
};

// A transaction on one connection. It starts when created and starts again on first use after
// a commit or rollback. Destroyed while active, it rolls back without throwing.
class Transaction {
public:
    Transaction(Database& db, TransactionKind kind = TransactionKind::Main);
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    ~Transaction();

    TransactionKind kind() const;
    bool isActive() const;
    void start();
    void commit();
    void rollback();
    // End the work but keep the transaction (and its snapshot of locks) open for more.
    void commitRetaining();
    void rollbackRetaining();

    std::shared_ptr<detail::TransactionState> state() const { return m_state; }

private:
    std::shared_ptr<detail::TransactionState> m_state;
};

} // namespace velmora::db
