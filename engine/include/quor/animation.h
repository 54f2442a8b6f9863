#pragma once

/// \file
/// Frame animations cut from a sheet: which part of the sheet shows at a given
/// time, and drawing that part with the sprite or decal calls.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quor/pixel.h"
#include "quor/sprite.h"
#include "quor/v_2d.h"

namespace quor {

class Lumenforge;
class Decal;

/// One frame of an Animation: a rectangle of the sheet, in sheet pixels, and
/// how long it shows.
struct AnimationFrame {
    v_2d<int> vPos{0, 0};   ///< Top-left of the frame in the sheet.
    v_2d<int> vSize{0, 0};  ///< Size of the frame in sheet pixels.
    float fDuration = 0.0f; ///< Seconds it shows; 0 or less is never shown.
};

/// A sequence of sheet rectangles, each shown for its own time, played as a
/// loop, forwards then backwards (ping-pong), or once. The animation keeps a
/// clock that Update advances by the frame's elapsed time; FrameAt answers for
/// any time without touching it, so the same times give the same frames in
/// every run (and in a replay). It holds no sheet: draw the current frame's
/// rectangle from any sprite or decal with the same layout, through Draw,
/// DrawDecal or the engine's partial calls. Plain value: copy it freely; a
/// copy has its own clock.
class Animation {
public:
    /// How the time past the end of the frames is read.
    enum class Mode : uint8_t {
        LOOP,      ///< 0, 1, 2, 0, 1, 2 ...
        PING_PONG, ///< 0, 1, 2, 1, 0, 1 ...: the end frames show once per turn.
        ONCE       ///< 0, 1, 2 and then 2 for good; IsFinished() turns true.
    };

    /// No frames, looping.
    Animation() = default;
    /// No frames, played as mode says.
    explicit Animation(Mode mode) : mode(mode) {}

    /// nCount cells of a sheet laid out as a grid of vCellSize cells, nColumns
    /// to a row, starting at vOrigin; cells are numbered row by row from 0 and
    /// the animation takes nFirst, nFirst + 1, ... each shown fSeconds.
    static Animation FromGrid(const v_2d<int>& vCellSize, int32_t nColumns, int32_t nFirst, int32_t nCount,
                              float fSeconds, Mode mode = Mode::LOOP, const v_2d<int>& vOrigin = {0, 0});

    /// Appends a frame: the vSize rectangle at vPos, shown fSeconds. Returns
    /// the animation, so calls can be chained.
    Animation& AddFrame(const v_2d<int>& vPos, const v_2d<int>& vSize, float fSeconds);
    /// Appends a frame.
    Animation& AddFrame(const AnimationFrame& frame);
    /// Removes every frame and puts the clock back to 0.
    void Clear();

    /// Sets how the animation plays; the clock stays.
    void SetMode(Mode m) { mode = m; }
    /// How the animation plays.
    Mode GetMode() const { return mode; }

    /// Advances the clock by fElapsedTime seconds (OnUserUpdate's argument).
    /// Looping and ping-pong clocks are kept within one cycle; a ONCE clock
    /// stops at the end. Negative times are ignored.
    void Update(float fElapsedTime);
    /// Puts the clock back to the first frame.
    void Reset() { fTime = 0.0f; }
    /// Sets the clock to fSeconds from the start (read as FrameAt reads it).
    void SetTime(float fSeconds);
    /// Seconds on the clock.
    float GetTime() const { return fTime; }

    /// The index of the frame that shows fSeconds from the start; times
    /// before 0 show the first frame. 0 when there are no frames.
    size_t FrameIndexAt(float fSeconds) const;
    /// The frame that shows fSeconds from the start; an empty frame (size 0)
    /// when there are no frames.
    const AnimationFrame& FrameAt(float fSeconds) const;
    /// The index of the frame the clock shows.
    size_t GetFrameIndex() const { return FrameIndexAt(fTime); }
    /// The frame the clock shows.
    const AnimationFrame& GetFrame() const { return FrameAt(fTime); }
    /// True when a ONCE animation has reached the end of its last frame;
    /// always false for the other modes.
    bool IsFinished() const;

    /// Seconds of one cycle: the sum of the durations for LOOP and ONCE; for
    /// PING_PONG the way there and back, the end frames counted once.
    float GetCycleDuration() const;
    /// The number of frames.
    size_t GetFrameCount() const { return vFrames.size(); }
    /// The frames, in order.
    const std::vector<AnimationFrame>& GetFrames() const { return vFrames; }

    /// Draws the current frame of sheet with its top-left at pos, through the
    /// engine's DrawPartialSprite (so the pixel mode applies). A null sheet or
    /// no frames draws nothing.
    void Draw(Lumenforge& engine, const v_2d<int>& pos, Sprite* sheet, uint32_t scale = 1,
              uint8_t flip = Sprite::NONE) const;
    /// Queues the current frame of a decal with its top-left at pos, through
    /// the engine's DrawPartialDecal. A null decal or no frames queues nothing.
    void DrawDecal(Lumenforge& engine, const v_2d<float>& pos, Decal* sheet, const v_2d<float>& scale = {1.0f, 1.0f},
                   const Pixel& tint = WHITE) const;

private:
    std::vector<AnimationFrame> vFrames;
    Mode mode = Mode::LOOP;
    float fTime = 0.0f;
    // Sum of the positive durations, kept as frames are added.
    float fTotal = 0.0f;
    // The index reached fInto seconds into one forward pass.
    size_t quor_IndexInPass(float fInto) const;
};

} // namespace quor
