/*
 * Keeps a view rectangle over a 2D world and turns world positions into screen positions for the
 * engine's draw calls. vPos is the view's top-left corner in world units; moving or resizing the
 * view, following a target and setting bounds all end in quor_Clamp, so the stored position
 * already respects any active bounds. Drawing reads that position through GetOffset, which rounds
 * it to whole pixels, so sprites, decals and tile maps share one offset within a frame. Set the
 * view size before centring or following, since both measure from it.
 */
#include "quor/camera.h"

#include <algorithm>
#include <cmath>

#include "quor/animation.h"
#include "quor/engine.h"
#include "quor/tilemap.h"

namespace quor {

namespace {
// One axis of the bounds: a world wider than the view pins the view inside
// it; a narrower one is centred in the view.
float ClampAxis(float pos, float view, float lo, float size) {
    // Taking this case first also keeps std::clamp's upper limit from falling below its lower one.
    // With view 320, lo 0 and size 200 the result is -60, leaving 60 units free on each side.
    if (size <= view) return lo + (size - view) * 0.5f;
    return std::clamp(pos, lo, lo + size - view);
}

// One axis of the dead zone: the least move that puts t within the zone.
float FollowAxis(float pos, float view, float zone, float t) {
    // A zone wider than the view would let the target leave the screen, and a negative one would
    // put lo above hi. With pos 0, view 320 and zone 100 the zone spans 110 to 210, so a target at
    // 250 moves pos to 40. A zone of 0 keeps the target centred.
    zone = std::min(std::max(zone, 0.0f), view);
    const float lo = pos + (view - zone) * 0.5f;
    const float hi = lo + zone;
    if (t < lo) return pos - (lo - t);
    if (t > hi) return pos + (t - hi);
    return pos;
}
} // namespace

// The top-left corner stays put, not the centre, unless the new size pushes the view past the
// bounds.
void Camera2D::SetViewSize(const v_2d<float>& vViewSize) {
    vView = vViewSize;
    quor_Clamp();
}

void Camera2D::SetPosition(const v_2d<float>& vWorldPos) {
    vPos = vWorldPos;
    quor_Clamp();
}

void Camera2D::CenterOn(const v_2d<float>& vWorldPos) { SetPosition(vWorldPos - vView * 0.5f); }

void Camera2D::SetWorldBounds(const v_2d<float>& vBoundsPos_, const v_2d<float>& vBoundsSize_) {
    vBoundsPos = vBoundsPos_;
    vBoundsSize = vBoundsSize_;
    bBounds = true;
    quor_Clamp();
}

void Camera2D::SetWorldBounds(const TileMap& map) { SetWorldBounds({0.0f, 0.0f}, v_2d<float>(map.GetPixelSize())); }

// The view stays where the last clamp left it; only later moves are free.
void Camera2D::ClearWorldBounds() { bBounds = false; }

void Camera2D::SetDeadZone(const v_2d<float>& vSize) { vDeadZone = vSize; }

void Camera2D::Follow(const v_2d<float>& vTarget) {
    // An infinite target would make vPos infinite, and the next Follow would then compute infinity
    // minus infinity and get NaN. One bad axis skips the move on both.
    if (!std::isfinite(vTarget.x) || !std::isfinite(vTarget.y)) return;
    vPos.x = FollowAxis(vPos.x, vView.x, vDeadZone.x, vTarget.x);
    vPos.y = FollowAxis(vPos.y, vView.y, vDeadZone.y, vTarget.y);
    quor_Clamp();
}

void Camera2D::quor_Clamp() {
    if (!bBounds) return;
    vPos.x = ClampAxis(vPos.x, vView.x, vBoundsPos.x, vBoundsSize.x);
    vPos.y = ClampAxis(vPos.y, vView.y, vBoundsPos.y, vBoundsSize.y);
}

// Floor, not truncation: a cast alone would send both -0.9 and 0.9 to 0, so scrolling would stall
// for two units around the origin.
v_2d<int> Camera2D::GetOffset() const { return {int(std::floor(vPos.x)), int(std::floor(vPos.y))}; }

v_2d<int> Camera2D::WorldToScreen(const v_2d<int>& vWorld) const { return vWorld - GetOffset(); }

// Only the camera's fraction is dropped: with vPos.x at 10.7, a world x of 20.25 becomes 10.25.
v_2d<float> Camera2D::WorldToScreen(const v_2d<float>& vWorld) const { return vWorld - v_2d<float>(GetOffset()); }

v_2d<int> Camera2D::ScreenToWorld(const v_2d<int>& vScreen) const { return vScreen + GetOffset(); }

// Strict comparisons leave out boxes that only touch an edge: with the offset at 100, a box at 84
// of width 16 ends at 100 and is not visible.
bool Camera2D::IsVisible(const v_2d<float>& vWorld, const v_2d<float>& vSize) const {
    const v_2d<float> o(GetOffset());
    return vWorld.x < o.x + vView.x && vWorld.x + vSize.x > o.x && vWorld.y < o.y + vView.y && vWorld.y + vSize.y > o.y;
}

void Camera2D::DrawSprite(Lumenforge& engine, const v_2d<int>& vWorld, Sprite* sprite, uint32_t scale,
                          uint8_t flip) const {
    engine.DrawSprite(WorldToScreen(vWorld), sprite, scale, flip);
}

void Camera2D::DrawPartialSprite(Lumenforge& engine, const v_2d<int>& vWorld, Sprite* sprite,
                                 const v_2d<int>& sourcepos, const v_2d<int>& size, uint32_t scale,
                                 uint8_t flip) const {
    engine.DrawPartialSprite(WorldToScreen(vWorld), sprite, sourcepos, size, scale, flip);
}

void Camera2D::DrawDecal(Lumenforge& engine, const v_2d<float>& vWorld, Decal* decal, const v_2d<float>& scale,
                         const Pixel& tint) const {
    engine.DrawDecal(WorldToScreen(vWorld), decal, scale, tint);
}

void Camera2D::DrawPartialDecal(Lumenforge& engine, const v_2d<float>& vWorld, Decal* decal,
                                const v_2d<float>& source_pos, const v_2d<float>& source_size, const v_2d<float>& scale,
                                const Pixel& tint) const {
    engine.DrawPartialDecal(WorldToScreen(vWorld), decal, source_pos, source_size, scale, tint);
}

void Camera2D::DrawAnimation(Lumenforge& engine, const v_2d<int>& vWorld, Sprite* sheet, const Animation& anim,
                             uint32_t scale, uint8_t flip) const {
    anim.Draw(engine, WorldToScreen(vWorld), sheet, scale, flip);
}

void Camera2D::DrawAnimationDecal(Lumenforge& engine, const v_2d<float>& vWorld, Decal* sheet, const Animation& anim,
                                  const v_2d<float>& scale, const Pixel& tint) const {
    anim.DrawDecal(engine, WorldToScreen(vWorld), sheet, scale, tint);
}

// The position stays at {0, 0} and the camera's offset goes in as a separate argument, unlike the
// sprite calls, which shift the position itself.
void Camera2D::DrawTileMap(Lumenforge& engine, const TileMap& map) const {
    engine.DrawTileMap(map, {0, 0}, GetOffset());
}

void Camera2D::DrawTileMapLayer(Lumenforge& engine, const TileMap& map, size_t nLayer) const {
    engine.DrawTileMapLayer(map, nLayer, {0, 0}, GetOffset());
}

void Camera2D::DrawTileMapDecal(Lumenforge& engine, const TileMap& map) const {
    engine.DrawTileMapDecal(map, {0.0f, 0.0f}, v_2d<float>(GetOffset()));
}

} // namespace quor
