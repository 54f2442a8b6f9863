// The game replayed in-process from the committed recording: as recorded it
// matches frame for frame and prints what it printed; with one key press
// taken out (and the checksum made to match) the replay reports the first
// frame whose picture changed.

#include <gtest/gtest.h>

#include "scratch_path.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "replay/frame_hash.h"
#include "replay/recording_format.h"

namespace {

const std::string kSession = std::string(LF_SOURCE_DIR) + "/tests/data/wildroam_session";

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game, noting a checksum of layer 0 after each of its updates.
class WatchedGame : public Wildroam {
public:
    std::vector<uint64_t> pictures;

    bool OnUserUpdate(float fElapsedTime) override {
        const bool go = Wildroam::OnUserUpdate(fElapsedTime);
        const quor::Sprite* s = GetLayers()[0].surface.Sprite();
        quor::FrameHash h;
        h.Bytes(s->pixels.data(), s->pixels.size() * sizeof(quor::Pixel));
        pictures.push_back(h.Value());
        return go;
    }
};

struct ReplayRun {
    quor::ReplayResult result;
    std::vector<uint64_t> pictures;
    std::string printed;
};

ReplayRun Replay(const std::string& file) {
    // Every run of the program starts the unseeded generator afresh.
    std::srand(1);
    gametest::ScopedCwd cwd(LF_SOURCE_DIR);
    gametest::CaptureStdout out;
    WatchedGame game;
    EXPECT_EQ(game.Construct(256, 240, 4, 4, false, false, false, false), quor::OK);
    game.UseHeadlessBackend();
    EXPECT_EQ(game.ReplayFrom(file), quor::OK) << game.GetReplayResult().sError;
    EXPECT_EQ(game.Start(), quor::OK);
    return {game.GetReplayResult(), game.pictures, out.text()};
}

TEST(WildroamReplay, TheCommittedSessionMatchesEveryFrameAndPrintsItsLines) {
    const ReplayRun run = Replay(kSession + ".rec");
    EXPECT_TRUE(run.result.AllMatched()) << "first mismatch at frame " << run.result.nFirstMismatch;
    EXPECT_GE(run.result.fRecordedTime, 20.0);
    EXPECT_EQ(run.pictures.size(), run.result.nFramesRecorded);
    const std::vector<uint8_t> lines = ReadFile(kSession + ".out");
    EXPECT_EQ(run.printed, std::string(lines.begin(), lines.end()));
}

TEST(WildroamReplay, AKeyPressTakenOutIsFoundAtTheFirstFrameWhosePictureChanged) {
    const std::vector<uint8_t> original = ReadFile(kSession + ".rec");
    std::string program, error;
    std::vector<quor::RecordedFrame> frames;
    ASSERT_TRUE(quor::DecodeRecording(original.data(), original.size(), program, frames, error)) << error;

    // The first press of D, the step right at the start, never happened.
    size_t down = 0;
    while (down < frames.size() && !frames[down].bKeys[quor::D]) ++down;
    ASSERT_LT(down, frames.size());
    for (size_t n = down; n < frames.size() && frames[n].bKeys[quor::D]; ++n) frames[n].bKeys[quor::D] = false;

    const std::string edited = lftest::ScratchPath("wildroam_no_step.rec");
    // The edit keeps the file's own format version: its frame hashes are that version's.
    const uint16_t version = uint16_t(original[6] | original[7] << 8);
    const std::vector<uint8_t> bytes = quor::EncodeRecording(program, frames, version);
    std::ofstream(edited, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    const ReplayRun as = Replay(kSession + ".rec");
    const ReplayRun without = Replay(edited);
    size_t changed = 0;
    while (changed < as.pictures.size() && changed < without.pictures.size() &&
           as.pictures[changed] == without.pictures[changed])
        ++changed;
    ASSERT_LT(changed, as.pictures.size()) << "taking the press out changed no picture";
    EXPECT_GE(changed, down);

    EXPECT_FALSE(without.result.AllMatched());
    EXPECT_EQ(without.result.nFirstMismatch, changed + 1);
    EXPECT_EQ(without.result.sMismatchImage, edited + ".frame" + std::to_string(changed + 1) + ".png");
    quor::Sprite picture(without.result.sMismatchImage);
    EXPECT_EQ(picture.width, 256);
    EXPECT_EQ(picture.height, 240);
    std::remove(without.result.sMismatchImage.c_str());
    std::remove(edited.c_str());
}

} // namespace
