// The scheduler of timed sequences against a plain model of its rules, and the cases where
// sequences end each other, throw or wait for odd lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/scheduler.h"
#include "platform/behaviour.h"
#include "support/frames.h"

namespace nh {
namespace {

using test::TestGame;

// The rules, written as plainly as possible: a wait of w at time t is due at t + w (a wait
// that does not move the clock is due next frame, before everything else, in the order
// the waits began); due waits resume by due time, then by start order.
class Model {
 public:
  struct Wait {
    double due;
    std::uint64_t order;
    int id, step, owner;
  };
  std::vector<std::string> log;

  void start(int id, int owner, double now, const std::vector<double>* waits) {
    if (static_cast<int>(waits_.size()) <= id) waits_.resize(id + 1);
    waits_[id] = waits;
    schedule({0, order_++, id, 0, owner}, now);
  }
  void endOwner(int owner) {
    auto gone = [&](const Wait& w) { return w.owner == owner; };
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), gone), pending_.end());
    nextFrame_.erase(std::remove_if(nextFrame_.begin(), nextFrame_.end(), gone), nextFrame_.end());
  }
  void resumeDue(double now) {
    std::vector<Wait> zero;
    zero.swap(nextFrame_);
    for (const Wait& w : zero) resume(w, now);
    for (;;) {
      auto first = std::min_element(pending_.begin(), pending_.end(), [](auto& a, auto& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
      });
      if (first == pending_.end() || first->due > now) return;
      const Wait w = *first;
      pending_.erase(first);
      resume(w, now);
    }
  }
  std::size_t pending() const { return pending_.size() + nextFrame_.size(); }

 private:
  void resume(Wait w, double now) {
    log.push_back(std::to_string(w.id) + "." + std::to_string(w.step));
    ++w.step;
    schedule(w, now);
  }
  void schedule(Wait w, double now) {
    const std::vector<double>& waits = *waits_[w.id];
    if (w.step >= static_cast<int>(waits.size())) return;
    w.due = now + waits[w.step];
    (w.due <= now ? nextFrame_ : pending_).push_back(w);
  }
  std::uint64_t order_ = 0;
  std::vector<Wait> pending_, nextFrame_;
  std::vector<const std::vector<double>*> waits_;
};

struct Owner final : Behaviour {
  NH_BEHAVIOUR(Owner)
 public:
  std::vector<std::string>* log = nullptr;
  Sequence steps(int id, const std::vector<double>* waits) {
    for (std::size_t i = 0; i < waits->size(); ++i) {
      co_await wait((*waits)[i]);
      log->push_back(std::to_string(id) + "." + std::to_string(i));
    }
  }
};

// Starts sequences of random waits on a few owners, ends owners now and then, and keeps
// the model in step: starts and ends in the frame event, the model's turn in late frame.
struct Driver final : Behaviour {
  NH_BEHAVIOUR(Driver)
 public:
  std::vector<Owner*> owners;
  std::vector<std::vector<double>> waits;  // per sequence, filled before the run
  Model* model = nullptr;
  std::mt19937 rng{7};
  int next = 0;
  int maxStarts = 5;  // a frame starts fewer than this many

  void onFrame() override {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(owners.size()) - 1);
    if (rng() % 40 == 0) {  // an owner's object goes off and on: its sequences end
      const int o = pick(rng);
      owners[o]->gameObject().setActive(false);
      owners[o]->gameObject().setActive(true);
      model->endOwner(o);
    }
    for (int n = static_cast<int>(rng() % maxStarts); n > 0 && next < static_cast<int>(waits.size()); --n) {
      const int o = pick(rng);
      model->start(next, o, clock().time, &waits[next]);
      owners[o]->run(owners[o]->steps(next, &waits[next]));
      ++next;
    }
  }
  void onLateFrame() override { model->resumeDue(clock().time); }
};

