#pragma once

/// \file
/// A 2D camera: which part of a larger world the screen shows, following a
/// target and kept inside the world's bounds, with the sprite and decal calls
/// in world coordinates.

#include <cstddef>
#include <cstdint>

#include "quor/pixel.h"
#include "quor/sprite.h"
#include "quor/v_2d.h"

namespace quor {

class Lumenforge;
class Decal;
class Animation;
class TileMap;

/// The view onto a world measured in world pixels (one world pixel is one
/// screen pixel; the camera does not zoom). Its position is the world point
/// at the screen's top-left. Follow moves it so that a target stays inside a
/// dead zone, a rectangle around the view's centre the target may move in
/// without the camera moving; the world bounds, when set, then keep the view
/// inside the world (a world narrower or shorter than the view is centred in
/// it). Everything is drawn at whole pixels: the world shifts by GetOffset(),
/// the position rounded down, so sprites, decals and maps drawn through one
/// camera never drift apart. Plain value; no engine needed except to draw.
class Camera2D {
public:
    /// A 256 x 240 view at (0, 0), no dead zone, no bounds.
    Camera2D() = default;
    /// A view of vViewSize world pixels (usually the screen size) at (0, 0).
    explicit Camera2D(const v_2d<float>& vViewSize) : vView(vViewSize) {}

    /// Sets how much of the world the view shows, in pixels; the bounds apply at once.
    void SetViewSize(const v_2d<float>& vViewSize);
    /// The size of the view.
    const v_2d<float>& GetViewSize() const { return vView; }

    /// Puts the view's top-left at vWorldPos, then keeps it inside the bounds.
    void SetPosition(const v_2d<float>& vWorldPos);
    /// The world point at the view's top-left.
    const v_2d<float>& GetPosition() const { return vPos; }
    /// Centres the view on vWorldPos, then keeps it inside the bounds.
    void CenterOn(const v_2d<float>& vWorldPos);

    /// Keeps the view inside the world rectangle from vPos, vSize pixels large
    /// (a TileMap's is (0, 0) and its pixel size); applies at once.
    void SetWorldBounds(const v_2d<float>& vBoundsPos, const v_2d<float>& vBoundsSize);
    /// Keeps the view inside a map drawn with its top-left at the world's (0, 0).
    void SetWorldBounds(const TileMap& map);
    /// Lets the view go anywhere.
    void ClearWorldBounds();
    /// The view is kept inside world bounds.
    bool HasWorldBounds() const { return bBounds; }

    /// Sets the dead zone: a vSize rectangle centred on the view. (0, 0), the
    /// default, keeps the target at the centre; a zone larger than the view is
    /// cut to it.
    void SetDeadZone(const v_2d<float>& vSize);
    /// The size of the dead zone.
    const v_2d<float>& GetDeadZone() const { return vDeadZone; }
    /// Moves the view the least distance that brings vTarget (a world point,
    /// for example a character's centre) inside the dead zone, then keeps it
    /// inside the bounds. Call once a frame.
    void Follow(const v_2d<float>& vTarget);

    /// The whole-pixel shift of the world on screen: the position rounded down.
    v_2d<int> GetOffset() const;
    /// Where a world point shows on screen.
    v_2d<int> WorldToScreen(const v_2d<int>& vWorld) const;
    /// Where a world point shows on screen.
    v_2d<float> WorldToScreen(const v_2d<float>& vWorld) const;
    /// The world point shown at a screen position (the mouse's, say).
    v_2d<int> ScreenToWorld(const v_2d<int>& vScreen) const;
    /// True when any of the vSize rectangle at vWorld is in view.
    bool IsVisible(const v_2d<float>& vWorld, const v_2d<float>& vSize) const;

    /// DrawSprite with the top-left at a world point.
    void DrawSprite(Lumenforge& engine, const v_2d<int>& vWorld, Sprite* sprite, uint32_t scale = 1,
                    uint8_t flip = Sprite::NONE) const;
    /// DrawPartialSprite with the top-left at a world point.
    void DrawPartialSprite(Lumenforge& engine, const v_2d<int>& vWorld, Sprite* sprite, const v_2d<int>& sourcepos,
                           const v_2d<int>& size, uint32_t scale = 1, uint8_t flip = Sprite::NONE) const;
    /// DrawDecal with the top-left at a world point.
    void DrawDecal(Lumenforge& engine, const v_2d<float>& vWorld, Decal* decal, const v_2d<float>& scale = {1.0f, 1.0f},
                   const Pixel& tint = WHITE) const;
    /// DrawPartialDecal (the snapping form) with the top-left at a world point.
    void DrawPartialDecal(Lumenforge& engine, const v_2d<float>& vWorld, Decal* decal, const v_2d<float>& source_pos,
                          const v_2d<float>& source_size, const v_2d<float>& scale = {1.0f, 1.0f},
                          const Pixel& tint = WHITE) const;
    /// An animation's current frame (Animation::Draw) at a world point.
    void DrawAnimation(Lumenforge& engine, const v_2d<int>& vWorld, Sprite* sheet, const Animation& anim,
                       uint32_t scale = 1, uint8_t flip = Sprite::NONE) const;
    /// An animation's current frame as a decal (Animation::DrawDecal) at a world point.
    void DrawAnimationDecal(Lumenforge& engine, const v_2d<float>& vWorld, Decal* sheet, const Animation& anim,
                            const v_2d<float>& scale = {1.0f, 1.0f}, const Pixel& tint = WHITE) const;

    /// The map's visible tile layers (Lumenforge::DrawTileMap), its top-left
    /// at the world's (0, 0).
    void DrawTileMap(Lumenforge& engine, const TileMap& map) const;
    /// One layer of the map (Lumenforge::DrawTileMapLayer), top-left at (0, 0).
    void DrawTileMapLayer(Lumenforge& engine, const TileMap& map, size_t nLayer) const;
    /// The map as decals (Lumenforge::DrawTileMapDecal), top-left at (0, 0).
    void DrawTileMapDecal(Lumenforge& engine, const TileMap& map) const;

private:
    v_2d<float> vView{256.0f, 240.0f};
    v_2d<float> vPos{0.0f, 0.0f};
    v_2d<float> vDeadZone{0.0f, 0.0f};
    v_2d<float> vBoundsPos{0.0f, 0.0f};
    v_2d<float> vBoundsSize{0.0f, 0.0f};
    bool bBounds = false;
    void quor_Clamp();
};

} // namespace quor
