// Is Draw the engine's own?
//
// The primitives may skip the virtual Draw only when the object's class does
// not override it. Under the Itanium C++ ABI, which g++ and clang++ follow on
// Linux, an object's first word points at its virtual table, and a pointer to
// a virtual member function records where the function's entry sits in that
// table:
//   x86-64, x86:  ptr = 1 + the entry's byte offset, adj = 0;
//   AArch64:      ptr = the entry's byte offset, adj = 1 (the low bit of adj
//                 marks a virtual function, the rest is the this-adjustment,
//                 times two).
// While the engine part of an object is being constructed the object carries
// the engine's own table, so the entry read then is the engine's Draw (kept in
// pOwnDrawEntry); the entry read later through the engine part of the finished
// object is the same function exactly when no class between the object's and
// the engine's overrides Draw. That holds for final classes, for the engine as
// a second or a virtual base (the engine part has a table of its own), and an
// override inherited from a class in between is seen as one.
//
// It falls back to "overridden", and the primitives to the per-pixel path,
// which is always correct, when the representation is not one of the above
// (another ABI or target) or not as expected, and when two addresses of the
// same function differ: a shared library linked with -Bsymbolic-functions
// binds its own table to the function while the program's table may hold
// another address for it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "quor/engine.h"

namespace quor {

namespace {

using DrawFunction = bool (Lumenforge::*)(int32_t, int32_t, Pixel);

struct ItaniumMemberPointer {
    uintptr_t ptr;
    ptrdiff_t adj;
};

#if defined(__GXX_ABI_VERSION) && (defined(__x86_64__) || defined(__i386__) || defined(__aarch64__))
#define QUOR_KNOWN_MEMBER_POINTER 1
static_assert(sizeof(DrawFunction) == sizeof(ItaniumMemberPointer), "unexpected member pointer layout");
static_assert(offsetof(ItaniumMemberPointer, adj) == sizeof(void*), "unexpected member pointer layout");
#else
#define QUOR_KNOWN_MEMBER_POINTER 0
#endif

// The byte offset of Draw's entry in the virtual table, or -1 when unknown.
ptrdiff_t FindDrawEntryOffset() {
#if QUOR_KNOWN_MEMBER_POINTER
    const DrawFunction f = &Lumenforge::Draw;
    ItaniumMemberPointer m;
    std::memcpy(&m, &f, sizeof m);
#if defined(__aarch64__)
    if (m.adj != 1) return -1;
    return ptrdiff_t(m.ptr);
#else
    if ((m.ptr & 1u) == 0 || m.adj != 0) return -1;
    return ptrdiff_t(m.ptr - 1);
#endif
#else
    return -1;
#endif
}

ptrdiff_t DrawEntryOffset() {
    static const ptrdiff_t offset = FindDrawEntryOffset();
    return offset;
}

const void* VirtualEntry(const void* object, ptrdiff_t offset) {
    const char* table;
    std::memcpy(&table, object, sizeof table);
    const void* entry;
    std::memcpy(&entry, table + offset, sizeof entry);
    return entry;
}

} // namespace

const void* Lumenforge::quor_DrawEntry() const {
    const ptrdiff_t offset = DrawEntryOffset();
    return offset < 0 ? nullptr : VirtualEntry(this, offset);
}

bool Lumenforge::quor_DrawIsOwn() const {
    return pOwnDrawEntry != nullptr && VirtualEntry(this, DrawEntryOffset()) == pOwnDrawEntry;
}

} // namespace quor
