#include <algorithm>

#include "quor/engine.h"

namespace quor {

void Lumenforge::lmfx_Register(LMFX* extension) {
    if (std::find(vExtensions.begin(), vExtensions.end(), extension) == vExtensions.end())
        vExtensions.push_back(extension);
}

} // namespace quor
