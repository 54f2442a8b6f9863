// Synthesises the game's sounds and its looping tune, and writes them as
// 16-bit mono WAV files. Deterministic: every sample comes from arithmetic of
// our own (sine, exponential, noise), never from the C library's maths or
// rand, so the same program writes the same bytes on any machine.
//
//   sfxgen [repository root]    (default: the current directory)
//
// Writes assets/sounds/{step,bump,catch,release,tune}.wav under the root.
//
// The tune keeps every partial below kTuneCeiling; the catch sound opens with
// a pure tone at kCatchTone above it, so the catch can be found in a recording
// of the game's output by that one frequency.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTuneCeiling = 2400.0;
constexpr double kCatchTone = 3000.0;

// ------------------------------------------------------------- arithmetic --

// sin(2 pi turns), folded into a quarter wave and summed as a series; the
// error is below 1e-7, far under one step of 16-bit output.
double sine(double turns) {
    double t = turns - std::floor(turns);
    if (t > 0.75)
        t -= 1.0;
    else if (t > 0.25)
        t = 0.5 - t;
    const double x = 2.0 * kPi * t, x2 = x * x;
    return x * (1.0 - x2 / 6.0 * (1.0 - x2 / 20.0 * (1.0 - x2 / 42.0 * (1.0 - x2 / 72.0 * (1.0 - x2 / 110.0)))));
}

// e^x: halved until small, a series, then squared back.
double expo(double x) {
    int halvings = 0;
    while (std::fabs(x) > 0.125) {
        x *= 0.5;
        ++halvings;
    }
    double term = 1.0, sum = 1.0;
    for (int k = 1; k < 12; ++k) {
        term *= x / k;
        sum += term;
    }
    while (halvings-- > 0) sum *= sum;
    return sum;
}

// Equal temperament on note numbers: 69 is 440 Hz, 12 a step of an octave.
double noteHz(int note) { return 440.0 * expo(double(note - 69) * 0.69314718055994531 / 12.0); }

// A small seeded generator, so noise never depends on the C library's rand.
class Noise {
public:
    explicit Noise(uint64_t seed) : state(seed | 1) {}
    // Uniform in [-1, 1).
    double next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return double((state * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 52) - 1.0;
    }

private:
    uint64_t state;
};

// One-pole low-pass: keeps noise out of the band the catch tone uses.
class LowPass {
public:
    explicit LowPass(double hz) : a(1.0 - expo(-2.0 * kPi * hz / kRate)) {}
    double operator()(double x) { return y += a * (x - y); }

private:
    double a;
    double y = 0.0;
};

double seconds(size_t i) { return double(i) / kRate; }
size_t samples(double s) { return size_t(s * kRate + 0.5); }

// A straight rise over `attack` seconds, then 1.
double rise(double t, double attack) { return t < attack ? t / attack : 1.0; }

// -------------------------------------------------------------- the mixes --

// Sound being built: samples added at any position. A looping buffer wraps
// what runs past its end round to its start, so the loop joins with no click.
class Track {
public:
    Track(size_t length, bool loop) : buffer(length, 0.0), looping(loop) {}

    void add(size_t at, double v) {
        if (looping)
            buffer[at % buffer.size()] += v;
        else if (at < buffer.size())
            buffer[at] += v;
    }
    size_t size() const { return buffer.size(); }

    // Largest magnitude scaled to `peak`.
    void normalise(double peak) {
        double most = 0.0;
        for (double v : buffer) most = std::max(most, std::fabs(v));
        if (most > 0.0)
            for (double& v : buffer) v *= peak / most;
    }

    std::vector<int16_t> pcm() const {
        std::vector<int16_t> out(buffer.size());
        for (size_t i = 0; i < buffer.size(); ++i) {
            const double v = std::clamp(buffer[i], -1.0, 1.0) * 32767.0;
            out[i] = int16_t(v < 0.0 ? v - 0.5 : v + 0.5);
        }
        return out;
    }

private:
    std::vector<double> buffer;
    bool looping;
};

// A tone whose pitch glides exponentially from `from` to `to` Hz with time
// constant `glide`, under an attack and an exponential decay; partials are
// weights of the harmonics 1, 2, 3...
struct Tone {
    double from = 440.0, to = 440.0, glide = 1.0;
    double attack = 0.005, decay = 0.2, length = 0.5, volume = 1.0;
    double vibratoHz = 0.0, vibratoDepth = 0.0;
    std::vector<double> partials{1.0};
};

