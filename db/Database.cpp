/*
 * Opens, creates, ends and drops Firebird attachments, each kept in a shared AttachmentState so
 * that every object holding that state keeps the connection alive. Attach and create build the
 * same connection parameters (user, password, UTF8, dialect 3); create adds the character set,
 * page size and forced writes. Each engine call runs inside call(...). The state's destructor
 * detaches whatever is still attached, swallowing any failure.
 */
#include "db/Database.h"

#include <memory>

#include "db/Handles.h"

namespace velmora::db {

namespace detail {

// Runs when the last owner of the state goes; a destructor must not throw, so a failing detach is
// ignored.
AttachmentState::~AttachmentState() {
    if (!attachment)
        return;
    try {
        Status st;
        attachment->detach(&st);
        // Reached only when detach succeeded.
        attachment.forget();
    } catch (...) {
        // The connection is gone either way; Ref releases the handle.
    }
}

// Makes drop on a detached connection a usage error rather than a null dereference.
Firebird::IAttachment* AttachmentState::handle() const {
    if (!attachment)
        throw Error::usage("The database is not connected");
    return attachment.get();
}

} // namespace detail

namespace {

using namespace detail;

Ref<Firebird::IXpbBuilder> connectionParameters(Status& st, const ConnectionSettings& s) {
    Ref<Firebird::IXpbBuilder> dpb(util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&st, isc_dpb_user_name, s.user.c_str());
    dpb->insertString(&st, isc_dpb_password, s.password.c_str());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    return dpb;
}

// One process-wide provider; the client library chooses the server or the embedded engine
// from the database name.
Firebird::IProvider* provider() {
    // A function-local static: initialised once, on the first call, and thread-safe under C++11.
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

} // namespace

Database::Database(std::shared_ptr<detail::AttachmentState> state) : m_state(std::move(state)) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database Database::attach(const ConnectionSettings& settings) {
    return call([&] {
        Status st;
        auto dpb = connectionParameters(st, settings);
        // The state is made before the engine call; if attachDatabase throws, it is discarded with
        // no attachment, so its destructor does nothing.
        auto state = std::make_shared<AttachmentState>();
        state->settings = settings;
        state->attachment.reset(provider()->attachDatabase(&st, settings.database.c_str(),
                                                           dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        return Database(state);
    });
}

Database Database::create(const ConnectionSettings& settings, const CreateOptions& options) {
    return call([&] {
        Status st;
        auto dpb = connectionParameters(st, settings);
        dpb->insertString(&st, isc_dpb_set_db_charset, options.defaultCharset.c_str());
        dpb->insertInt(&st, isc_dpb_page_size, options.pageSize);
        // The engine parameter takes 1 or 0, not a bool.
        dpb->insertInt(&st, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
        auto state = std::make_shared<AttachmentState>();
        state->settings = settings;
        state->attachment.reset(provider()->createDatabase(&st, settings.database.c_str(),
                                                           dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        return Database(state);
    });
}

const ConnectionSettings& Database::settings() const { return m_state->settings; }

// False for a moved-from object, whose m_state is null after the defaulted move.
bool Database::isAttached() const { return m_state && m_state->attachment; }

void Database::detach() {
    // Detaching twice is harmless here, unlike drop, which throws through handle().
    if (!isAttached())
        return;
    call([&] {
        Status st;
        m_state->attachment->detach(&st);
        // Once the handle is forgotten, the state's destructor finds no attachment and does not
        // detach it a second time.
        m_state->attachment.forget();
    });
}

void Database::drop() {
    call([&] {
        Status st;
        m_state->handle()->dropDatabase(&st);
        m_state->attachment.forget();
    });
}

} // namespace velmora::db
