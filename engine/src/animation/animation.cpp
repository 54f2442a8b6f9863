/*
 * Maps a time to one cell of a sprite sheet and draws that cell. Adding frames keeps fTotal equal
 * to the sum of the positive durations, and lookups measure time against it. Update and SetTime
 * move the stored clock fTime, while FrameIndexAt and FrameAt answer for a time passed in and
 * leave the clock alone. Frames without a positive duration stay in the list but are skipped when
 * time is mapped to a frame.
 */
#include "quor/animation.h"

#include <cmath>

#include "quor/decal.h"
#include "quor/engine.h"

namespace quor {

namespace {
// Has static lifetime, so FrameAt can return a reference even when there are no frames.
const AnimationFrame kNoFrame{};

// Time read as a clock position: NaN and negative times are the start.
float StartIfBefore(float t) { return (t > 0.0f) ? t : 0.0f; }
} // namespace

Animation Animation::FromGrid(const v_2d<int>& vCellSize, int32_t nColumns, int32_t nFirst, int32_t nCount,
                              float fSeconds, Mode mode, const v_2d<int>& vOrigin) {
    Animation a(mode);
    // Bad arguments give an empty animation, and this check also keeps the % and / below from
    // dividing by zero.
    if (nColumns <= 0 || nCount <= 0 || nFirst < 0) return a;
    a.vFrames.reserve(size_t(nCount));
    for (int32_t i = nFirst; i < nFirst + nCount; ++i) {
        // Cells count row by row: with 4 columns, cell 6 is column 2, row 1.
        const v_2d<int> cell{i % nColumns, i / nColumns};
        a.AddFrame({vOrigin.x + cell.x * vCellSize.x, vOrigin.y + cell.y * vCellSize.y}, vCellSize, fSeconds);
    }
    return a;
}

Animation& Animation::AddFrame(const v_2d<int>& vPos, const v_2d<int>& vSize, float fSeconds) {
    return AddFrame(AnimationFrame{vPos, vSize, fSeconds});
}

Animation& Animation::AddFrame(const AnimationFrame& frame) {
    vFrames.push_back(frame);
    if (frame.fDuration > 0.0f) fTotal += frame.fDuration;
    return *this;
}

void Animation::Clear() {
    vFrames.clear();
    fTotal = 0.0f;
    fTime = 0.0f;
}

// Walks the running sum of durations. With frames of 1 s and 2 s, 0.5 gives index 0 and exactly
// 1.0 gives index 1. A time at or past the end gives the last shown frame, or 0 if none is shown.
size_t Animation::quor_IndexInPass(float fInto) const {
    float acc = 0.0f;
    size_t last = 0;
    for (size_t i = 0; i < vFrames.size(); ++i) {
        const float d = vFrames[i].fDuration;
        if (!(d > 0.0f)) continue;
        acc += d;
        last = i;
        if (fInto < acc) return i;
    }
    return last;
}

float Animation::GetCycleDuration() const {
    if (mode != Mode::PING_PONG) return fTotal;
    // There and back: the first and last shown frames are not repeated.
    size_t nShown = 0;
    float fFirst = 0.0f, fLast = 0.0f;
    for (const AnimationFrame& f : vFrames) {
        if (!(f.fDuration > 0.0f)) continue;
        if (nShown == 0) fFirst = f.fDuration;
        fLast = f.fDuration;
        ++nShown;
    }
    if (nShown <= 2) return fTotal;
    // Four frames of 1 s play as 0 1 2 3 2 1, so the cycle is 4 + (4 - 1 - 1) = 6 s.
    return fTotal + (fTotal - fFirst - fLast);
}

size_t Animation::FrameIndexAt(float fSeconds) const {
    if (vFrames.empty() || !(fTotal > 0.0f)) return 0;
    float t = StartIfBefore(fSeconds);
    // Must come before the infinity check: a one-shot animation at infinite time holds its last
    // frame.
    if (mode == Mode::ONCE) return quor_IndexInPass(t);
    const float fCycle = GetCycleDuration();
    // fmod of infinity is NaN, so a repeating animation starts over instead.
    if (std::isinf(t)) t = 0.0f;
    t = std::fmod(t, fCycle);
    if (t < fTotal) return quor_IndexInPass(t);
    // The way back, from the frame before the last shown one down to the one
    // after the first shown one.
    float u = t - fTotal;
    const size_t first = quor_IndexInPass(0.0f);
    size_t i = quor_IndexInPass(fTotal);
    size_t found = i;
    // With four 1 s frames, t = 5.5 gives u = 1.5: frame 2 uses up 1 s, and the remaining 0.5
    // falls in frame 1.
    while (i > first + 1) {
        --i;
        const float d = vFrames[i].fDuration;
        if (!(d > 0.0f)) continue;
        found = i;
        if (u < d) return i;
        u -= d;
    }
    // Only float rounding at the very end of the cycle lands here.
    return found;
}

const AnimationFrame& Animation::FrameAt(float fSeconds) const {
    if (vFrames.empty()) return kNoFrame;
    return vFrames[FrameIndexAt(fSeconds)];
}

void Animation::SetTime(float fSeconds) {
    fTime = 0.0f;
    Update(fSeconds);
}

void Animation::Update(float fElapsedTime) {
    if (!(fElapsedTime > 0.0f) || std::isinf(fElapsedTime)) return;
    fTime += fElapsedTime;
    if (mode == Mode::ONCE) {
        // Stopping exactly at fTotal is enough for IsFinished, which tests with >=.
        if (fTime > fTotal) fTime = fTotal;
        return;
    }
    const float fCycle = GetCycleDuration();
    if (fCycle > 0.0f && fTime >= fCycle)
        fTime = std::fmod(fTime, fCycle);
    else if (!(fCycle > 0.0f))
        fTime = 0.0f;
}

bool Animation::IsFinished() const { return mode == Mode::ONCE && fTime >= fTotal; }

void Animation::Draw(Lumenforge& engine, const v_2d<int>& pos, Sprite* sheet, uint32_t scale, uint8_t flip) const {
    if (sheet == nullptr || vFrames.empty()) return;
    const AnimationFrame& f = GetFrame();
    engine.DrawPartialSprite(pos, sheet, f.vPos, f.vSize, scale, flip);
}

void Animation::DrawDecal(Lumenforge& engine, const v_2d<float>& pos, Decal* sheet, const v_2d<float>& scale,
                          const Pixel& tint) const {
    if (sheet == nullptr || vFrames.empty()) return;
    const AnimationFrame& f = GetFrame();
    engine.DrawPartialDecal(pos, sheet, v_2d<float>(f.vPos), v_2d<float>(f.vSize), scale, tint);
}

} // namespace quor
