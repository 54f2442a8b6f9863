#include "quor/decal.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "quor/engine.h"
#include "quor/renderer.h"
#include "reload/asset_reload.h"

namespace quor {

namespace {

// Decals made while the renderer had no device, with what their texture needs.
struct PendingTexture {
    Decal* decal;
    bool filter;
    bool clamp;
};
std::mutex pendingLock;
// Made on first use and never destroyed: a program's own static renderables
// may be made before, and destroyed after, the statics of this file.
std::vector<PendingTexture>& PendingTextures() {
    static auto* pending = new std::vector<PendingTexture>;
    return *pending;
}

} // namespace

Decal::Decal(Sprite* spr, bool filter, bool clamp) {
    id = -1;
    if (spr == nullptr) return;
    sprite = spr;
    // A sprite that reloads from its file updates its decals.
    reload::TrackDecal(this);
    if (!renderer || !renderer->HasDevice()) {
        // Without a device a texture id means nothing: wait for it.
        vUVScale = {1.0f / float(sprite->width), 1.0f / float(sprite->height)};
        std::lock_guard<std::mutex> lock(pendingLock);
        PendingTextures().push_back({this, filter, clamp});
        return;
    }
    id = int32_t(renderer->CreateTexture(uint32_t(sprite->width), uint32_t(sprite->height), filter, clamp));
    Update();
}

void Decal::quor_CreatePendingTextures() {
    std::vector<PendingTexture> waiting;
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        waiting.swap(PendingTextures());
    }
    for (const PendingTexture& p : waiting) {
        Decal* d = p.decal;
        d->id = int32_t(
            renderer->CreateTexture(uint32_t(d->sprite->width), uint32_t(d->sprite->height), p.filter, p.clamp));
        d->Update();
    }
}

Decal::Decal(uint32_t nExistingTextureId, Sprite* spr) {
    id = -1;
    if (spr == nullptr) return;
    id = int32_t(nExistingTextureId);
}

Decal::~Decal() {
    if (sprite != nullptr) reload::ForgetDecal(this);
    if (id == -1 && sprite != nullptr) {
        std::lock_guard<std::mutex> lock(pendingLock);
        std::erase_if(PendingTextures(), [this](const PendingTexture& p) { return p.decal == this; });
    }
    if (id != -1) {
        // At process exit the renderer may already be gone.
        if (renderer) renderer->DeleteTexture(uint32_t(id));
        id = -1;
    }
}

void Decal::Update() {
    if (sprite == nullptr) return;
    vUVScale = {1.0f / float(sprite->width), 1.0f / float(sprite->height)};
    if (id == -1) return; // still waiting for the device, which uploads it then
    renderer->ApplyTexture(uint32_t(id));
    renderer->UpdateTexture(uint32_t(id), sprite);
}

void Decal::UpdateSprite() {
    if (sprite == nullptr || id == -1) return;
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
