// The sounds the game makes itself, so it needs no recordings: noise, filters and simple
// oscillators shaped by envelopes. Deterministic: the same samples on every run.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/clips.h"
#include "engine/audio/synth_parts.h"

namespace nh::audio {
namespace {

using namespace synth;

// A muffled step on wooden boards: a low thud and a little grit, at `at` seconds.
void step(Builder& b, float at, unsigned seed) {
  // The generator is local and seeded by the caller, so seeds 11 and 12 give two steps with
  // different grit that still come out the same each time.
  Noise n{seed};
  LowPass thud(180, b.rate), grit(1800, b.rate);
  size_t start = size_t(at * b.rate);
  // A step lasts 0.25 s at most; the second test cuts it off where the buffer ends.
  for (size_t i = 0; i < size_t(0.25f * b.rate) && start + i < b.s.size(); ++i) {
    float t = b.t(i);
    float body = thud(n.next()) * std::exp(-t * 28) * 6;
    float scrape = grit(n.next()) * std::exp(-t * 60) * 0.5f;
    float knock = std::sin(kTau * 70 * t) * std::exp(-t * 35);
    // Added rather than assigned, so steps can be mixed into one buffer. Their sum may pass 1
    // here, because done() scales by the peak.
    b.s[start + i] += body + scrape + knock;
  }
}

Clip footsteps(int rate) {
  Builder b(rate, 1.0f);
  step(b, 0.02f, 11);
  step(b, 0.52f, 12);
  // done() divides by the loudest sample, so the factors inside a sound set only the balance of
  // its parts. The gain alone sets the final peak: 0.7 gives about 22937 of 32767.
  return b.done(0.7f);
}

Clip creak(int rate, float seconds, float pitch) {
  Builder b(rate, seconds);
  Noise n{33};
  LowPass body(900, rate);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    // The two wobbles add up to at most 0.45 either way: a pitch of 180 moves between 99 and 261
    // Hz.
    float f = pitch * (1 + 0.35f * std::sin(kTau * 0.7f * t) + 0.1f * std::sin(kTau * 5.3f * t));
    // The phase counts cycles and is summed sample by sample, because the frequency changes:
    // computing f * t instead would make the wave jump with each change of f.
    phase += f / rate;
    // Stick-slip: bursts of a rough sawtooth.
    float saw = 2 * (phase - std::floor(phase)) - 1;
    // Nine bursts a second between 0 and 1. The inner sine shifts them by up to 3 radians, which
    // makes their spacing uneven.
    float grip = 0.5f + 0.5f * std::sin(kTau * 9 * t + std::sin(kTau * 2.1f * t) * 3);
    // Rises over the first 0.125 s and falls over the last 0.25 s, so the clip starts and ends
    // near zero without a click.
    float env = std::min(1.0f, t * 8) * std::min(1.0f, (seconds - t) * 4);
    b.s[i] = body(saw * grip + n.next() * 0.15f) * env;
  }
  return b.done(0.6f);
}

Clip door(int rate) {
  Clip c = creak(rate, 1.6f, 240);
  Builder b(rate, 2.0f);
  // Brings the 16-bit samples back to floats, peaking near 0.6 from creak's own gain; the thud's
  // level is balanced against that. The creak's 1.6 s must fit in this 2.0 s buffer, as the loop
  // checks only the creak's length.
  for (size_t i = 0; i < c.samples.size(); ++i) b.s[i] = c.samples[i] / 32767.0f;
  Noise n{44};
  LowPass thud(120, rate);
  // The thud starts 0.05 s before the creak ends, so the two overlap.
  size_t start = size_t(1.55f * rate);
  for (size_t i = 0; start + i < b.s.size(); ++i) {
    float t = b.t(i);
    b.s[start + i] += (thud(n.next()) * 10 + std::sin(kTau * 55 * t)) * std::exp(-t * 12);
  }
  return b.done(0.8f);
}

Clip click(int rate) {
  Builder b(rate, 0.06f);
  Noise n{55};
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    // The decay is down to about 0.00002 at 0.06 s, so cutting the clip there can't be heard.
    b.s[i] = (n.next() * 0.6f + std::sin(kTau * 2400 * t)) * std::exp(-t * 180);
  }
  return b.done(0.5f);
}

Clip scream(int rate) {
  Builder b(rate, 1.8f);
  Noise n{66};
  LowPass breath(3000, rate);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    // Climbs from 620 to 1100 Hz in a third of a second, holds until 1.2 s, then sinks 120 Hz a
    // second to 1028 at the end, with a vibrato of 25 Hz around it.
    float f = 620 + 480 * std::min(1.0f, t * 3) - 120 * std::max(0.0f, t - 1.2f) +
              25 * std::sin(kTau * 6.5f * t);
    phase += f / rate;
    float voice = 0;
    // Six harmonics, each weakened by its number. The third is raised to 1.6 / 3 = 0.53, just
    // above the second's 0.5, which gives the voice its edge.
    for (int h = 1; h <= 6; ++h) voice += std::sin(kTau * phase * h) / h * (h == 3 ? 1.6f : 1.0f);
    float env = std::min(1.0f, t * 12) * std::exp(-std::max(0.0f, t - 1.0f) * 3.5f);
    b.s[i] = (voice * 0.8f + breath(n.next()) * 0.6f) * env;
  }
  return b.done(0.9f);
}

