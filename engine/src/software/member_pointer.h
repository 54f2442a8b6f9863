#pragma once

// Where a pointer to a virtual member function says its entry sits in the
// virtual table, under the Itanium C++ ABI (g++ and clang++ on Linux). The
// pointer is two words, ptr and adj:
//   x86-64, x86:  ptr = 1 + the entry's byte offset, adj = the this-adjustment;
//   AArch64:      ptr = the entry's byte offset, adj = 2 x the this-adjustment
//                 + 1 (function addresses may be odd there, so the mark that
//                 the function is virtual moves to adj).
// Free of library headers, so it compiles for any target with the compiler
// alone; tests/cross/member_pointer_aarch64.cpp holds it to the compiler's
// own encoding for AArch64.

namespace quor::member_pointer {

using Word = __UINTPTR_TYPE__;
using Offset = __PTRDIFF_TYPE__;

struct Words {
    Word ptr;
    Offset adj;
};

#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__))
inline constexpr bool kKnown = true;
#else
inline constexpr bool kKnown = false;
#endif

// The entry's byte offset when the words are those of a virtual function
// reached without adjusting this; -1 otherwise, and on any other target.
constexpr Offset VirtualEntryOffset(Words m) {
#if defined(__GXX_ABI_VERSION) && defined(__aarch64__)
    return m.adj == 1 ? Offset(m.ptr) : -1;
#elif defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__))
    return (m.ptr & 1u) != 0 && m.adj == 0 ? Offset(m.ptr - 1) : -1;
#else
    (void)m;
    return -1;
#endif
}

// The two words of a member function pointer.
template <class F>
Words WordsOf(F f) {
    static_assert(!kKnown || sizeof(F) == sizeof(Words), "unexpected member pointer layout");
    Words w{0, -1};
    if constexpr (sizeof(F) == sizeof(Words)) __builtin_memcpy(&w, &f, sizeof w);
    return w;
}

} // namespace quor::member_pointer
