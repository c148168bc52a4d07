#pragma once

// Internal to the database layer: the shared state behind Database and Transaction.
#include <memory>

#include "db/ConnectionSettings.h"
#include "db/FirebirdClient.h"
#include "db/Transaction.h"

namespace velmora::db::detail {

struct AttachmentState {
    ConnectionSettings settings;
    Ref<Firebird::IAttachment> attachment;

    ~AttachmentState();
    Firebird::IAttachment* handle() const;
};

struct TransactionState {
    std::shared_ptr<AttachmentState> db;
    TransactionKind kind = TransactionKind::Main;
    Ref<Firebird::ITransaction> transaction;
    bool closed = false; // the owning Transaction is gone; statements may no longer use it

    ~TransactionState();
    void start();
    // The running transaction, started when needed.
    Firebird::ITransaction* handle();
    void rollbackQuietly() noexcept;
};

} // namespace velmora::db::detail
