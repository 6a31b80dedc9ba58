#pragma once
// Differential runs: one seeded random run of a small world, played twice through the
// runtime (scene loads included), once with merged copies and once with one literal timed
// sequence per copy, and the two traces compared line by line (each line names its frame).
//
// NH_MERGE_RUNS=N plays N seeded runs per world instead of the default; NH_MERGE_SEED=S
// plays the one run of seed S (to replay a failure, which names its seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/scheduler.h"
#include "support/trace_lines.h"

namespace nh::test {

// The seeds to play: `defaultRuns` of them unless the environment says otherwise.
inline std::vector<unsigned> differentialSeeds(unsigned defaultRuns) {
  if (const char* one = std::getenv("NH_MERGE_SEED"); one && *one)
    return {static_cast<unsigned>(std::strtoul(one, nullptr, 10))};
  unsigned runs = defaultRuns;
  if (const char* n = std::getenv("NH_MERGE_RUNS"); n && *n)
    runs = static_cast<unsigned>(std::strtoul(n, nullptr, 10));
  std::vector<unsigned> seeds(runs);
  for (unsigned i = 0; i < runs; ++i) seeds[i] = i + 1;
  return seeds;
}

struct PlayedRun {
  std::vector<std::string> trace;
  std::size_t mostLive = 0;  // the most timed sequences running at once
};

// Plays `frames` frames through a runtime whose every scene `build(scene)` makes (quietly,
// as the loader does). Frame i lasts `dt(i)` real seconds; `act(scene, i)` applies its events
// at its start, as a `sim` script does. A scene load asked for in `act` replaces the scene at
// the end of that frame.
inline PlayedRun playRun(int frames, const std::function<void(Scene&)>& build,
                         const std::function<float(int)>& dt,
                         const std::function<void(Scene&, int)>& act) {
  Runtime runtime([&](const std::string& name, Services& services) {
    auto scene = std::make_unique<Scene>(name, services);
    scene->setQuiet(true);
    build(*scene);
    scene->setQuiet(false);
    return scene;
  });
  TraceLines trace(runtime.services().clock);
  runtime.services().trace = &trace;
  runtime.load("World");
  PlayedRun out;
  int i = 0;
  runtime.setFrameHook([&](Scene& s) { act(s, i); });
  for (; i < frames; ++i) {
    runtime.frame(dt(i));
    out.mostLive = std::max(out.mostLive, runtime.scene().scheduler().live());
  }
  runtime.services().trace = nullptr;
  out.trace = std::move(trace.lines);
  return out;
}

// What a comparison over many seeds saw: the literal form's trace lines, and the most timed
// sequences alive at once in each form.
struct Compared {
  std::size_t lines = 0, literalMost = 0, mergedMost = 0;
};

std::string firstDifference(const std::vector<std::string>& merged,
                            const std::vector<std::string>& literal);

// Plays each seed's run (`defaultRuns` seeds unless the environment says otherwise) merged and
// literal, `play(seed, merged)`, and fails at the first seed whose traces part, naming it.
inline Compared compareMergedWithLiteral(unsigned defaultRuns,
                                         const std::function<PlayedRun(unsigned, bool)>& play) {
  Compared c;
  for (unsigned seed : differentialSeeds(defaultRuns)) {
    const PlayedRun literal = play(seed, false);
    const PlayedRun merged = play(seed, true);
    const std::string diff = firstDifference(merged.trace, literal.trace);
    if (!diff.empty()) {
      ADD_FAILURE() << diff << "seed " << seed << " (NH_MERGE_SEED=" << seed << " replays it)";
      return c;
    }
    c.mergedMost = std::max(c.mergedMost, merged.mostLive);
    c.literalMost = std::max(c.literalMost, literal.mostLive);
    c.lines += literal.trace.size();
  }
  return c;
}

// The first line where two traces part, with a few lines before it, or "" when they agree.
inline std::string firstDifference(const std::vector<std::string>& merged,
                                   const std::vector<std::string>& literal) {
  const std::size_t n = std::min(merged.size(), literal.size());
  std::size_t at = 0;
  while (at < n && merged[at] == literal[at]) ++at;
  if (at == n && merged.size() == literal.size()) return "";
  std::string out = "traces part at line " + std::to_string(at) + " (merged " +
                    std::to_string(merged.size()) + " lines, literal " +
                    std::to_string(literal.size()) + ")\n";
  for (std::size_t k = at >= 3 ? at - 3 : 0; k < at; ++k) out += "  both:    " + merged[k] + "\n";
  out += "  merged:  " + (at < merged.size() ? merged[at] : std::string("(end)")) + "\n";
  out += "  literal: " + (at < literal.size() ? literal[at] : std::string("(end)")) + "\n";
  return out;
}

}  // namespace nh::test