std::vector<std::vector<double>> randomWaits(int count, unsigned seed) {
  // Mostly a few repeated lengths; many more lengths than the scheduler has lanes; some
  // lengths used once; zero waits. In 1/64 s steps, so that different waits often end at
  // exactly the same time and the start order decides.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> once(0.01, 3.0);
  const double common[] = {0.5, 1.0, 0.25, 2.0, 0.75};
  std::vector<std::vector<double>> out(count);
  for (auto& w : out) {
    for (int s = 1 + static_cast<int>(rng() % 3); s > 0; --s) {
      const unsigned kind = rng() % 10;
      if (kind < 5) w.push_back(common[rng() % 5]);
      else if (kind < 8) w.push_back((1 + rng() % 190) / 64.0);
      else if (kind < 9) w.push_back(once(rng));
      else w.push_back(0);
    }
  }
  return out;
}

TEST(Scheduler, ResumesExactlyAsThePlainRules) {
  for (const float dt : {1.0f / 64.0f, 1.0f / 60.0f, 0.07f}) {  // steady frames, a slow rate
    SCOPED_TRACE(dt);
    TestGame g;
    g.dt = dt;
    std::vector<std::string> log;
    Model model;
    auto& driver = g.scene->createObject("driver").addComponent<Driver>();
    for (int i = 0; i < 4; ++i) {
      auto& o = g.scene->createObject("owner" + std::to_string(i)).addComponent<Owner>();
      o.log = &log;
      driver.owners.push_back(&o);
    }
    driver.model = &model;
    driver.waits = randomWaits(3000, 11);
    for (int frame = 0; frame < 2400; ++frame) {
      g.step();
      ASSERT_EQ(g.scene->scheduler().live(), model.pending()) << "frame " << frame;
    }
    EXPECT_GT(log.size(), 3000u);
    EXPECT_EQ(log, model.log);
  }
}

TEST(Scheduler, LongLanesResumeExactlyAsThePlainRules) {
  // Two lengths for most waits, a dozen started in every frame: each length holds well over
  // a thousand waits at once, in many blocks, which empty and are used again.
  std::mt19937 rng(5);
  std::vector<std::vector<double>> waits(14000);
  for (auto& w : waits) {
    for (int s = 1 + static_cast<int>(rng() % 2); s > 0; --s) {
      const unsigned kind = rng() % 10;
      w.push_back(kind < 7 ? 2.0 : kind < 9 ? 1.5 : (1 + rng() % 190) / 64.0);
    }
  }
  TestGame g;
  g.dt = 1.0f / 60.0f;
  std::vector<std::string> log;
  Model model;
  auto& driver = g.scene->createObject("driver").addComponent<Driver>();
  for (int i = 0; i < 3; ++i) {
    auto& o = g.scene->createObject("owner" + std::to_string(i)).addComponent<Owner>();
    o.log = &log;
    driver.owners.push_back(&o);
  }
  driver.model = &model;
  driver.waits = std::move(waits);
  driver.maxStarts = 24;
  std::size_t most = 0;
  for (int frame = 0; frame < 1500; ++frame) {
    g.step();
    ASSERT_EQ(g.scene->scheduler().live(), model.pending()) << "frame " << frame;
    most = std::max(most, model.pending());
  }
  EXPECT_GT(most, 1000u);
  EXPECT_EQ(log, model.log);
}

