#include "game/frame/GameSounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace VarnokSDKSlim {

namespace {

constexpr double k_Rate = k_SoundSampleRate;
constexpr double k_TwoPi = 2 * std::numbers::pi;

size_t samplesFor(double i_Seconds) { return static_cast<size_t>(std::lround(i_Seconds * k_Rate)); }

double midiToHz(int i_Note) { return 440.0 * std::pow(2.0, (i_Note - 69) / 12.0); }

double smoothStep(double i_X) {
    const double x = std::clamp(i_X, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// Scales the samples so the loudest one is i_Peak.
void normalise(std::vector<float>& io_Samples, float i_Peak) {
    float peak = 0;
    for (float s : io_Samples) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) return;
    const float gain = i_Peak / peak;
    for (float& s : io_Samples) s *= gain;
}

enum class eWave { Sine, SoftSine, Triangle };

struct Note {
    size_t start = 0;         // samples
    double length = 1;        // seconds, release included
    double frequency = 440;
    double amplitude = 0.1;
    double attack = 0.01;     // seconds
    double decay = 0;         // time constant in seconds; 0 holds the level
    double release = 0.05;    // seconds of fade ending the note
    eWave wave = eWave::Sine;
};

// Adds the note to io_Mix, wrapping past the end to the start so a loop of the buffer is
// continuous wherever its notes are. The oscillator is a rotating phasor: a sine per sample would
// be needlessly slow over a whole loop.
void addNoteWrapped(std::vector<float>& io_Mix, const Note& i_Note) {
    const size_t count = samplesFor(i_Note.length);
    const size_t size = io_Mix.size();
    if (size == 0) return;
    const double step = k_TwoPi * i_Note.frequency / k_Rate;
    const double rotC = std::cos(step), rotS = std::sin(step);
    const double decayPerSample = i_Note.decay > 0 ? std::exp(-1.0 / (i_Note.decay * k_Rate)) : 1.0;
    double c = 1, s = 0, decay = 1;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / k_Rate;
        const double env = smoothStep(t / i_Note.attack) * decay * smoothStep((i_Note.length - t) / i_Note.release);
        double value = s;
        if (i_Note.wave == eWave::SoftSine) {
            value = s + 0.12 * (2 * s * c);  // a little second harmonic
        } else if (i_Note.wave == eWave::Triangle) {
            const double s3 = s * s * s;
            const double sin3 = 3 * s - 4 * s3;
            const double sin5 = 5 * s - 20 * s3 + 16 * s3 * s * s;
            value = 8 / (std::numbers::pi * std::numbers::pi) * (s - sin3 / 9 + sin5 / 25);
        }
        io_Mix[(i_Note.start + i) % size] += static_cast<float>(i_Note.amplitude * env * value);
        const double nc = c * rotC - s * rotS;
        s = s * rotC + c * rotS;
        c = nc;
        decay *= decayPerSample;
        if ((i & 1023) == 1023) {
            const double norm = 1 / std::sqrt(c * c + s * s);
            c *= norm;
            s *= norm;
        }
    }
}

constexpr double k_ClickSeconds = 0.04;
constexpr double k_MergeSeconds = 0.12;
constexpr double k_MusicBeatSeconds = 0.8;

std::vector<float> synthesiseClick() {
    const double length = k_ClickSeconds;
    std::vector<float> samples(samplesFor(length));
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / k_Rate;
        // The pitch sags slightly as it fades, which reads as wood rather than a beep.
        const double frequency = 900 - 120 * (t / length);
        const double env = smoothStep(t / 0.0015) * std::exp(-t / 0.009) * smoothStep((length - t) / 0.006);
        samples[i] = static_cast<float>(env * (std::sin(phase) + 0.18 * std::sin(2.5 * phase)));
        phase += k_TwoPi * frequency / k_Rate;
    }
    normalise(samples, 0.5f);
    return samples;
}

