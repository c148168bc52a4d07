#pragma once

// Internal to the database layer: the one place that touches the Firebird client library.
#include <firebird/Interface.h>

#include <utility>

#include "db/Error.h"

namespace velmora::db::detail {

// The client library's master interface. The first call prepares the engine's root folder
// (shared embedded access, see Engine) before the library reads its configuration.
Firebird::IMaster* master();
Firebird::IUtil* util();

// The server's status as our Error.
Error toError(const Firebird::IStatus* status);

// A status object that throws FbException on error; owns its IStatus.
class Status : public Firebird::ThrowStatusWrapper {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
};

// Runs f, turning the client library's exceptions into Error.
template <class F> decltype(auto) call(F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException& e) {
        throw toError(e.getStatus());
    }
}

// Releases a reference-counted interface (or disposes a disposable one) when it goes out of scope.
template <class T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : m_p(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Drops the pointer without releasing it: for calls (commit, detach, close...) that release
    // the interface themselves when they succeed.
    T* forget() { return std::exchange(m_p, nullptr); }
    void reset(T* p = nullptr) {
        if (m_p) {
            if constexpr (requires(T* t) { t->release(); })
                m_p->release();
            else
                m_p->dispose();
        }
        m_p = p;
    }

private:
    T* m_p = nullptr;
};

} // namespace velmora::db::detail
