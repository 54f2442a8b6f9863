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

/// How a decal instance is blended with what is already on screen. With s the
/// texel times the tint, a its alpha and d the colour already there:
enum class DecalMode : int32_t {
    NORMAL = 0,         ///< s*a + d*(1-a): ordinary alpha blending; the default.
    ADDITIVE = 1,       ///< s*a + d: lightens, for glows and fire.
    MULTIPLICATIVE = 2, ///< s*d + d*(1-a): darkens through the picture, for shadows and tinting.
    STENCIL = 3,        ///< d*a: keeps what is there where the decal is opaque; its colour is not used.
    ILLUMINATE = 4,     ///< s*(1-a) + d*a.
    WIREFRAME = 5,      ///< As NORMAL, but the vertices are drawn as one closed outline.
};

/// How an instance's vertices form a primitive.
enum class DecalStructure : int32_t {
    LINE = 0,  ///< Draws nothing except in WIREFRAME mode; the engine never uses it itself.
    FAN = 1,   ///< Triangle fan around vertex 0; the default, and what every quad uses.
    STRIP = 2, ///< Triangle strip.
    LIST = 3,  ///< Independent triangles, three vertices each.
};

/// A GPU texture mirroring a sprite, for the Draw*Decal calls. The decal owns
/// the texture and deletes it when destroyed; it only borrows the sprite, which
/// must outlive it. It cannot be copied. Textures exist only while the engine's
/// graphics device does, so update and destroy decals on the engine thread,
/// from OnUserCreate on. A decal made before the device exists (a Renderable
/// loaded or created before Start) has no texture yet (id -1): it gets one,
/// with its sprite's pixels as they are then, when the device comes up; once
/// the device exists, a decal makes its texture at once. Renderable bundles a
/// sprite with its decal.
class Decal {
public:
    /// Makes a texture of spr's size and uploads spr into it. filter true
    /// samples bilinearly, false takes the nearest pixel (crisp pixel art);
    /// clamp true stops at the edges, false repeats the picture. A null spr
    /// gives a decal with no texture (id -1).
    Decal(Sprite* spr, bool filter = false, bool clamp = true);
    /// Takes over a texture that already exists, deleting it when destroyed.
    /// spr only says whether there is one: null leaves the decal empty. Such a
    /// decal mirrors no sprite, so Update and UpdateSprite do nothing.
    Decal(uint32_t nExistingTextureId, Sprite* spr = nullptr);
    /// Deletes the texture, if any.
    virtual ~Decal();
    Decal(const Decal&) = delete;
    Decal& operator=(const Decal&) = delete;

    /// Uploads the sprite's pixels again. Drawing into a sprite changes nothing
    /// on screen until this is called. Does nothing without a sprite.
    void Update();
    /// Reads back into the sprite a block of its size from the lower-left
    /// corner of the window's frame buffer (bottom row first), not from the
    /// texture. Does nothing without a sprite.
    void UpdateSprite();

    /// Engine-internal: gives every decal that is waiting for the device its
    /// texture. Called on the engine thread once the device exists.
    static void quor_CreatePendingTextures();

    /// The renderer's texture id, or -1 when the decal has no texture (yet).
    int32_t id = -1;
    /// The sprite the texture mirrors (borrowed), or null.
    Sprite* sprite = nullptr;
    /// One sprite pixel in texture coordinates, (1 / width, 1 / height); set by Update.
    v_2d<float> vUVScale{1.0f, 1.0f};
};

/// A sprite together with the decal made from it; owns both. Movable, not
/// copyable. The engine uses one per layer and one for its font. The usual way
/// to get a picture for the Draw*Decal calls: `r.Load("hero.png")`, then
/// `DrawDecal(pos, r.Decal())`.
class Renderable {
public:
    /// Empty: no sprite, no decal.
    Renderable() = default;
    /// Takes over both; the source is left empty.
    Renderable(Renderable&&) = default;
    /// Takes over both; the old decal and sprite of this one are destroyed.
    Renderable& operator=(Renderable&&) = default;
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;
    /// Destroys the decal (and its texture), then the sprite.
    ~Renderable();

    /// Replaces the sprite with a width x height one of opaque black and makes
    /// its decal (filter and clamp as for Decal). Before Start the decal gets
    /// its texture when the device comes up; after, on the engine thread only.
    void Create(uint32_t width, uint32_t height, bool filter = false, bool clamp = true);
    /// Loads an image file into a new sprite and makes its decal (filter and
    /// clamp as for Decal). With a pack the file is read from the pack, else
    /// from disk. OK, or NO_FILE for any failure (missing, unreadable or not a
    /// PNG), with Sprite() and Decal() then null; compare with `!= quor::OK`.
    /// GetLastFileError() says why. Before Start the decal gets its texture
    /// when the device comes up; after, on the engine thread only.
    [[nodiscard]] ResultCode Load(const std::string& sFile, ResourcePack* pack = nullptr, bool filter = false,
                                  bool clamp = true);

    /// The decal, or null; still owned by the renderable.
    quor::Decal* Decal() const { return pDecal.get(); }
    /// The sprite, or null; still owned by the renderable.
    quor::Sprite* Sprite() const { return pSprite.get(); }

private:
    // The engine builds its font sheet before any device exists, when text is
    // drawn before Start, and gives it a texture at start-up.
    friend class Lumenforge;

    std::unique_ptr<quor::Sprite> pSprite;
    std::unique_ptr<quor::Decal> pDecal;
};

/// One queued textured polygon. The Draw*Decal calls build these and append
/// them to the target layer's queue; the frame loop draws the queue after the
/// layer's picture and empties it. Programs rarely build one themselves.
struct DecalInstance {
    /// Texture to draw with (borrowed; it must live until the frame is drawn),
    /// or null to draw the vertices in their tint colours only.
    quor::Decal* decal = nullptr;
    /// Vertex positions in normalised device coordinates: x from -1 (left edge
    /// of the screen) to 1 (right), y from 1 (top) to -1 (bottom).
    std::vector<v_2d<float>> pos;
    /// Texture coordinates, 0 to 1 across the whole texture, one per vertex;
    /// already multiplied by the vertex's w for projective mapping.
    std::vector<v_2d<float>> uv;
    /// Projective factor per vertex: the texture is sampled at uv / w. 1 except on warped quads.
    std::vector<float> w;
    /// Depth per vertex, read only when depth is set.
    std::vector<float> z;
    /// Colour per vertex; the texel is multiplied by it.
    std::vector<Pixel> tint;
    /// Blend mode, copied from the engine's decal mode when queued.
    DecalMode mode = DecalMode::NORMAL;
    /// Primitive, copied from the engine's decal structure when queued.
    DecalStructure structure = DecalStructure::FAN;
    /// Number of vertices; pos, uv, w and tint hold at least this many entries.
    uint32_t points = 0;
    /// Draw with depth testing and z. The engine's own calls never set it.
    bool depth = false;
};

} // namespace quor
