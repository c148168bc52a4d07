#pragma once

// The one way Orvane runs what Qt calls: a slot, a button, a key, a timer, a menu action. Qt cannot carry
// an exception through its event loop (the program ends), so one that escapes is told in words through
// the Prompter and the window goes on.
#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "backoffice/base/core/Prompter.h"

namespace velmora::backoffice {

// The words the user reads for an error that escaped: a refused or conflicting save in its own words,
// a database error as the server tells it.
std::string escapedErrorText(const std::exception& e);

// Runs `entry`; an exception it lets out becomes a message through `prompter`. False when it failed.
bool guarded(Prompter& prompter, const std::function<void()>& entry);

// A slot for connect(): `work` run through guarded(). It takes the signal's arguments when it wants them
// and ignores them otherwise, so one wrapper serves clicked(bool), currentIndexChanged(int) and the rest.
//   connect(button, &QPushButton::clicked, this, guard(m_prompter, [this] { save(); }));
template <class Work> auto guard(Prompter& prompter, Work work) {
    return [&prompter, work = std::move(work)](auto&&... args) mutable {
        guarded(prompter, [&] {
            if constexpr (std::is_invocable_v<Work&, decltype(args)...>)
                std::invoke(work, std::forward<decltype(args)>(args)...);
            else
                std::invoke(work);
        });
    };
}

// The same for a member function of `object`: connect(edit, &QLineEdit::textChanged, this,
// guard(m_prompter, this, &TPageStoki::refresh)).
template <class Object, class Method> auto guard(Prompter& prompter, Object* object, Method method) {
    return [&prompter, object, method](auto&&... args) {
        guarded(prompter, [&] {
            if constexpr (std::is_invocable_v<Method, Object*, decltype(args)...>)
                std::invoke(method, object, std::forward<decltype(args)>(args)...);
            else
                std::invoke(method, object);
        });
    };
}

} // namespace velmora::backoffice
