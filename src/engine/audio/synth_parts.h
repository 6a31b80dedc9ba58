#pragma once
// The pieces the made sounds are built from: noise, filters and a sample buffer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/sound_output.h"

namespace nh::audio::synth {

constexpr float kTau = 6.2831853f;

struct Noise {
  unsigned state = 22222;
  float next() {  // white noise in [-1, 1]
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1 << 23) - 1.0f;
  }
};

// One-pole low-pass filter.
struct LowPass {
  float a, y = 0;
  LowPass(float cutoff, int rate) : a(1 - std::exp(-kTau * cutoff / rate)) {}
  float operator()(float x) { return y += a * (x - y); }
};

struct Builder {
  int rate;
  std::vector<float> s;
  Builder(int rate, float seconds) : rate(rate), s(size_t(seconds * rate), 0.0f) {}
  float t(size_t i) const { return float(i) / rate; }
  Clip done(float gain) {
    float peak = 1e-6f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    Clip c;
    c.sampleRate = rate;
    c.samples.reserve(s.size());
    for (float v : s) c.samples.push_back(std::int16_t(std::clamp(v / peak * gain, -1.0f, 1.0f) * 32767));
    return c;
  }
};

// The sounds of the house at night (synth_house.cpp).
Clip knock(int rate);
Clip whisper(int rate);
Clip rain(int rate);

}  // namespace nh::audio::synth