void addTone(Track& track, size_t at, const Tone& tone) {
    double phase = 0.0;
    const size_t n = samples(tone.length);
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds(i);
        double hz = tone.to + (tone.from - tone.to) * expo(-t / tone.glide);
        if (tone.vibratoDepth > 0.0) hz *= 1.0 + tone.vibratoDepth * sine(tone.vibratoHz * t);
        double v = 0.0;
        for (size_t k = 0; k < tone.partials.size(); ++k) v += tone.partials[k] * sine(phase * double(k + 1));
        // A fade over the last 5 ms, so a cut tone ends at zero.
        const double tail = std::min(1.0, (tone.length - t) / 0.005);
        track.add(at + i, tone.volume * v * rise(t, tone.attack) * expo(-t / tone.decay) * tail);
        phase += hz / kRate;
        phase -= std::floor(phase);
    }
}

// Low-passed noise under an attack and an exponential decay.
void addNoise(Track& track, size_t at, uint64_t seed, double cutoff, double attack, double decay, double length,
              double volume) {
    Noise noise(seed);
    LowPass first(cutoff), second(cutoff);
    const size_t n = samples(length);
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds(i);
        const double tail = std::min(1.0, (length - t) / 0.005);
        track.add(at + i, volume * second(first(noise.next())) * rise(t, attack) * expo(-t / decay) * tail);
    }
}

// ------------------------------------------------------------ the effects --

// A soft footfall on grass: a short brush of dull noise over a low thump.
Track makeStep() {
    Track track(samples(0.09), false);
    addNoise(track, 0, 0x57E9, 900.0, 0.002, 0.018, 0.09, 1.0);
    Tone thump;
    thump.from = 110.0, thump.to = 60.0, thump.glide = 0.02;
    thump.attack = 0.002, thump.decay = 0.025, thump.length = 0.09, thump.volume = 0.35;
    addTone(track, 0, thump);
    track.normalise(0.45);
    return track;
}

// Walking into a bush: a dull, falling thud with a rustle.
Track makeBump() {
    Track track(samples(0.2), false);
    Tone thud;
    thud.from = 170.0, thud.to = 55.0, thud.glide = 0.05;
    thud.attack = 0.003, thud.decay = 0.06, thud.length = 0.2;
    thud.partials = {1.0, 0.3};
    addTone(track, 0, thud);
    addNoise(track, 0, 0xB0B, 600.0, 0.004, 0.035, 0.15, 0.8);
    track.normalise(0.6);
    return track;
}

// A catch: three bright bell tones rising in a major triad, the first at
// kCatchTone from the very first sample.
Track makeCatch() {
    Track track(samples(0.7), false);
    const double ratios[] = {1.0, 1.25, 1.5};
    for (int k = 0; k < 3; ++k) {
        Tone bell;
        bell.from = bell.to = kCatchTone * ratios[k];
        bell.attack = 0.002, bell.decay = 0.16, bell.length = 0.7 - 0.07 * k, bell.volume = 1.0 - 0.15 * k;
        addTone(track, samples(0.07 * k), bell);
    }
    track.normalise(0.55);
    return track;
}

// Sending the creature away: a warbling whistle falling off into the
// distance, over a breath of noise.
Track makeRelease() {
    Track track(samples(0.5), false);
    Tone whistle;
    whistle.from = 1300.0, whistle.to = 260.0, whistle.glide = 0.15;
    whistle.attack = 0.01, whistle.decay = 0.16, whistle.length = 0.5;
    whistle.vibratoHz = 14.0, whistle.vibratoDepth = 0.03;
    whistle.partials = {1.0, 0.2};
    addTone(track, 0, whistle);
    addNoise(track, 0, 0x0DD, 1000.0, 0.05, 0.12, 0.45, 0.5);
    track.normalise(0.5);
    return track;
}

// --------------------------------------------------------------- the tune --

// Eight bars in G major at 150 beats a minute: a lead over broken chords, a
// walking bass and a soft kick on beats one and three. Time is counted in
// eighth notes; 12.8 seconds, a whole number of samples per eighth.
constexpr int kEighth = kRate * 60 / 150 / 2;
constexpr int kBars = 8;

struct Note {
    int pitch;   // note number; 0 rests
    int eighths; // length
};

const std::vector<Note> kMelody = {
    {71, 2}, {74, 1}, {79, 1}, {78, 2}, {74, 2},          // G
    {76, 1}, {79, 1}, {83, 2}, {81, 1}, {79, 1}, {76, 2}, // Em
    {72, 2}, {76, 1}, {79, 1}, {81, 3}, {79, 1},          // C
    {78, 2}, {76, 1}, {74, 1}, {69, 4},                   // D
    {71, 1}, {72, 1}, {74, 2}, {79, 1}, {78, 1}, {79, 2}, // G
    {76, 2}, {72, 1}, {76, 1}, {79, 2}, {76, 2},          // C
    {69, 1}, {72, 1}, {76, 2}, {74, 1}, {72, 1}, {69, 2}, // Am
    {74, 3}, {76, 1}, {78, 2}, {81, 2},                   // D, back to the top
};

