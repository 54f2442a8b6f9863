#include "quor/lmfx.h"

#include "quor/engine.h"

namespace quor {

Lumenforge* LMFX::lmf = nullptr;

LMFX::LMFX(bool bHook) {
    if (bHook && lmf != nullptr) lmf->lmfx_Register(this);
}

void LMFX::OnBeforeUserCreate() {}
void LMFX::OnAfterUserCreate() {}
bool LMFX::OnBeforeUserUpdate(float&) { return false; }
void LMFX::OnAfterUserUpdate(float) {}

} // namespace quor