Clip thunder(int rate) {
  Builder b(rate, 5.0f);
  Noise n{77};
  LowPass rumble(90, rate), crack(2500, rate), slow(0.8f, rate);
  Noise wobble{78};
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    // So low a cutoff leaves very little of the noise, hence the factor of 40: without it the
    // swell would hardly move.
    float swell = 0.6f + 0.4f * slow(wobble.next() * 40);
    float low = rumble(n.next()) * 8 * std::exp(-t * 0.8f) * swell;
    // The crack fades far faster than the rumble: at 0.5 s it is down to 0.01 of its start, the
    // rumble's decay still at 0.67.
    float high = crack(n.next()) * std::exp(-t * 9) * 1.2f;
    b.s[i] = (low + high) * std::min(1.0f, t * 30);
  }
  return b.done(0.95f);
}

Clip laugh(int rate) {
  Builder b(rate, 2.2f);
  Noise n{88};
  LowPass breath(1500, rate);
  float phase = 0;
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    // 5.5 syllables a second: at 0.5 s, t * 5.5 is 2.75, which is syllable 2, three quarters
    // through, at 210 - 18 + 7.5 = 199.5 Hz.
    int syllable = int(t * 5.5f);
    float inSyllable = t * 5.5f - syllable;
    float f = 210 - syllable * 9 + 30 * (1 - inSyllable);
    phase += f / rate;
    // Keeps the positive half of the sine and cubes it, leaving one narrow pulse per cycle.
    float pulse = std::pow(std::max(0.0f, std::sin(kTau * phase)), 3.0f);
    // The hump is over at 1 / 1.4 = 0.71 of the syllable; the rest is the gap before the next.
    float env = std::sin(3.14159f * std::min(1.0f, inSyllable * 1.4f)) * std::exp(-t * 0.6f);
    // Syllables from number 10, at about 1.82 s, are silent and leave a quiet tail.
    if (syllable >= 10) env = 0;
    b.s[i] = (pulse + breath(n.next()) * 0.8f) * std::max(0.0f, env);
  }
  return b.done(0.8f);
}

Clip wind(int rate) {
  const float seconds = 8.0f;
  Builder b(rate, seconds);
  Noise n{99};
  LowPass low(300, rate), high(900, rate);
  for (size_t i = 0; i < b.s.size(); ++i) {
    float t = b.t(i);
    // The product of the sines stays within 1, so the gust stays between 0.2 and 1.
    float gust = 0.6f + 0.4f * std::sin(kTau * t / seconds) * std::sin(kTau * 3 * t / seconds);
    b.s[i] = (low(n.next()) * 2 + high(n.next()) * 0.4f) * gust;
  }
  // Cross-fade the ends so the loop has no seam.
  size_t fade = size_t(0.5f * rate);
  // At i = 0 the sample is taken wholly from the start of the tail, which directly follows the
  // last sample kept below; by the end of the fade it is the original again.
  for (size_t i = 0; i < fade; ++i) {
    float w = float(i) / fade;
    b.s[i] = b.s[i] * w + b.s[b.s.size() - fade + i] * (1 - w);
  }
  // Only after the blend, which reads this tail. The loop is left with 7.5 s.
  b.s.resize(b.s.size() - fade);
  return b.done(0.5f);
}

Clip heartbeat(int rate) {
  Builder b(rate, 0.9f);
  for (float at : {0.0f, 0.22f}) {
    size_t start = size_t(at * rate);
    for (size_t i = 0; start + i < b.s.size() && i < size_t(0.2f * rate); ++i) {
      float t = b.t(i);
      // The phase is (55 - 20t) * t, so the pitch heard is its slope, 55 - 40t: from 55 Hz down to
      // 47 at 0.2 s.
      b.s[start + i] += std::sin(kTau * (55 - 20 * t) * t) * std::exp(-t * 25);
    }
  }
  return b.done(0.8f);
}

}  // namespace

const std::vector<std::string>& synthesisedClipNames() {
  // Each name here has its branch in synthesise(); a new one needs both, or it yields an empty
  // clip.
  static const std::vector<std::string> names{
      "footsteps", "door",  "click", "scream",  "thunder", "laugh",
      "wind",      "creak", "heartbeat", "knock", "whisper", "rain"};
  return names;
}

std::string madeClipCaption(const std::string& name) {
  static const std::map<std::string, std::string, std::less<>> captions{
      {"door", "[a door creaks]"},        {"scream", "[a scream]"},
      {"thunder", "[thunder]"},           {"laugh", "[a laugh]"},
      {"wind", "[wind]"},                 {"creak", "[a floorboard creaks]"},
      {"heartbeat", "[a heartbeat]"},     {"knock", "[distant knocking]"},
      {"whisper", "[whispering]"},        {"rain", "[rain against the windows]"}};
  // Names without a caption, such as "footsteps" and "click", give an empty string.
  auto it = captions.find(name);
  return it != captions.end() ? it->second : std::string();
}

Clip synthesise(const std::string& name, int rate) {
  if (name == "footsteps") return footsteps(rate);
  if (name == "door") return door(rate);
  if (name == "click") return click(rate);
  if (name == "scream") return scream(rate);
  if (name == "thunder") return thunder(rate);
  if (name == "laugh") return laugh(rate);
  if (name == "wind") return wind(rate);
  if (name == "creak") return creak(rate, 1.2f, 180);
  if (name == "heartbeat") return heartbeat(rate);
  if (name == "knock") return knock(rate);
  if (name == "whisper") return whisper(rate);
  if (name == "rain") return rain(rate);
  // An unknown name is no error: the caller gets a default Clip.
  return {};
}

}  // namespace nh::audio
