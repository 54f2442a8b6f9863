/*
 * Lets extensions enrol themselves with the engine on construction, and gives them default hooks
 * that do nothing.
 */
#include "quor/lmfx.h"

#include <algorithm>

#include "quor/engine.h"

namespace quor {

Lumenforge* LMFX::lmf = nullptr;

LMFX::LMFX(bool bHook) {
    // An extension constructed while lmf is still null stays unregistered, without any error.
    if (bHook && lmf != nullptr) lmf->lmfx_Register(this);
}

void Lumenforge::lmfx_Register(LMFX* extension) {
    // A pointer registered twice keeps its first place.
    if (std::find(vExtensions.begin(), vExtensions.end(), extension) == vExtensions.end())
        vExtensions.push_back(extension);
}

void LMFX::OnBeforeUserCreate() {}
void LMFX::OnAfterUserCreate() {}
bool LMFX::OnBeforeUserUpdate(float&) { return false; }
void LMFX::OnAfterUserUpdate(float) {}

} // namespace quor
