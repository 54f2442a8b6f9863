/*
 * Fills the GL table by name in one walk, then walks it again for required slots still null.
 */
#include "backends/opengl33/gl_api.h"

#include <type_traits>

namespace quor::ogl33 {

const char* MissingEntryPoint(Api t) {
    const char* missing = nullptr;
    ForEachEntryPoint(t, [&](auto slot, const char* name, bool required) {
        // The first gap in table order is kept; a null optional slot passes.
        if (missing == nullptr && required && slot == nullptr) missing = name;
    });
    return missing;
}

bool LoadEntryPoints(Api& t, ProcAddress (*lookup)(const char* name)) {
    ForEachEntryPoint(t, [&](auto& slot, const char* name, bool) {
        // A failed look-up is stored as well, so null replaces whatever the slot held before.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(lookup(name));
    });
    return MissingEntryPoint(t) == nullptr;
}

} // namespace quor::ogl33