// Per bar: the bass root and three chord tones for the broken chords.
struct Chord {
    int root;
    int tones[3];
};
const Chord kChords[kBars] = {
    {43, {55, 59, 62}}, {40, {55, 59, 64}}, {48, {55, 60, 64}}, {50, {54, 57, 62}},
    {43, {55, 59, 62}}, {48, {55, 60, 64}}, {45, {57, 60, 64}}, {50, {54, 57, 62}},
};

// Harmonic weights for a voice, leaving out every harmonic at or above the
// tune's ceiling.
std::vector<double> bandLimited(double hz, std::vector<double> weights) {
    for (size_t k = 0; k < weights.size(); ++k)
        if (hz * double(k + 1) >= kTuneCeiling) weights[k] = 0.0;
    return weights;
}

Track makeTune() {
    Track track(size_t(kEighth) * 8 * kBars, true);
    auto at = [](int eighth) { return size_t(eighth) * kEighth; };

    // Lead: a reedy voice with a slow vibrato, slightly detached notes.
    int eighth = 0;
    for (const Note& n : kMelody) {
        if (n.pitch) {
            Tone lead;
            lead.from = lead.to = noteHz(n.pitch);
            lead.attack = 0.015, lead.decay = 1.2, lead.volume = 0.30;
            lead.length = double(n.eighths * kEighth - 300) / kRate;
            lead.vibratoHz = 5.0, lead.vibratoDepth = 0.003;
            lead.partials = bandLimited(lead.from, {1.0, 0.35, 0.22, 0.1, 0.06, 0.04});
            addTone(track, at(eighth), lead);
        }
        eighth += n.eighths;
    }

    const int bassSteps[4] = {0, 7, 12, 7};
    const int arpOrder[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar];
        for (int beat = 0; beat < 4; ++beat) {
            Tone bass;
            bass.from = bass.to = noteHz(c.root + bassSteps[beat]);
            bass.attack = 0.004, bass.decay = 0.25, bass.length = double(2 * kEighth - 120) / kRate;
            bass.volume = 0.38;
            bass.partials = bandLimited(bass.from, {1.0, 0.3, 0.1});
            addTone(track, at(bar * 8 + beat * 2), bass);
        }
        for (int step = 0; step < 8; ++step) {
            Tone arp;
            arp.from = arp.to = noteHz(c.tones[arpOrder[step]]);
            arp.attack = 0.003, arp.decay = 0.12, arp.length = double(kEighth) / kRate, arp.volume = 0.14;
            arp.partials = bandLimited(arp.from, {1.0, 0.25, 0.1});
            addTone(track, at(bar * 8 + step), arp);
        }
        for (int beat : {0, 2}) {
            Tone kick;
            kick.from = 130.0, kick.to = 45.0, kick.glide = 0.03;
            kick.attack = 0.002, kick.decay = 0.07, kick.length = 0.25, kick.volume = 0.45;
            addTone(track, at(bar * 8 + beat * 2), kick);
        }
    }
    track.normalise(0.6);
    return track;
}

// ------------------------------------------------------------------ files --

// RIFF WAVE, PCM, one channel, 16 bits, little-endian whatever the host.
bool writeWav(const std::filesystem::path& path, const std::vector<int16_t>& pcm) {
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) { bytes.insert(bytes.end(), t, t + 4); };
    const uint32_t data = uint32_t(pcm.size() * 2);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // channels
    u32(kRate);
    u32(kRate * 2); // bytes a second
    u16(2);         // bytes a frame
    u16(16);        // bits a sample
    tag("data");
    u32(data);
    for (int16_t s : pcm) u16(uint16_t(s));

    FILE* f = std::fopen(path.string().c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) return false;
    if (!ok) std::fprintf(stderr, "sfxgen: could not write %s\n", path.string().c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : ".";
    const std::filesystem::path dir = root / "assets" / "sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    bool ok = writeWav(dir / "step.wav", makeStep().pcm());
    ok = writeWav(dir / "bump.wav", makeBump().pcm()) && ok;
    ok = writeWav(dir / "catch.wav", makeCatch().pcm()) && ok;
    ok = writeWav(dir / "release.wav", makeRelease().pcm()) && ok;
    ok = writeWav(dir / "tune.wav", makeTune().pcm()) && ok;
    return ok ? 0 : 1;
}
