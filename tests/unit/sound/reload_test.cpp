#include <filesystem>
#include <string>
#include <vector>

#include "loopback_fixture.h"
#include "reload/asset_reload.h"

namespace lftest {
namespace {

// Reports one file as changed when told to.
class OneFileWatcher : public quor::FileWatcher {
public:
    std::string sFile;
    bool bChanged = false;
    bool WatchFolder(const std::string&) override { return true; }
    void Poll(std::vector<std::string>& out) override {
        if (bChanged) out.push_back(sFile);
        bChanged = false;
    }
};

class SoundReload : public Loopback {};

TEST_F(SoundReload, APlayingSoundRewrittenOnDiskFinishesAndTheNextPlayIsTheNewOne) {
    const std::string path = Path("beep.wav");
    ASSERT_TRUE(WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, Sine(440.0, 0.5, nRate / 2, nRate), 1, nRate));
    quor::Sound beep;
    ASSERT_EQ(beep.LoadFromFile(path), quor::OK);
    auto watcher = std::make_unique<OneFileWatcher>();
    OneFileWatcher* w = watcher.get();
    w->sFile = std::filesystem::absolute(path).lexically_normal().string();
    quor::reload::Reloader reloader(std::move(watcher));

    Play(beep);
    Run(0.1);
    // Rewritten mid-play: an octave up and a quarter second long.
    ASSERT_TRUE(WriteSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, Sine(880.0, 0.5, nRate / 4, nRate), 1, nRate));
    w->bChanged = true;
    reloader.Poll({});
    EXPECT_NEAR(beep.GetDuration(), 0.25f, 1e-4f);
    Run(0.6);
    // The voice that was playing went on with the old sound to its end.
    EXPECT_NEAR(Frequency(out, 0, nRate / 10, nRate * 45 / 100, nRate), 440.0, 5.0);
    EXPECT_LT(Rms(out, 0, nRate * 52 / 100, nRate * 65 / 100), 1e-3);

    const size_t from = Frames();
    Play(beep);
    Run(0.4);
    EXPECT_NEAR(Frequency(out, 0, from + nRate / 50, from + nRate / 5, nRate), 880.0, 5.0);
    EXPECT_LT(Rms(out, 0, from + nRate * 27 / 100, from + nRate * 35 / 100), 1e-3);
}

} // namespace
} // namespace lftest
