#pragma once

#include <memory>
#include <string>

#include "db/ConnectionSettings.h"

namespace velmora::db {

namespace detail {
struct AttachmentState;
}

// One connection (attachment) to a database: the embedded engine for a plain path, a Firebird
// server for "host:/path". Always dialect 3 with the UTF8 connection character set, so every
// text crossing this layer is UTF-8 whatever the database's own character set.
// Move-only; transactions and statements keep the connection alive while they exist.
class Database {
public:
    struct CreateOptions {
        std::string defaultCharset = "WIN1251";
        // The largest page: the stock rows every closing updates, and their older versions, share
        // fewer pages, and a bill's closing writes about a third of the pages it writes on 8 KB.
        int pageSize = 16384;
        // Off only for throw-away databases (tests): a crash could then lose committed work.
        bool forcedWrites = true;
    };

    static Database attach(const ConnectionSettings& settings);
    static Database create(const ConnectionSettings& settings, const CreateOptions& options);
    static Database create(const ConnectionSettings& settings) { return create(settings, CreateOptions{}); }

    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    ~Database();

    const ConnectionSettings& settings() const;
    bool isAttached() const;
    // Ends the connection; open transactions are rolled back by the server.
    void detach();
    // Removes the database file (the connection ends).
    void drop();

    std::shared_ptr<detail::AttachmentState> state() const { return m_state; }

private:
    explicit Database(std::shared_ptr<detail::AttachmentState> state);
    std::shared_ptr<detail::AttachmentState> m_state;
};

} // namespace velmora::db
