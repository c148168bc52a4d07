/*
 * Keeps one engine transaction per Transaction in a shared TransactionState, started lazily with
 * parameters chosen by its kind. Transaction starts it on construction, commits it or rolls it
 * back, and hands the shared state out through state(). handle() restarts the engine transaction
 * after a commit or rollback cleared it. Once the owner has ended the state, by destruction or
 * move assignment, handle() throws instead.
 */
#include "db/Transaction.h"

#include "db/Database.h"
#include "db/Handles.h"

namespace velmora::db {

namespace detail {

TransactionState::~TransactionState() { rollbackQuietly(); }

// Does nothing while a transaction is open. Main gets read-write, waiting parameters and LookUp
// read-only, nowait ones, both read_committed with rec_version.
void TransactionState::start() {
    if (transaction)
        return;
    call([&] {
        Status st;
        Ref<Firebird::IXpbBuilder> tpb(util()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0));
        if (kind == TransactionKind::Main) {
            tpb->insertTag(&st, isc_tpb_write);
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
            tpb->insertTag(&st, isc_tpb_wait);
        } else {
            tpb->insertTag(&st, isc_tpb_read);
            tpb->insertTag(&st, isc_tpb_read_committed);
            tpb->insertTag(&st, isc_tpb_rec_version);
            tpb->insertTag(&st, isc_tpb_nowait);
        }
        transaction.reset(db->handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    });
}

Firebird::ITransaction* TransactionState::handle() {
    // closed is set only by the owning Transaction, so any other holder of the shared state then
    // gets a usage error instead of a fresh transaction.
    if (closed)
        throw Error::usage("The transaction was ended by its owner");
    start();
    return transaction.get();
}

void TransactionState::rollbackQuietly() noexcept {
    if (!transaction)
        return;
    try {
        Status st;
        transaction->rollback(&st);
        transaction.forget();
    } catch (...) {
        // A lost connection ends the transaction on the server anyway.
    }
    // Also reached when rollback threw before forget(), so the handle is released either way and
    // the state reads as inactive afterwards.
    transaction.reset();
}

} // namespace detail

Transaction::Transaction(Database& db, TransactionKind kind) : m_state(std::make_shared<detail::TransactionState>()) {
    m_state->db = db.state();
    m_state->kind = kind;
    m_state->start();
}

Transaction::Transaction(Transaction&&) noexcept = default;
Transaction& Transaction::operator=(Transaction&& o) noexcept {
    if (this != &o) {
        // Ends the transaction this object held and marks its state closed before taking o's
        // state, so holders of the old state cannot start a new transaction on it.
        if (m_state) {
            m_state->rollbackQuietly();
            m_state->closed = true;
        }
        m_state = std::move(o.m_state);
    }
    return *this;
}

Transaction::~Transaction() {
    if (!m_state)
        return;
    m_state->rollbackQuietly();
    m_state->closed = true;
}

TransactionKind Transaction::kind() const { return m_state->kind; }
bool Transaction::isActive() const { return m_state->transaction.get() != nullptr; }
void Transaction::start() { m_state->start(); }

void Transaction::commit() {
    if (!isActive())
        return;
    detail::call([&] {
        detail::Status st;
        m_state->transaction->commit(&st);
        // Cleared only after commit returned, so isActive turns false and the next handle() starts
        // a new transaction; if commit throws, the handle stays.
        m_state->transaction.forget();
    });
}

void Transaction::rollback() {
    if (!isActive())
        return;
    detail::call([&] {
        detail::Status st;
        m_state->transaction->rollback(&st);
        m_state->transaction.forget();
    });
}

void Transaction::commitRetaining() {
    detail::call([&] {
        detail::Status st;
        m_state->handle()->commitRetaining(&st);
    });
}

void Transaction::rollbackRetaining() {
    detail::call([&] {
        detail::Status st;
        m_state->handle()->rollbackRetaining(&st);
    });
}

} // namespace velmora::db
