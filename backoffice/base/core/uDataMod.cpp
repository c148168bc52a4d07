#include "backoffice/base/core/uDataMod.h"

#include <vector>

#include "backoffice/base/core/UnitOfWork.h"
#include "common/Password.h"
#include "common/Text.h"
#include "db/Error.h"
#include "db/Statement.h"

namespace velmora::backoffice {

void BackOfficeData::connect(const db::ConnectionSettings& settings) {
    disconnect();
    db::Database database = db::Database::attach(settings);
    m_trans.emplace(database, db::TransactionKind::Main);
    m_db.emplace(std::move(database));
    try {
        m_typeDocs.load(*m_trans);
    } catch (...) {
        disconnect(); // connected means with the kinds read
        throw;
    }
}

void BackOfficeData::disconnect() noexcept {
    m_typeDocs.clear();
    try {
        if (m_trans && m_trans->isActive()) m_trans->commit();
    } catch (const std::exception&) {
        // Leaving: the server rolls back what could not be committed.
    }
    try {
        m_trans.reset();
        if (m_db) m_db->detach();
    } catch (const std::exception&) {
    }
    m_db.reset();
}

db::Transaction& BackOfficeData::trans() {
    if (!m_trans) throw db::Error::connectionLost("The database is not connected");
    return *m_trans;
}

LogInResult BackOfficeData::logIn(std::string_view name, std::string_view password, BackOfficeUser& user) {
    const std::string typedName = common::trimTrailing(name);
    const std::string typedPassword = common::trimTrailing(password);
    // A longer name is in no row, and the server would refuse to compare it with the column.
    if (common::utf8Length(typedName) > MaxNameLength) return LogInResult::Refused;
    struct Candidate {
        int id;
        std::string name, password, rights;
    };
    std::vector<Candidate> candidates;
    {
        db::Statement st(trans(),
                         "select * from TBL_USERS where FLD_SNAME = ? and FLD_TYPE = 0 order by FLD_ID");
        st.open(typedName);
        while (st.fetch())
            candidates.push_back({st.get<int>("FLD_ID"), st.get<std::string>("FLD_NAME"),
                                  st.opt<std::string>("FLD_PASSWORD").value_or(""),
                                  st.opt<std::string>("FLD_RIGHTS").value_or("")});
    }
    for (const Candidate& c : candidates) {
        const common::PasswordCheck check = common::verifyPassword(c.password, typedPassword);
        if (!check.ok) continue;
        user = {c.id, c.name, UserRights::decode(c.rights)};
        if (!user.rights.any()) return LogInResult::NoRights;
        if (check.needsRehash) {
            // The log-in stands when the hash cannot be stored; the old form is replaced next time.
            try {
                UnitOfWork(trans()).write([&] {
                    db::exec(trans(),
                             "update TBL_USERS set FLD_PASSWORD = ? where FLD_ID = ? and FLD_TYPE = 0",
                             common::hashPassword(typedPassword), c.id);
                });
            } catch (const std::exception&) {
                // nothing of it was written
            }
        }
        return LogInResult::Ok;
    }
    return LogInResult::Refused;
}

} // namespace velmora::backoffice
