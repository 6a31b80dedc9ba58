// Merged steps in the shapes later behaviours use them: a step that re-arms itself (a timer
// that lives on), a step that starts the next one (a chain), a step that deactivates its own
// object. Seeded random runs, merged against literal, every trace line compared.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#include "platform/merged_step.h"
#include "platform/scene.h"
#include "support/differential.h"
#include "support/frames.h"

namespace nh {
namespace {

// While `signal` is active, starts a copy of each of its three merged steps in every frame.
class Repeater final : public Behaviour {
  NH_BEHAVIOUR(Repeater)
 public:
  Ref<GameObject> signal, wood, first, second, trap;

  void setMerged(bool m) { rearm.merged = chain.merged = next.merged = quit.merged = m; }
  void onFrame() override {
    if (!signal->activeSelf()) return;
    rearm.start(*this);
    chain.start(*this);
    quit.start(*this);
  }

 private:
  void putOut() {  // deactivates `wood` and lives on, 3 s later again
    wood->setActive(false);
    rearm.start(*this);
  }
  void showFirst() {
    first->setActive(true);
    next.start(*this);
  }
  void showSecond() { second->setActive(true); }
  void leave() {
    if (trap->activeSelf()) gameObject().setActive(false);  // ends its own sequences
  }
  MergedStep<Repeater> rearm{3, &Repeater::putOut};
  MergedStep<Repeater> chain{0.5, &Repeater::showFirst};
  MergedStep<Repeater> next{1.25, &Repeater::showSecond};
  MergedStep<Repeater> quit{2, &Repeater::leave};
};

void build(Scene& s, bool merged) {
  auto& holder = s.createObject("Holder");
  auto& r = holder.addComponent<Repeater>();
  r.setMerged(merged);
  auto object = [&](const char* name, bool active) {
    GameObject& o = s.createObject(name);
    o.setActive(active);
    return &o;
  };
  r.signal = object("Signal", false);
  r.wood = object("Wood", true);
  r.first = object("First", false);
  r.second = object("Second", false);
  r.trap = object("Trap", false);
}

struct Moment {
  float dt, timeScale;
  bool signal, trap;
  int show;    // someone activates Wood (0), hides First (1) or Second (2); -1 none
  int holder;  // -1 deactivate, +1 reactivate, 0 leave
  bool destroySecond, load;
};

std::vector<Moment> randomRun(unsigned seed, int frames) {
  std::mt19937 rng(seed);
  auto chance = [&](unsigned in) { return rng() % in == 0; };
  const float dts[] = {1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.25f};
  std::vector<Moment> run;
  bool signal = false, trap = false;
  float scale = 1;
  for (int i = 0; i < frames; ++i) {
    Moment m{};
    m.dt = dts[rng() % 5];
    if (chance(30)) signal = !signal;
    if (chance(100)) trap = !trap;
    if (chance(150)) scale = scale == 1 ? 0.0f : 1.0f;
    m.timeScale = scale;
    m.signal = signal;
    m.trap = trap;
    m.show = chance(10) ? static_cast<int>(rng() % 3) : -1;
    m.holder = chance(100) ? -1 : chance(10) ? +1 : 0;
    m.destroySecond = chance(1000);
    m.load = chance(500);
    run.push_back(m);
  }
  return run;
}

void apply(Scene& s, const Moment& m) {
  s.setTimeScale(m.timeScale);
  s.findPath("Signal")->setActive(m.signal);
  s.findPath("Trap")->setActive(m.trap);
  if (m.show == 0) s.findPath("Wood")->setActive(true);
  if (m.show > 0)
    if (GameObject* o = s.findPath(m.show == 1 ? "First" : "Second")) o->setActive(false);
  if (m.holder) s.findPath("Holder")->setActive(m.holder > 0);
  if (m.destroySecond) s.destroy(s.findPath("Second"));
  if (m.load) s.loadScene("World");
}

TEST(MergedStep, ReArmingChainedAndSelfEndingStepsKeepTheLiteralTimeline) {
  const test::Compared c = test::compareMergedWithLiteral(100, [](unsigned seed, bool merged) {
    const std::vector<Moment> run = randomRun(seed, 1000);
    return test::playRun(
        1000, [&](Scene& s) { build(s, merged); }, [&](int i) { return run[i].dt; },
        [&](Scene& s, int i) { apply(s, run[i]); });
  });
  EXPECT_LE(c.mergedMost, 8u);
  EXPECT_GT(c.lines, 1000u);
  EXPECT_GT(c.literalMost, 100u);
}

// Logs its name 1 s after each start: literally, or as a merged step.
class Teller final : public Behaviour {
  NH_BEHAVIOUR(Teller)
 public:
  std::string name;
  MergedStep<Teller> merged{1, &Teller::tell};
  void startLiteral() { run(literal()); }

 private:
  void tell() { scene().log(name); }
  Sequence literal() {
    co_await nh::wait(1);
    tell();
  }
};

TEST(MergedStep, TakesTheLiteralCopysPlaceAmongSequencesOfTheSameDueTime) {
  // Three sequences started one after another in one frame fall due in one later frame at the
  // very same time: they run in the order they were started, the merged one in its place,
  // although its carrier was started a frame earlier, by a first copy.
  for (int mergedOne = 0; mergedOne < 3; ++mergedOne) {
    test::TestGame game;
    std::vector<std::string> told;
    game.services.log = [&](std::string_view line) { told.emplace_back(line); };
    Teller* tellers[3];
    for (int i = 0; i < 3; ++i) {
      tellers[i] = &game.scene->createObject("T").addComponent<Teller>();
      tellers[i]->name = std::string(1, static_cast<char>('A' + i));
    }
    game.step();
    tellers[mergedOne]->merged.start(*tellers[mergedOne]);
    game.step();
    for (int i = 0; i < 3; ++i)
      i == mergedOne ? tellers[i]->merged.start(*tellers[i]) : tellers[i]->startLiteral();
    game.runUntil(1.5);
    const std::vector<std::string> expected = {tellers[mergedOne]->name, "A", "B", "C"};
    EXPECT_EQ(told, expected) << "merged: " << mergedOne;
  }
}

TEST(MergedStep, RefusesAWaitThatCannotFallDue) {
  // A wait of 0 or less ends in the next frame whatever its length: nothing to merge by.
  for (double delay : {0.0, -1.0, std::nan("")})
    EXPECT_THROW((MergedStep<Repeater>{delay, nullptr}), std::invalid_argument) << delay;
}

}  // namespace
}  // namespace nh
