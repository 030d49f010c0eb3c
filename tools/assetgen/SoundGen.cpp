// The three sound effects, synthesised: 16-bit PCM, 44.1 kHz, mono WAV.
#include "tools/assetgen/Writers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace gridlark::assetgen {
namespace {

constexpr int kRate = 44100;
using Samples = std::vector<double>;  // -1..1

// Deterministic noise, so every build writes the same bytes.
struct Noise {
    uint32_t state = 0x12345678u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0); }

// Adds a tone with a few harmonics and an attack/decay envelope at 'start'.
void addNote(Samples& s, double start, double length, double frequency, double gain) {
    size_t first = static_cast<size_t>(start * kRate), count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < s.size(); ++i) {
        double t = double(i) / kRate;
        double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / length);
        double wave = std::sin(2 * M_PI * frequency * t) + 0.4 * std::sin(4 * M_PI * frequency * t) +
                      0.15 * std::sin(6 * M_PI * frequency * t);
        s[first + i] += gain * envelope * wave / 1.55;
    }
}

// A short wooden click: a 1.6 kHz ping with a puff of noise, about 45 ms.
Samples buttonClick() {
    Samples s = silence(0.045);
    Noise noise;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] = 0.6 * std::sin(2 * M_PI * 1600 * t) * std::exp(-t / 0.008) + 0.35 * noise.next() * std::exp(-t / 0.003);
    }
    return s;
}

// A rising C major arpeggio and a held chord, about 1.7 s.
Samples winnerFanfare() {
    Samples s = silence(1.7);
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) addNote(s, i * 0.12, 0.3, notes[i], 0.45);
    for (double f : {523.25, 659.25, 783.99, 1046.5}) addNote(s, 0.5, 1.2, f, 0.22);
    return s;
}

// The wheel's ratchet: a tick for every segment passing the pointer, slowing a
// little towards the end of the 2 s turn.
Samples spinTicker() {
    Samples s = silence(2.2);
    Noise noise;
    double t = 0, gap = 0.035;
    while (t < 2.1) {
        size_t first = static_cast<size_t>(t * kRate);
        for (size_t i = 0; i < 400 && first + i < s.size(); ++i) {
            double u = double(i) / kRate;
            s[first + i] += (0.5 * std::sin(2 * M_PI * 2400 * u) + 0.3 * noise.next()) * std::exp(-u / 0.0025);
        }
        t += gap;
        gap *= 1.025;
    }
    return s;
}

void put16(std::ofstream& out, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

bool writeWav(const std::string& path, const Samples& s) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);          // PCM
    put16(out, 1);          // mono
    put32(out, kRate);
    put32(out, kRate * 2);  // bytes per second
    put16(out, 2);          // bytes per frame
    put16(out, 16);         // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (double v : s) {
        double clipped = std::clamp(v, -1.0, 1.0);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32000))));
    }
    out.close();
    if (!out) std::fprintf(stderr, "gridlark-assetgen: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

bool writeSounds(const std::string& folder) {
    bool ok = writeWav(folder + "/button-sound.wav", buttonClick());
    ok = writeWav(folder + "/winner.wav", winnerFanfare()) && ok;
    ok = writeWav(folder + "/spin-wheel.wav", spinTicker()) && ok;
    return ok;
}

}  // namespace gridlark::assetgen
