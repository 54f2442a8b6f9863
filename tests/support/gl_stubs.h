#pragma once

// Stand-ins for a GL table's slots, made from the slot's own type: a test
// fills the whole table with them from the entry-point list and then replaces
// only the calls it watches, so a new entry point needs no test edit.

#include <sstream>
#include <string>

namespace quor::test {

// How a recording stand-in writes one call: its name and its arguments,
// separated by spaces ("Viewport 0 0 1024 960").
template <class... T>
std::string Call(const char* name, T... args) {
    std::ostringstream s;
    s << name;
    ((s << ' ' << args), ...);
    return s.str();
}

template <class Fn>
struct NoOpCall;

template <class R, class... A>
struct NoOpCall<R (*)(A...)> {
    static R Call(A...) { return R(); }
};

// Points the slot at a call that does nothing and returns a zero value.
template <class Fn>
void StubOut(Fn& slot) {
    slot = &NoOpCall<Fn>::Call;
}

} // namespace quor::test
