// Sound through the loopback device: mixing 64 voices, decoding a piece of
// music, and how many samples pass from a play call to its first sample.
// Each is a ratio to real time or a count, measured in this run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "backends/openal/audio_device_openal.h"
#include "quor/sound.h"
#include "sound/sound_decoder.h"
#include "sound/sound_system.h"
#include "sound_files.h"

namespace {

constexpr uint32_t nRate = quor::AudioDevice_OpenAL::nLoopbackRate;

// One second of 64 looping voices (mono, every pitch and pan different),
// rendered a 60 Hz frame at a time. share_of_1s: the time it took over one
// second.
void BM_Mix64Voices(benchmark::State& state) {
    quor::AudioDevice_OpenAL device(true);
    quor::SoundSystem sound;
    sound.Start(&device);
    const lftest::Pcm pcm = lftest::Noise(nRate, 1);
    quor::Sound s;
    (void)s.LoadFromSamples(pcm.data(), nRate, 1, nRate);
    for (int k = 0; k < 64; ++k) {
        quor::SourceSettings set;
        set.fGain = 0.05f;
        set.fPitch = 0.75f + 0.01f * float(k);
        set.fPan = -1.0f + float(k) / 32.0f;
        set.bLoop = true;
        sound.Play(s.quor_GetData(), set);
    }
    for (auto _ : state)
        for (int f = 0; f < 60; ++f) sound.Advance(1.0f / 60.0f);
    state.counters["share_of_1s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    sound.Shutdown();
}
BENCHMARK(BM_Mix64Voices)->Unit(benchmark::kMillisecond)->UseRealTime();

// Decoding a 30-second stereo Ogg Vorbis piece through the decoder as the
// music worker does. share_of_play: decode time over play time.
void BM_MusicDecode(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "lf_bench_music.ogg").string();
    const uint32_t nFrames = 44100 * 30;
    if (!lftest::WriteSound(path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, lftest::Sine(330.0, 0.4, nFrames, 44100, 2), 2,
                            44100)) {
        state.SkipWithError("cannot write the music file");
        return;
    }
    std::vector<int16_t> chunk(4096 * 2);
    std::string sCause;
    for (auto _ : state) {
        quor::ResultCode code = quor::FAIL;
        auto stream = quor::soundDecoder->Open(path, code, sCause);
        while (stream && stream->Read(chunk.data(), 4096, sCause) > 0) benchmark::DoNotOptimize(chunk.data());
    }
    state.counters["share_of_play"] = benchmark::Counter(double(state.iterations()) * 30.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::remove(path.c_str());
}
BENCHMARK(BM_MusicDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames from a play call to the first frame of the sound in the output,
// the call made between two 60 Hz frames.
void BM_PlayLatency(benchmark::State& state) {
    quor::AudioDevice_OpenAL device(true);
    quor::SoundSystem sound;
    sound.Start(&device);
    std::vector<float> out;
    sound.SetCapture(&out);
    const lftest::Pcm pcm(4800, 16384);
    quor::Sound s;
    (void)s.LoadFromSamples(pcm.data(), 4800, 1, nRate);
    double fLatency = 0.0;
    for (auto _ : state) {
        sound.Advance(1.0f / 60.0f);
        out.clear();
        const uint32_t id = sound.Play(s.quor_GetData(), quor::SourceSettings{});
        sound.Advance(1.0f / 60.0f);
        size_t i = 0;
        while (i < out.size() / 2 && out[2 * i] == 0.0f) ++i;
        fLatency = double(i);
        sound.Stop(id);
    }
    state.counters["latency_samples"] = fLatency;
    sound.Shutdown();
}
BENCHMARK(BM_PlayLatency);

} // namespace

BENCHMARK_MAIN();
