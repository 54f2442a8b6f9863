#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "sound/sound_calls.h"

// Which of the game's sounds each frame starts, read from the engine's log of
// the frame's sound calls (as recordings keep it).

namespace {

using gametest::CaptureStdout;
using gametest::makeGame;
using quor::Key;

// Calls of `op` naming `digest` in the log.
int count(const std::vector<uint8_t>& log, quor::SoundCall op, uint32_t digest) {
    const uint8_t want[5] = {uint8_t(op), uint8_t(digest), uint8_t(digest >> 8), uint8_t(digest >> 16),
                             uint8_t(digest >> 24)};
    int n = 0;
    for (size_t i = 0; i + 5 <= log.size(); ++i) n += std::equal(want, want + 5, log.begin() + long(i));
    return n;
}

class WildroamSound : public ::testing::Test {
protected:
    void SetUp() override { g = makeGame(); }

    // One frame; what it played of step, bump, catch and release, as "sbcr" counts.
    std::string frame() {
        g->quor_vFrameSoundCalls.clear();
        g->frame(0.1f);
        std::string played;
        for (const quor::Sound* s : {&g->stepSound, &g->bumpSound, &g->catchSound, &g->releaseSound})
            played += char('0' + count(g->quor_vFrameSoundCalls, quor::SoundCall::PLAY, s->GetDigest()));
        return played;
    }

    std::unique_ptr<gametest::TestGame> g;
};

TEST_F(WildroamSound, CreateLoadsTheSoundsAndStartsTheTune) {
    for (const quor::Sound* s : {&g->stepSound, &g->bumpSound, &g->catchSound, &g->releaseSound}) {
        EXPECT_TRUE(s->IsLoaded());
        EXPECT_NE(s->GetDigest(), 0u);
    }
    EXPECT_EQ(count(g->quor_vFrameSoundCalls, quor::SoundCall::MUSIC, quor::PathDigest("./assets/sounds/tune.wav")), 1);
}

TEST_F(WildroamSound, StepsAndBumpsOncePerAttempt) {
    // W from (1, 1): a step to the top row, three frames on the way, then the
    // map's edge. Held against it, one bump; let go and try again, another.
    const struct {
        Key key; // Key::NONE: nothing held
        const char* played;
    } frames[] = {
        {Key::W, "1000"},    {Key::W, "0000"}, {Key::W, "0000"}, {Key::W, "0100"}, {Key::W, "0000"}, {Key::W, "0000"},
        {Key::NONE, "0000"}, {Key::W, "0100"}, {Key::A, "1000"}, {Key::A, "0000"}, {Key::A, "0000"}, {Key::A, "0100"},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        g->releaseAll();
        if (frames[i].key != Key::NONE) g->hold(frames[i].key);
        EXPECT_EQ(frame(), frames[i].played) << "frame " << i + 1;
    }
}

TEST_F(WildroamSound, CatchAndReleaseEachPlayTheirSound) {
    CaptureStdout out;
    frame(); // the creature stands on the start tile
    g->hold(Key::D);
    EXPECT_EQ(frame(), "1000");
    g->releaseAll(); // the step goes on to (2, 1)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(), "0000");
    g->hold(Key::A); // the creature's tile: a turn and a bump
    EXPECT_EQ(frame(), "0100");
    g->releaseAll();
    g->press(Key::SPACE);
    EXPECT_EQ(frame(), "0010");
    EXPECT_EQ(out.text(), "(1, 1)\n!");
    g->press(Key::SPACE); // nothing there now
    EXPECT_EQ(frame(), "0000");
    g->press(Key::O);
    EXPECT_EQ(frame(), "0001");
}

} // namespace
