#pragma once

// Test signals and the files that carry them, written with libsndfile
// directly (not through the decoder under test), and measures of rendered
// stereo output.

#include <gtest/gtest.h>
#if __has_include(<sndfile.h>) // not in the Windows cross build
#include <sndfile.h>
#define LF_TEST_HAVE_LIBSNDFILE 1
#endif
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lftest {

// Interleaved 16-bit samples.
using Pcm = std::vector<int16_t>;

// A sine of fHz at fLevel (1 = full scale) for nFrames frames at nRate,
// the same in each of nChannels channels.
inline Pcm Sine(double fHz, double fLevel, uint32_t nFrames, uint32_t nRate, uint32_t nChannels = 1) {
    Pcm v;
    v.reserve(size_t(nFrames) * nChannels);
    for (uint32_t i = 0; i < nFrames; ++i) {
        const auto s = int16_t(std::lround(32767.0 * fLevel * std::sin(2.0 * M_PI * fHz * i / nRate)));
        for (uint32_t c = 0; c < nChannels; ++c) v.push_back(s);
    }
    return v;
}

// Noise from a fixed seed: no stretch of it repeats, so a lost or doubled
// block shows.
inline Pcm Noise(uint32_t nFrames, uint32_t nChannels, uint32_t nSeed = 1) {
    Pcm v(size_t(nFrames) * nChannels);
    uint32_t x = nSeed;
    for (int16_t& s : v) {
        x = x * 1664525u + 1013904223u;
        s = int16_t(int32_t(x >> 16) - 32768) / 2;
    }
    return v;
}

#ifdef LF_TEST_HAVE_LIBSNDFILE
// Writes samples as a file of the given libsndfile format; false on failure.
inline bool WriteSound(const std::string& path, int nFormat, const Pcm& v, uint32_t nChannels, uint32_t nRate) {
    SF_INFO info{};
    info.channels = int(nChannels);
    info.samplerate = int(nRate);
    info.format = nFormat;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (sf == nullptr) return false;
    const sf_count_t nFrames = sf_count_t(v.size() / nChannels);
    bool ok;
    const int nSub = nFormat & SF_FORMAT_SUBMASK;
    if (nSub == SF_FORMAT_FLOAT || nSub == SF_FORMAT_DOUBLE) {
        // Float files hold full scale as 1; scaled by 32767 so that the
        // decoders' rule gives the very samples back.
        std::vector<float> f(v.size());
        for (size_t i = 0; i < v.size(); ++i) f[i] = float(v[i]) / 32767.0f;
        ok = sf_writef_float(sf, f.data(), nFrames) == nFrames;
    } else {
        ok = sf_writef_short(sf, v.data(), nFrames) == nFrames;
    }
    sf_close(sf);
    return ok;
}
#endif

// A fresh directory per test, removed afterwards.
class SoundFiles : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path() /
              ("lf_snd_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

// Root mean square of one channel (0 left, 1 right) of interleaved stereo
// floats, frames [nFrom, nTo).
inline double Rms(const std::vector<float>& v, int nChannel, size_t nFrom, size_t nTo) {
    double sum = 0.0;
    for (size_t i = nFrom; i < nTo; ++i) sum += double(v[2 * i + nChannel]) * v[2 * i + nChannel];
    return nTo > nFrom ? std::sqrt(sum / double(nTo - nFrom)) : 0.0;
}

// The frequency of the strongest sine in one channel, from the rate of
// upward zero crossings over frames [nFrom, nTo).
inline double Frequency(const std::vector<float>& v, int nChannel, size_t nFrom, size_t nTo, uint32_t nRate) {
    size_t nFirst = 0, nLast = 0, nCrossings = 0;
    for (size_t i = nFrom + 1; i < nTo; ++i)
        if (v[2 * (i - 1) + nChannel] < 0.0f && v[2 * i + nChannel] >= 0.0f) {
            if (nCrossings == 0) nFirst = i;
            nLast = i;
            ++nCrossings;
        }
    return nCrossings < 2 ? 0.0 : double(nCrossings - 1) * nRate / double(nLast - nFirst);
}

} // namespace lftest
