// The sounds of the house at night: knocking somewhere far off, whispers close by, and the
// rain on the windows. Made like the others, from noise and filters, the same on every run.
#include "engine/audio/synth_parts.h"

namespace nh::audio::synth {
namespace {

// A band of noise around `centre`: the difference of two low-passes.
struct Band {
  LowPass low, high;
  Band(float centre, float width, int rate) : low(centre + width / 2, rate), high(centre - width / 2, rate) {}
  float operator()(float x) { return low(x) - high(x); }
};

// A short echo, so a sound seems to come from another room: a few fading repeats.
void echo(Builder& b, float delay, float keep) {
  const size_t d = size_t(delay * b.rate);
  for (size_t i = d; i < b.s.size(); ++i) b.s[i] += b.s[i - d] * keep;
}

// Closes a loop without a seam: the last `fade` seconds are blended into the first.
void closeLoop(Builder& b, float fade) {
  const size_t n = size_t(fade * b.rate);
  for (size_t i = 0; i < n; ++i) {
    float w = float(i) / n;
    b.s[i] = b.s[i] * w + b.s[b.s.size() - n + i] * (1 - w);
  }
  b.s.resize(b.s.size() - n);
}

}  // namespace

// Three knuckle raps on a door far down the house, then one more after a pause: dull, low,
// with the room's echo behind them.
Clip knock(int rate) {
  Builder b(rate, 2.4f);
  Noise n{111};
  const float at[] = {0.05f, 0.33f, 0.61f, 1.35f};
  for (int k = 0; k < 4; ++k) {
    LowPass wood(260, rate);
    const size_t start = size_t(at[k] * rate);
    const float strength = k == 3 ? 0.7f : 1.0f;
    for (size_t i = 0; i < size_t(0.18f * rate) && start + i < b.s.size(); ++i) {
      float t = b.t(i);
      float tone = std::sin(kTau * 150 * t) * 0.8f + std::sin(kTau * 230 * t) * 0.4f;
      b.s[start + i] += (wood(n.next()) * 5 + tone) * std::exp(-t * 45) * strength;
    }
  }
  echo(b, 0.09f, 0.35f);
  LowPass far(700, rate);  // heard through walls: the highs are gone
  for (float& v : b.s) v = far(v);
  return b.done(0.55f);
}

// Breath shaped into syllables: hissing noise through two moving formant bands, no voice.
Clip whisper(int rate) {
  Builder b(rate, 2.6f);
  Noise n{222};
  Band f1(1800, 900, rate), f2(3600, 1400, rate);
  LowPass sway(2.5f, rate);
  Noise drift{223};
  // Syllables of uneven length, with a gap in the middle as if for breath.
  const float starts[] = {0.10f, 0.32f, 0.50f, 0.78f, 1.45f, 1.62f, 1.90f, 2.10f};
  const float lengths[] = {0.18f, 0.14f, 0.24f, 0.30f, 0.12f, 0.22f, 0.16f, 0.34f};
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    float env = 0;
    for (int k = 0; k < 8; ++k) {
      float u = (t - starts[k]) / lengths[k];
      if (u > 0 && u < 1) env = std::max(env, std::sin(3.14159f * u) * (k % 3 == 2 ? 0.7f : 1.0f));
    }
    float x = n.next();
    float tilt = 0.5f + 0.5f * sway(drift.next() * 30);  // which formant leads moves slowly
    b.s[i] = (f1(x) * (0.6f + 0.4f * tilt) + f2(x) * (1.0f - 0.5f * tilt)) * env;
  }
  return b.done(0.45f);
}

// Rain against the glass: a steady hiss with a slow swell, and drops ticking on the panes.
Clip rain(int rate) {
  const float seconds = 6.5f;
  Builder b(rate, seconds);
  Noise n{333}, drops{334};
  LowPass body(4000, rate), rumble(300, rate), swell(0.3f, rate);
  Noise wobble{335};
  for (size_t i = 0; i < b.s.size(); ++i) {
    float x = n.next();
    float hiss = body(x) - rumble(x) * 0.7f;  // bright, with little of the low end
    float level = 0.75f + 0.25f * swell(wobble.next() * 20);
    b.s[i] = hiss * level;
  }
  for (int d = 0; d < int(seconds * 45); ++d) {
    const size_t at = size_t((drops.next() * 0.5f + 0.5f) * (b.s.size() - 1));
    const float pitch = 2500 + 1500 * drops.next();
    const float loud = 0.4f + 0.3f * drops.next();
    for (size_t i = 0; i < size_t(0.012f * rate) && at + i < b.s.size(); ++i) {
      float t = b.t(i);
      b.s[at + i] += std::sin(kTau * pitch * t) * std::exp(-t * 500) * loud;
    }
  }
  closeLoop(b, 0.5f);
  return b.done(0.5f);
}

}  // namespace nh::audio::synth
