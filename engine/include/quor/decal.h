#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quor/pixel.h"
#include "quor/result_code.h"
#include "quor/sprite.h"
#include "quor/v_2d.h"

namespace quor {

class ResourcePack;

// How a decal instance is blended with what is already on screen.
enum class DecalMode : int32_t {
    NORMAL = 0,
    ADDITIVE = 1,
    MULTIPLICATIVE = 2,
    STENCIL = 3,
    ILLUMINATE = 4,
    WIREFRAME = 5,
};

// How an instance's vertices form a primitive.
enum class DecalStructure : int32_t {
    LINE = 0,
    FAN = 1,
    STRIP = 2,
    LIST = 3,
};

// A GPU texture mirroring a sprite. Owns the texture, never the sprite.
class Decal {
public:
    Decal(Sprite* spr, bool filter = false, bool clamp = true);
    Decal(uint32_t nExistingTextureId, Sprite* spr = nullptr);
    virtual ~Decal();
    Decal(const Decal&) = delete;
    Decal& operator=(const Decal&) = delete;

    void Update();       // sprite -> texture
    void UpdateSprite(); // texture -> sprite

    int32_t id = -1;
    Sprite* sprite = nullptr;
    v_2d<float> vUVScale{1.0f, 1.0f};
};

// A sprite with the decal made from it; owns both.
class Renderable {
public:
    Renderable() = default;
    Renderable(Renderable&&) = default;
    Renderable& operator=(Renderable&&) = default;
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;
    ~Renderable();

    void Create(uint32_t width, uint32_t height, bool filter = false, bool clamp = true);
    ResultCode Load(const std::string& sFile, ResourcePack* pack = nullptr, bool filter = false, bool clamp = true);

    quor::Decal* Decal() const { return pDecal.get(); }
    quor::Sprite* Sprite() const { return pSprite.get(); }

private:
    std::unique_ptr<quor::Sprite> pSprite;
    std::unique_ptr<quor::Decal> pDecal;
};

// One queued textured polygon, drawn after its layer's quad.
struct DecalInstance {
    quor::Decal* decal = nullptr;
    std::vector<v_2d<float>> pos;
    std::vector<v_2d<float>> uv;
    std::vector<float> w;
    std::vector<float> z;
    std::vector<Pixel> tint;
    DecalMode mode = DecalMode::NORMAL;
    DecalStructure structure = DecalStructure::FAN;
    uint32_t points = 0;
    bool depth = false;
};

} // namespace quor
