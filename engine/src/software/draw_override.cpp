// Is Draw the engine's own?
//
// The primitives may skip the virtual Draw only when the object's class does
// not override it. Under the Itanium C++ ABI, which g++ and clang++ follow on
// Linux, an object's first word points at its virtual table, and a pointer to
// a virtual member function records where the function's entry sits in that
// table (member_pointer.h has the encodings of x86-64, x86 and AArch64).
// While the engine part of an object is being constructed the object carries
// the engine's own table, so the entry read then is the engine's Draw (kept in
// pOwnDrawEntry); the entry read later through the engine part of the finished
// object is the same function exactly when no class between the object's and
// the engine's overrides Draw. That holds for final classes, for the engine as
// a second or a virtual base (the engine part has a table of its own there),
// and an override inherited from a class in between is seen as one.
//
// It falls back to "overridden", and the primitives to the per-pixel path,
// which is always correct, on any other ABI or target, when the member
// pointer is not as expected, and when two addresses of the same function
// differ: a shared library linked with -Bsymbolic-functions binds its own
// table to the function, while a program's table may hold another address
// for it (the program's stand-in through which it calls the library).

#include <cstddef>
#include <cstring>

#include "quor/engine.h"
#include "software/member_pointer.h"

namespace quor {

namespace {

// The byte offset of Draw's entry in the virtual table, or -1 when unknown.
ptrdiff_t FindDrawEntryOffset() {
    using DrawFunction = bool (Lumenforge::*)(int32_t, int32_t, Pixel);
    const DrawFunction f = &Lumenforge::Draw;
    return member_pointer::VirtualEntryOffset(member_pointer::WordsOf(f));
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
