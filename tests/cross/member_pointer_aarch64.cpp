// Compiled for AArch64 by member_pointer_aarch64.sh with the compiler alone:
// the static checks hold the decoder to the encoding, and the script reads
// the words the compiler emits for a real pointer to a virtual function.

#include "software/member_pointer.h"

namespace mp = quor::member_pointer;

static_assert(mp::kKnown, "AArch64 is a known target");
struct Base {
    virtual ~Base();
    virtual int First();
    virtual int Second();
};
static_assert(sizeof(int(Base::*)()) == sizeof(mp::Words), "two words");

// Entries: the two destructors, First at 16, Second at 24.
static_assert(mp::VirtualEntryOffset({24, 1}) == 24, "virtual, no adjustment");
static_assert(mp::VirtualEntryOffset({24, 0}) == -1, "a function's address");
static_assert(mp::VirtualEntryOffset({24, 3}) == -1, "virtual, this moved by one byte");

// The script expects these words: 24, then 1.
int (Base::*second)() = &Base::Second;
