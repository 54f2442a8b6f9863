#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The sounds in assets/sounds/ as the game and its window test rely on them:
// small mono 16-bit files, a tune that loops without a click, and a catch
// that opens on a tone the tune never comes near, so it can be found in a
// recording of the game's output.

namespace {

const std::string kSounds = std::string(LF_SOURCE_DIR) + "/assets/sounds/";
constexpr double kCatchTone = 3000.0;

struct Wav {
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

// Only the layout the generator writes: a 44-byte header, then the samples.
Wav loadWav(const std::string& name) {
    std::ifstream f(kSounds + name, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return uint32_t(b[at] | b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    Wav w;
    EXPECT_GE(b.size(), 44u) << name;
    if (b.size() < 44) return w;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << name;
    EXPECT_EQ(u16(20), 1u) << name << ": PCM";
    EXPECT_EQ(u16(22), 1u) << name << ": mono";
    EXPECT_EQ(u16(34), 16u) << name << ": 16 bits";
    EXPECT_EQ(u32(40), b.size() - 44) << name << ": data size";
    w.rate = u32(24);
    for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(int16_t(u16(i)));
    return w;
}

// Amplitude of `hz` in samples [from, from + n), by a single-bin DFT.
double amplitude(const Wav& w, size_t from, size_t n, double hz) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n && from + i < w.samples.size(); ++i) {
        const double a = 2.0 * M_PI * hz * double(i) / w.rate;
        re += w.samples[from + i] * std::cos(a);
        im += w.samples[from + i] * std::sin(a);
    }
    return 2.0 * std::hypot(re, im) / double(n);
}

TEST(Sounds, AreShortMonoFilesAtOneRate) {
    const struct {
        const char* name;
        double minSeconds, maxSeconds;
    } cases[] = {
        {"step.wav", 0.03, 0.3},   {"bump.wav", 0.05, 0.5}, {"catch.wav", 0.2, 1.5},
        {"release.wav", 0.2, 1.5}, {"tune.wav", 8.0, 16.0},
    };
    for (const auto& c : cases) {
        const Wav w = loadWav(c.name);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << c.name;
        if (w.rate == 0) continue;
        const double seconds = double(w.samples.size()) / w.rate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
        const int16_t peak = *std::max_element(w.samples.begin(), w.samples.end());
        EXPECT_GT(peak, 3000) << c.name << " is audible";
    }
}

// Played in a loop, the step from the last sample to the first is no bigger
// than steps the tune takes anyway around its ends.
TEST(Sounds, TuneLoopsWithoutAClick) {
    const Wav w = loadWav("tune.wav");
    ASSERT_GT(w.samples.size(), 4410u);
    const size_t n = w.samples.size(), around = 1102;
    int largest = 0;
    for (size_t i = 0; i + 1 < around; ++i) {
        largest = std::max(largest, std::abs(w.samples[i + 1] - w.samples[i]));
        largest = std::max(largest, std::abs(w.samples[n - 1 - i] - w.samples[n - 2 - i]));
    }
    EXPECT_LE(std::abs(w.samples[0] - w.samples[n - 1]), largest);
}

// In every 10 ms of the tune the catch tone stays far below what the catch
// sound has in its first 10 ms.
TEST(Sounds, CatchOpensOnAToneTheTuneLacks) {
    const Wav tune = loadWav("tune.wav"), caught = loadWav("catch.wav");
    ASSERT_GT(tune.rate, 0u);
    ASSERT_EQ(caught.rate, tune.rate);
    const size_t window = tune.rate / 100;
    const double onset = amplitude(caught, 0, window, kCatchTone);
    EXPECT_GT(onset, 3000.0);
    double loudest = 0.0;
    for (size_t at = 0; at + window <= tune.samples.size(); at += window / 2)
        loudest = std::max(loudest, amplitude(tune, at, window, kCatchTone));
    EXPECT_LT(loudest * 20.0, onset) << "the catch tone must stand out from the tune by 26 dB";
}

} // namespace
