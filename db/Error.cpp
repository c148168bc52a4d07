/*
 * Builds the layer's Error from a server status's GDS codes and SQLCODE, and sorts those codes
 * into the Kind that callers act on. The public constructor derives the kind with classify(),
 * while the private one takes a kind already chosen, as usage() and connectionLost() do.
 */
#include "db/Error.h"

#include <algorithm>
#include <ibase.h>
#include <iberror.h>

namespace velmora::db {

// gdsCodes is passed as an lvalue, so the delegated parameter is a copy and classify() reads the
// intact vector whatever order the arguments are evaluated in.
Error::Error(std::string message, std::vector<std::intptr_t> gdsCodes, int sqlCode)
    : Error(std::move(message), gdsCodes, sqlCode, classify(gdsCodes)) {}

Error::Error(std::string message, std::vector<std::intptr_t> gdsCodes, int sqlCode, Kind kind)
    : std::runtime_error(std::move(message)), m_gdsCodes(std::move(gdsCodes)), m_sqlCode(sqlCode),
      m_kind(kind) {}

bool Error::hasCode(std::intptr_t code) const {
    return std::find(m_gdsCodes.begin(), m_gdsCodes.end(), code) != m_gdsCodes.end();
}

Error::Kind Error::classify(const std::vector<std::intptr_t>& codes) {
    auto has = [&](std::intptr_t c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    // The groups are checked in a fixed order and the first match decides. For example, a status
    // with both a lock conflict and a unique key code is a LockConflict. isc_deadlock counts only
    // as the main code (the front), isc_update_conflict anywhere.
    if (has(isc_update_conflict) || (!codes.empty() && codes.front() == isc_deadlock))
        return Kind::UpdateConflict;
    if (has(isc_lock_conflict))
        return Kind::LockConflict;
    for (auto c : {isc_unique_key_violation, isc_no_dup, isc_foreign_key, isc_not_valid, isc_check_constraint,
                   isc_except})
        if (has(c))
            return Kind::ConstraintViolation;
    // A server or attachment shutdown counts as a lost connection too.
    for (auto c : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost, isc_lost_db_connection,
                   isc_shutdown, isc_att_shutdown})
        if (has(c))
            return Kind::ConnectionLost;
    return Kind::Other;
}

} // namespace velmora::db