std::vector<float> synthesiseMerge(int step) {
    static constexpr std::array<int, 5> k_Pentatonic{0, 2, 4, 7, 9};
    const int degree = step - 1;
    const int note = 67 + 12 * (degree / 5) + k_Pentatonic[static_cast<size_t>(degree % 5)];  // from G4
    const double target = midiToHz(note);
    const double length = k_MergeSeconds;
    std::vector<float> samples(samplesFor(length));
    double phase = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / k_Rate;
        const double frequency = target * (0.94 + 0.06 * smoothStep(t / 0.025));
        const double env = smoothStep(t / 0.003) * std::exp(-t / 0.035) * smoothStep((length - t) / 0.012);
        const double value = std::sin(phase) + 0.35 * std::exp(-t / 0.02) * std::sin(2 * phase) +
                             0.12 * std::exp(-t / 0.01) * std::sin(3 * phase);
        samples[i] = static_cast<float>(env * value);
        phase += k_TwoPi * frequency / k_Rate;
    }
    normalise(samples, 0.55f);
    return samples;
}

std::vector<float> synthesiseMusic() {
    // 75 beats a minute, four bars of four beats, one chord a bar, eighth-note arpeggio. Every
    // note is on the C major pentatonic scale (C D E G A).
    const double beat = k_MusicBeatSeconds;
    const size_t beatSamples = samplesFor(beat);
    const size_t barSamples = beatSamples * 4;
    std::vector<float> mix(barSamples * 4, 0.f);

    static constexpr std::array<std::array<int, 3>, 4> k_Chords{{
        {48, 55, 64},  // C3 G3 E4
        {45, 52, 60},  // A2 E3 C4
        {50, 57, 64},  // D3 A3 E4
        {43, 50, 57},  // G2 D3 A3
    }};
    static constexpr std::array<std::array<int, 8>, 4> k_Arpeggio{{
        {72, 76, 79, 81, 79, 76, 74, 76},
        {69, 72, 76, 79, 76, 72, 74, 72},
        {74, 76, 81, 79, 76, 74, 72, 74},
        {67, 74, 79, 81, 79, 76, 74, 72},
    }};

    for (size_t bar = 0; bar < k_Chords.size(); ++bar) {
        for (size_t n = 0; n < k_Chords[bar].size(); ++n) {
            Note pad;
            pad.start = bar * barSamples;
            pad.length = 4 * beat + 1.2;  // rings over the next chord's swell
            pad.frequency = midiToHz(k_Chords[bar][n]);
            pad.amplitude = n == 0 ? 0.075 : 0.055;
            pad.attack = 1.0;
            pad.release = 1.4;
            pad.wave = eWave::SoftSine;
            addNoteWrapped(mix, pad);
        }
        for (size_t n = 0; n < k_Arpeggio[bar].size(); ++n) {
            Note pluck;
            pluck.start = bar * barSamples + n * (beatSamples / 2);
            pluck.length = 1.4;
            pluck.frequency = midiToHz(k_Arpeggio[bar][n]);
            pluck.amplitude = n == 0 ? 0.085 : (n % 2 == 0 ? 0.07 : 0.055);
            pluck.attack = 0.008;
            pluck.decay = 0.35;
            pluck.release = 0.3;
            pluck.wave = eWave::Triangle;
            addNoteWrapped(mix, pluck);
        }
    }
    // Begins at the quietest sample, so starting the loop does not tick; a rotation keeps the
    // join seamless.
    const auto quietest = std::min_element(mix.begin(), mix.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    std::rotate(mix.begin(), quietest, mix.end());
    normalise(mix, 0.45f);
    return mix;
}

}  // namespace

// The clips are made when first heard: a game without a sound device never synthesises them.
std::shared_ptr<const engine::AudioClip> MakeClickClip() {
    return std::make_shared<engine::AudioClip>("click", samplesFor(k_ClickSeconds), synthesiseClick, k_SoundSampleRate);
}

std::shared_ptr<const engine::AudioClip> MakeMergeClip(int i_Step) {
    const int step = std::clamp(i_Step, 1, k_MergeClipMaxStep);
    return std::make_shared<engine::AudioClip>("merge-" + std::to_string(step), samplesFor(k_MergeSeconds),
                                               [step] { return synthesiseMerge(step); }, k_SoundSampleRate);
}

std::shared_ptr<const engine::AudioClip> MakeMusicLoop() {
    return std::make_shared<engine::AudioClip>("music", samplesFor(k_MusicBeatSeconds) * 16, synthesiseMusic, k_SoundSampleRate);
}

}  // namespace VarnokSDKSlim
