#include "quor/decal.h"

#include "quor/engine.h"
#include "quor/renderer.h"

namespace quor {

Decal::Decal(Sprite* spr, bool filter, bool clamp) {
    id = -1;
    if (spr == nullptr) return;
    sprite = spr;
    id = int32_t(renderer->CreateTexture(uint32_t(sprite->width), uint32_t(sprite->height), filter, clamp));
    Update();
}

Decal::Decal(uint32_t nExistingTextureId, Sprite* spr) {
    id = -1;
    if (spr == nullptr) return;
    id = int32_t(nExistingTextureId);
}

Decal::~Decal() {
    if (id != -1) {
        // At process exit the renderer may already be gone.
        if (renderer) renderer->DeleteTexture(uint32_t(id));
        id = -1;
    }
}

void Decal::Update() {
    if (sprite == nullptr) return;
    vUVScale = {1.0f / float(sprite->width), 1.0f / float(sprite->height)};
    renderer->ApplyTexture(uint32_t(id));
    renderer->UpdateTexture(uint32_t(id), sprite);
}

void Decal::UpdateSprite() {
    if (sprite == nullptr) return;
    renderer->ApplyTexture(uint32_t(id));
    renderer->ReadTexture(uint32_t(id), sprite);
}

Renderable::~Renderable() = default;

void Renderable::Create(uint32_t width, uint32_t height, bool filter, bool clamp) {
    pSprite = std::make_unique<quor::Sprite>(int32_t(width), int32_t(height));
    pDecal = std::make_unique<quor::Decal>(pSprite.get(), filter, clamp);
}

ResultCode Renderable::Load(const std::string& sFile, ResourcePack* pack, bool filter, bool clamp) {
    // The old decal names the old sprite; drop it before that sprite goes.
    pDecal.reset();
    pSprite = std::make_unique<quor::Sprite>();
    if (pSprite->LoadFromFile(sFile, pack) == OK) {
        pDecal = std::make_unique<quor::Decal>(pSprite.get(), filter, clamp);
        return OK;
    }
    pSprite.reset();
    return NO_FILE;
}

} // namespace quor