// A sequence that starts another, and the cases where one ends the other or fails.
struct Nest final : Behaviour {
  NH_BEHAVIOUR(Nest)
 public:
  std::vector<std::string> log;
  Nest* other = nullptr;
  Sequence outer() {
    log.push_back("outer");
    other->run(other->inner(this));
    log.push_back("outer goes on");  // it was ended inside the call, but is still running
    co_await wait(0.1);
    log.push_back("outer after wait");
  }
  Sequence inner(Nest* starter) {
    starter->gameObject().setActive(false);  // ends the outer sequence while it runs
    co_await wait(0.1);
    starter->log.push_back("inner after wait");
  }
  Sequence endsItselfThenFinishes() {
    co_await wait(0.1);
    gameObject().setActive(false);  // ends this sequence, which then runs on to its end
    log.push_back("finished anyway");
  }
  Sequence failing(double seconds) {
    co_await wait(seconds);
    throw std::logic_error("bug");
  }
  Sequence startsFailing() {
    co_await wait(0.1);
    run(failsAtOnce());
    log.push_back("not reached");
  }
  Sequence failsAtOnce() {
    throw std::logic_error("bug at once");
    co_return;
  }
  Sequence waitsFor(double seconds, std::string what) {
    co_await wait(seconds);
    log.push_back(what);
  }
};

TEST(Scheduler, ASequenceEndedWhileItRunsStopsAtItsNextWait) {
  TestGame g;
  auto& a = g.scene->createObject("a").addComponent<Nest>();
  auto& b = g.scene->createObject("b").addComponent<Nest>();
  a.other = &b;
  g.step();
  a.run(a.outer());
  g.runUntil(1);
  EXPECT_EQ(a.log, (std::vector<std::string>{"outer", "outer goes on", "inner after wait"}));
  EXPECT_EQ(g.scene->scheduler().live(), 0u);

  // Ended while it runs and then running to its end: it is counted off once, not twice.
  b.run(b.waitsFor(0.5, "b goes on"));
  b.run(b.endsItselfThenFinishes());
  EXPECT_EQ(g.scene->scheduler().live(), 2u);
  g.runUntil(2);
  EXPECT_EQ(b.log, (std::vector<std::string>{"finished anyway"}));
  EXPECT_EQ(g.scene->scheduler().live(), 0u);
}

TEST(Scheduler, ARealBugEndsTheSequencesItPassesThroughAndTheRestGoOn) {
  TestGame g;
  auto& n = g.scene->createObject("n").addComponent<Nest>();
  g.step();
  n.run(n.startsFailing());  // its step starts one that fails at once: both end
  n.run(n.waitsFor(0.5, "later"));
  EXPECT_THROW(g.runUntil(0.2), std::logic_error);
  EXPECT_EQ(g.scene->scheduler().live(), 1u);
  g.runUntil(1);
  EXPECT_EQ(n.log, std::vector<std::string>{"later"});

  // Zero waits due together: one fails, the one after it still runs, in the next turn.
  n.run(n.waitsFor(0, "z1"));
  n.run(n.waitsFor(0, "z2"));
  n.run(n.failing(0));
  n.run(n.waitsFor(0, "z3"));
  EXPECT_THROW(g.step(), std::logic_error);
  EXPECT_EQ(n.log, (std::vector<std::string>{"later", "z1", "z2"}));
  g.step();
  EXPECT_EQ(n.log, (std::vector<std::string>{"later", "z1", "z2", "z3"}));
  EXPECT_EQ(g.scene->scheduler().live(), 0u);
}

TEST(Scheduler, OddWaitLengths) {
  TestGame g;
  auto& n = g.scene->createObject("n").addComponent<Nest>();
  g.steps(3);
  n.run(n.waitsFor(1e-300, "tiny"));  // too small to move the clock: next frame
  n.run(n.waitsFor(-1, "negative"));
  n.run(n.waitsFor(std::numeric_limits<double>::infinity(), "never"));
  EXPECT_TRUE(n.log.empty());
  g.step();
  EXPECT_EQ(n.log, (std::vector<std::string>{"tiny", "negative"}));
  g.steps(100);
  EXPECT_EQ(n.log.size(), 2u);
  EXPECT_EQ(g.scene->scheduler().live(), 1u);

  // Not a number is a programming error: it is not taken as some length.
  EXPECT_THROW(n.run(n.waitsFor(std::nan(""), "nan")), std::invalid_argument);
  EXPECT_EQ(g.scene->scheduler().live(), 1u);
}

}  // namespace
}  // namespace nh
