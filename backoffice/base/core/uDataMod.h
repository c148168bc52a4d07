#pragma once

// The back office's data module: one connection to the firm's database with its one transaction (read
// committed, record versions, wait), kept open while the firm is connected and ended only by commit or
// rollback retaining after each change; and the log-in of a back-office user.
#include <optional>
#include <string>
#include <string_view>

#include "backoffice/base/core/TTypeDocs.h"
#include "backoffice/base/core/UserRights.h"
#include "db/ConnectionSettings.h"
#include "db/Database.h"
#include "db/Transaction.h"

namespace velmora::backoffice {

struct BackOfficeUser {
    int id = 0;
    std::string name; // FLD_NAME, the full name shown in the status bar
    UserRights rights;
};

enum class LogInResult {
    Ok,
    Refused,  // no back-office user with that name and password
    NoRights, // the name and password are right, but the user may open nothing
};

// The back office's data module (the unit uDataMod): the connection, its one transaction, the log-in.
class BackOfficeData {
public:
    BackOfficeData() = default;
    ~BackOfficeData() { disconnect(); }
    BackOfficeData(const BackOfficeData&) = delete;
    BackOfficeData& operator=(const BackOfficeData&) = delete;

    // Opens the database, starts the transaction and reads the document kinds; throws the error to show
    // when it cannot.
    void connect(const db::ConnectionSettings& settings);
    // Commits what is pending, forgets the document kinds and closes the connection; never throws.
    void disconnect() noexcept;
    bool isConnected() const { return m_trans.has_value(); }
    // The one transaction of the program. Throws when not connected.
    db::Transaction& trans();
    // The document kinds as read at connect (read again after the kinds are edited).
    TTypeDocs& typeDocs() { return m_typeDocs; }

    // A back-office user (FLD_TYPE = 0) by log-in name and password, trailing blanks of both ignored;
    // the first row of that name whose password matches is the user. A password still in the old
    // scrambled form (or empty) is accepted and stored as a hash from then on.
    LogInResult logIn(std::string_view name, std::string_view password, BackOfficeUser& user);
    // The width of TBL_USERS.FLD_SNAME.
    static constexpr std::size_t MaxNameLength = 16;

private:
    std::optional<db::Database> m_db;
    std::optional<db::Transaction> m_trans;
    TTypeDocs m_typeDocs;
};

} // namespace velmora::backoffice
