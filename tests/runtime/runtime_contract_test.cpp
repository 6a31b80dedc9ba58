// The rules of the runtime contract, one test (or a small table) each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/scheduler.h"
#include "platform/behaviour.h"
#include "platform/components.h"
#include "support/frames.h"

namespace nh {
namespace {

using test::TestGame;

// Records its events into a shared log, for checking order.
class Recorder final : public Behaviour {
  NH_BEHAVIOUR(Recorder)
 public:
  // Borrowed, and may stay null: events then go unrecorded, as for the Recorder that a Runtime
  // factory builds further down.
  std::vector<std::string>* log = nullptr;
  std::string id = "r";
  void onStart() override { note("start"); }
  void onFrame() override { note("frame"); }
  void onLateFrame() override { note("late"); }
  void note(const std::string& what) {
    if (log) log->push_back(id + ":" + what);
  }
  // `what` is taken by value because the sequence outlives the call that made it; a reference to a
  // caller's temporary would dangle after the wait.
  Sequence tick(double seconds, std::string what) {
    note(what + "@0");
    co_await wait(seconds);
    note(what + "@1");
  }
  // Records the clock of the frame that resumed it, not the time the wait was due. The vector is
  // borrowed and must outlive the sequence.
  Sequence twoSteps(double a, double b, std::vector<double>* at) {
    co_await wait(a);
    at->push_back(clock().time);
    co_await wait(b);
    at->push_back(clock().time);
  }
  // The 1 is stored before the target is used and the 2 after it, so the vector shows how far the
  // sequence came.
  Sequence touch(Ref<GameObject> target, std::vector<double>* at) {
    co_await wait(1);
    at->push_back(1);
    target->setActive(true);  // a gone target ends the sequence here
    at->push_back(2);
  }
  void ping() { note("ping"); }
  // Makes `ping` callable by its name as text, which is how Scene::invoke reaches it in the
  // Operations test.
  void operations(Operations& o) override { o("ping", &Recorder::ping, this); }
};

// Kept outside Waiter because the count is read after the scene that held the Waiter has been
// replaced.
static int resumed = 0;
struct Waiter final : Behaviour {
  NH_BEHAVIOUR(Waiter)
 public:
  void onStart() override { run(later()); }
  Sequence later() {
    co_await wait(0.5);
    ++resumed;
  }
};

// `before` and `after` bracket the use of `target`. The test leaves `target` unassigned, so a
// handler cut short there raises only `before`.
struct Stepper final : Behaviour {
  NH_BEHAVIOUR(Stepper)
 public:
  Ref<GameObject> target;
  int before = 0, after = 0;
  void onFrame() override {
    ++before;
    target->setActive(true);
    ++after;
  }
};

// Throws an ordinary logic_error from both places that user code runs in: an event handler and a
// resumed sequence.
struct Buggy final : Behaviour {
  NH_BEHAVIOUR(Buggy)
 public:
  void onFrame() override { throw std::logic_error("bug"); }
  Sequence later() {
    co_await wait(0.1);
    throw std::logic_error("bug in a sequence");
  }
};

struct Holder final : Behaviour {
  NH_BEHAVIOUR(Holder)
 public:
  Ref<GameObject> inner, outer;
  // Names both references to the visitor; the Instantiate test checks what becomes of each in a
  // copy.
  void fields(FieldVisitor& v) override { v("inner", inner)("outer", outer); }
};

// Recorders made by `add` share one log, so order across objects can be compared. They keep a
// pointer to it, so a Fixture must stay where it is while they live.
struct Fixture {
  TestGame game;
  std::vector<std::string> log;
  Recorder& add(GameObject& o, std::string id) {
    auto& r = o.addComponent<Recorder>();
    r.log = &log;
    r.id = std::move(id);
    return r;
  }
};

TEST(FrameOrder, StartThenFrameThenSequencesThenLate) {
  Fixture f;
  auto& a = f.game.scene->createObject("a");
  auto& b = f.game.scene->createObject("b");
  Recorder& ra = f.add(a, "a");
  f.add(b, "b");
  f.game.step();
  ra.run(ra.tick(0.01, "seq"));
  // Drops the start events of the first frame and the "seq@0" that run() logged at once, leaving
  // just the second frame to compare.
  f.log.clear();
  f.game.step();
  // Events go in passes over the whole scene: both frame events come before the sequence resumes,
  // and both late events after it.
  EXPECT_EQ(f.log, (std::vector<std::string>{"a:frame", "b:frame", "a:seq@1", "a:late", "b:late"}));
}

TEST(FrameOrder, StartRunsOnceAndAlsoWhenFirstEnabledLater) {
  Fixture f;
  auto& o = f.game.scene->createObject("o");
  Recorder& r = f.add(o, "r");
  r.setEnabled(false);
  f.game.steps(3);
  EXPECT_TRUE(f.log.empty());
  r.setEnabled(true);
  f.game.steps(2);
  r.setEnabled(false);
  // Switching off and on again must not bring a second start, hence the count of 1 below.
  r.setEnabled(true);
  f.game.step();
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "r:start"), 1);
  EXPECT_EQ(f.log.front(), "r:start");
  // The frame event follows start directly: the first enabled frame is a full one and is not spent
  // on start alone.
  EXPECT_EQ(f.log[1], "r:frame");
}

TEST(FrameOrder, InactiveObjectsGetNoEventsAndStartWaitsForActivation) {
  Fixture f;
  auto& parent = f.game.scene->createObject("parent");
  auto& child = f.game.scene->createObject("child", &parent);
  f.add(child, "c");
  // Only the parent is switched off. The child keeps its own flag, so activeSelf stays true while
  // activeInHierarchy turns false.
  parent.setActive(false);
  f.game.steps(2);
  EXPECT_TRUE(f.log.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.setActive(true);
  f.game.step();
  EXPECT_EQ(f.log, (std::vector<std::string>{"c:start", "c:frame", "c:late"}));
}

TEST(ScaledTime, DeltaIsRealTimesScaleAndClamped) {
  TestGame g;
  g.step();  // the first frame is time zero
  EXPECT_EQ(g.services.clock.deltaTime, 0.0f);
  g.services.timeScale = 0.5f;
  // frame() takes real seconds: 0.02 at scale 0.5 gives a delta of 0.01.
  g.scene->frame(0.02f);
  EXPECT_FLOAT_EQ(g.services.clock.deltaTime, 0.01f);
  g.services.timeScale = 1.0f;
  g.scene->frame(5.0f);  // a stall
  // The scale is 1 again, so the 5 s stall must come out as exactly the clamp.
  EXPECT_FLOAT_EQ(g.services.clock.deltaTime, g.services.maxDeltaTime);
}

TEST(ScaledTime, AtScaleZeroFramesRunButWaitsStandStill) {
  Fixture f;
  auto& o = f.game.scene->createObject("o");
  Recorder& r = f.add(o, "r");
  f.game.step();
  r.run(r.tick(0.5, "w"));
  f.game.services.timeScale = 0;
  f.log.clear();
  // The clock stands still for these 120 frames, yet each still sends its frame event.
  f.game.steps(120);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "r:frame"), 120);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "r:w@1"), 0);
  EXPECT_EQ(f.game.services.clock.deltaTime, 0.0f);
  f.game.services.timeScale = 1;
  // None of the wait was used up at scale 0, so the full 0.5 s is still to run from now.
  f.game.runUntil(f.game.now() + 0.5);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "r:w@1"), 1);
}

TEST(ScaledTime, TimeScaleSurvivesASceneLoad) {
  // The factory builds a new Scene for each load but is handed the Services from outside, so a
  // value that must survive a load cannot live in the Scene alone.
  Runtime rt([](const std::string& name, Services& s) { return std::make_unique<Scene>(name, s); });
  rt.load("One");
  rt.scene().setTimeScale(0.25f);
  rt.scene().loadScene("Two");
  EXPECT_EQ(rt.scene().name(), "One");  // the load waits for the end of the frame
  rt.frame(1 / 60.0f);
  EXPECT_EQ(rt.scene().name(), "Two");
  EXPECT_EQ(rt.scene().timeScale(), 0.25f);
}

TEST(Sequences, RunAtOnceToTheFirstWaitAndEndInTheFirstFrameAtOrAfterTheirTime) {
  Fixture f;
  auto& o = f.game.scene->createObject("o");
  Recorder& r = f.add(o, "r");
  f.game.dt = 0.3f;
  // Raised above the 0.3 s frame so that the clamp cannot shorten it. The clock then reads 0.9 and
  // next 1.2, stepping over the 1.0 at which the first wait is due.
  f.game.services.maxDeltaTime = 1;
  f.game.step();
  std::vector<double> at;
  r.run(r.twoSteps(1.0, 0.5, &at));  // started at 0
  EXPECT_TRUE(at.empty());
  f.game.runUntil(3);
  // 1.0 is first reached in the frame at 1.2; the next wait counts from there: 1.7 -> 1.8.
  ASSERT_EQ(at.size(), 2u);
  EXPECT_NEAR(at[0], 1.2, 1e-6);
  EXPECT_NEAR(at[1], 1.8, 1e-6);
}

TEST(Sequences, ZeroWaitNeverEndsInTheFrameThatStartedIt) {
  Fixture f;
  auto& o = f.game.scene->createObject("o");
  Recorder& r = f.add(o, "r");
  f.game.step();
  r.run(r.tick(0, "z"));
  EXPECT_EQ(f.log.back(), "r:z@0");
  // With the clock stopped, the next frame has the same time as this one; a zero wait must end
  // there all the same.
  f.game.services.timeScale = 0;
  f.game.step();
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "r:z@1"), 1);
}

TEST(Sequences, SameDueTimeResumesInOrderOfStart) {
  Fixture f;
  auto& o = f.game.scene->createObject("o");
  Recorder& r = f.add(o, "r");
  f.game.step();
  r.run(r.tick(1, "first"));
  // "early" starts second but is due first. The two 1 s waits are due together, so only their
  // start order separates them.
  r.run(r.tick(0.5, "early"));
  r.run(r.tick(1, "second"));
  f.log.clear();
  f.game.runUntil(1.1);
  std::vector<std::string> seq;
  for (auto& e : f.log)
    if (e.find('@') != std::string::npos) seq.push_back(e);
  EXPECT_EQ(seq, (std::vector<std::string>{"r:early@1", "r:first@1", "r:second@1"}));
}

// Which changes to the owner end its sequences.
struct OwnerCase {
  const char* name;
  // A plain function pointer, so the cases must be lambdas without captures; what they act on
  // comes in as arguments.
  void (*act)(Scene&, GameObject& owner, Recorder& r);
  bool ends;
};

TEST(Sequences, EndWithTheOwnersObjectNotWithTheOwner) {
  const OwnerCase cases[] = {
      {"disable the behaviour", [](Scene&, GameObject&, Recorder& r) { r.setEnabled(false); }, false},
      {"deactivate the object", [](Scene&, GameObject& o, Recorder&) { o.setActive(false); }, true},
      {"deactivate and reactivate",
       [](Scene&, GameObject& o, Recorder&) {
         o.setActive(false);
         // No frame runs in between, so this shows that deactivation ends sequences at once and
         // that reactivation does not bring them back.
         o.setActive(true);
       },
       true},
      {"deactivate the parent",
       [](Scene&, GameObject& o, Recorder&) { o.parent()->setActive(false); }, true},
      {"destroy the object", [](Scene& s, GameObject& o, Recorder&) { s.destroy(&o); }, true},
  };
  for (const OwnerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    auto& parent = f.game.scene->createObject("parent");
    auto& o = f.game.scene->createObject("o", &parent);
    Recorder& r = f.add(o, "r");
    f.game.step();
    r.run(r.tick(0.5, "w"));
    c.act(*f.game.scene, o, r);
    // Runs well past the 0.5 s wait, so a missing "w@1" means the sequence was ended and not
    // merely late.
    f.game.runUntil(1);
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "r:w@1"), c.ends ? 0 : 1);
  }
}

TEST(Sequences, StartedOnAnotherBehaviourBelongsToIt) {
  Fixture f;
  auto& a = f.game.scene->createObject("a");
  auto& b = f.game.scene->createObject("b");
  Recorder& ra = f.add(a, "a");
  Recorder& rb = f.add(b, "b");
  f.game.step();
  rb.run(ra.tick(0.5, "w"));  // a's routine, run by b
  a.setActive(false);        // does not end it
  f.game.runUntil(1);
  // The entry is marked "a" because the body of the routine is a's, though its life hangs on b's
  // object.
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "a:w@1"), 1);
  rb.run(ra.tick(0.5, "v"));
  b.setActive(false);  // does
  f.game.runUntil(2);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "a:v@1"), 0);
}

TEST(Sequences, ASceneReplacementEndsThem) {
  Runtime rt([](const std::string& name, Services& s) {
    auto scene = std::make_unique<Scene>(name, s);
    // Only the first scene gets a Waiter, so any later rise of `resumed` would come from a
    // sequence that outlived its scene.
    if (name == "One") scene->createObject("w").addComponent<Waiter>();
    return scene;
  });
  rt.load("One");
  rt.frame(0.1f);
  // Taken at the end of the next frame, when the clock is at 0.1 at most and the Waiter's 0.5 s
  // wait is still pending. The loop then runs far past that wait.
  rt.scene().loadScene("Two");
  for (int i = 0; i < 60; ++i) rt.frame(0.1f);
  EXPECT_EQ(resumed, 0);
}

TEST(GoneReferences, AStepOnAGoneReferenceEndsOnlyThatSequence) {
  Fixture f;
  auto& o = f.game.scene->createObject("o");
  auto& target = f.game.scene->createObject("target");
  Recorder& r = f.add(o, "r");
  f.game.step();
  std::vector<double> gone, alive;
  r.run(r.touch(Ref<GameObject>(), &gone));      // never assigned
  r.run(r.touch(Ref<GameObject>(&target), &alive));
  f.game.runUntil(2);
  EXPECT_EQ(gone, std::vector<double>{1});  // the step before stays done
  EXPECT_EQ(alive, (std::vector<double>{1, 2}));
  // The clock numbers frames from 0, so the count is one more. A frame event in every frame shows
  // that the gone reference stopped no frame.
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "r:frame"), f.game.services.clock.frame + 1);
}

TEST(GoneReferences, HandlesSeeDestructionFromTheEndOfThatFrame) {
  TestGame g;
  auto& o = g.scene->createObject("o");
  auto& light = o.addComponent<Light>();
  Ref<GameObject> obj(&o);
  Ref<Light> lit(&light);
  g.step();
  g.scene->destroy(obj);
  EXPECT_TRUE(obj);  // still there until the end of the frame
  g.step();
  EXPECT_FALSE(obj);
  EXPECT_TRUE(obj == nullptr);
  // A handle to a component goes empty together with the object that carried it.
  EXPECT_FALSE(lit);
  // Using an empty handle throws GoneReference, the exception that sequences and event handlers
  // are ended by.
  EXPECT_THROW(obj->setActive(true), GoneReference);
  g.scene->destroy(obj);  // destroying a gone object does nothing
  g.step();
}

TEST(GoneReferences, AnEventHandlerEndsAtTheGoneStepAndTheFrameGoesOn) {
  Fixture f;
  auto& a = f.game.scene->createObject("a");
  auto& s = a.addComponent<Stepper>();
  f.add(f.game.scene->createObject("b"), "b");
  f.game.steps(3);
  // The handler is called anew in each of the three frames: being cut short does not switch the
  // behaviour off.
  EXPECT_EQ(s.before, 3);
  EXPECT_EQ(s.after, 0);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "b:frame"), 3);
}

TEST(GoneReferences, ARealBugIsNotSwallowed) {
  TestGame g;
  auto& b = g.scene->createObject("b").addComponent<Buggy>();
  EXPECT_THROW(g.step(), std::logic_error);
  // Silences onFrame, so the next logic_error can only come from the sequence, which runs on
  // although its behaviour is disabled.
  b.setEnabled(false);
  b.run(b.later());
  EXPECT_THROW(g.runUntil(1), std::logic_error);
}

TEST(Destroy, WithADelayTakesEffectAtTheEndOfTheFirstFrameAtOrAfterIt) {
  TestGame g;
  g.dt = 0.25f;
  // Keeps the clamp away from the 0.25 s frames, which fall at 0, 0.25, 0.5 and 0.75.
  g.services.maxDeltaTime = 1;
  auto& o = g.scene->createObject("o");
  Ref<GameObject> obj(&o);
  g.step();
  g.scene->destroy(obj, 0.6f);  // due at 0.6: the frame at 0.75
  g.runUntil(0.5);
  EXPECT_TRUE(obj);
  g.step();
  EXPECT_FALSE(obj);
}

TEST(Destroy, TakesTheChildrenAlong) {
  TestGame g;
  auto& p = g.scene->createObject("p");
  // Only the parent is destroyed below; this handle shows whether the child went with it.
  Ref<GameObject> child(&g.scene->createObject("c", &p));
  g.scene->destroy(&p);
  g.step();
  EXPECT_FALSE(child);
  EXPECT_TRUE(g.scene->roots().empty());
}

TEST(Find, FindsActiveObjectsOnly) {
  TestGame g;
  auto& a = g.scene->createObject("door");
  a.setTag("door");
  // Same name and tag as the first door, so each search has to pass over the inactive one to find
  // this one.
  auto& b = g.scene->createObject("door");
  b.setTag("door");
  a.setActive(false);
  EXPECT_EQ(g.scene->find("door"), &b);
  EXPECT_EQ(g.scene->findWithTag("door"), &b);
  EXPECT_EQ(g.scene->findAllWithTag("door").size(), 1u);
  b.setActive(false);
  EXPECT_EQ(g.scene->find("door"), nullptr);
  EXPECT_EQ(g.scene->findPath("door"), &a);  // paths find inactive objects too
}

TEST(Operations, ReachDisabledBehavioursButNotInactiveObjects) {
  Fixture f;
  auto& o = f.game.scene->createObject("o");
  Recorder& r = f.add(o, "r");
  r.setEnabled(false);
  EXPECT_TRUE(f.game.scene->invoke(o, "Recorder", "ping"));
  // The result tells whether an operation was run: an unknown name gives false and does not throw.
  EXPECT_FALSE(f.game.scene->invoke(o, "Recorder", "nothing"));
  o.setActive(false);
  EXPECT_FALSE(f.game.scene->invoke(o, "Recorder", "ping"));
  EXPECT_EQ(f.log, std::vector<std::string>{"r:ping"});
}

TEST(Random, ASeedRepeatsARunExactly) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) {
    // The upper bound is excluded: range(0, 7) gives 0 to 6. Both generators must be drawn from
    // equally often, or their runs drift apart.
    const int x = a.range(0, 7);
    EXPECT_EQ(x, b.range(0, 7));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 7);
  }
  EXPECT_EQ(a.range(3, 3), 3);  // an empty range gives its start
}

TEST(Instantiate, CopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
  TestGame g;
  auto& outside = g.scene->createObject("outside");
  auto& prefab = g.scene->createObject("doll");
  auto& part = g.scene->createObject("part", &prefab);
  auto& h = prefab.addComponent<Holder>();
  // `inner` points into the tree to be copied and `outer` outside it. In the copy the first must
  // lead to the copy's own part, the second still to the same object.
  h.inner = &part;
  h.outer = &outside;
  GameObject& copy = g.scene->instantiate(prefab, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  auto* hc = copy.getComponent<Holder>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(hc->inner.get(), copy.child("part"));
  EXPECT_EQ(hc->outer.get(), &outside);
  EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

TEST(FrameOrder, InputAtTheStartOfAFrameCountsFromThatFrame) {
  Runtime rt([](const std::string& name, Services& s) {
    auto scene = std::make_unique<Scene>(name, s);
    scene->createObject("r").addComponent<Recorder>();
    return scene;
  });
  rt.load("One");
  std::vector<double> at;
  int frame = 0;
  rt.setFrameHook([&](Scene& s) {
    // The first frame is at time 0, so frame 6 is at 6/60 = 0.1 and the wait is due in frame 36,
    // at 0.6.
    if (frame == 6) {  // a tap at t = 0.1: its 0.5 s wait ends at 0.6 exactly
      auto& r = *s.findPath("r")->getComponent<Recorder>();
      r.run(r.twoSteps(0.5, 0, &at));
      // run() returns at the first wait with nothing stored yet, so the time of the tap becomes
      // at[0] and the end of the wait at[1].
      at.push_back(s.clock().time);
    }
  });
  for (; frame < 60; ++frame) rt.frame(1 / 60.0f);
  // At least 2, because the zero second wait of twoSteps adds a third entry a frame later.
  ASSERT_GE(at.size(), 2u);
  EXPECT_NEAR(at[0], 0.1, 1e-6);
  EXPECT_NEAR(at[1], 0.6, 1e-6);
}

}  // namespace
}  // namespace nh

namespace nh {
namespace {

TEST(Destroy, AskingAgainInEveryFrameKeepsTheEarliestTime) {
  TestGame g;
  Ref<GameObject> obj(&g.scene->createObject("o"));
  g.step();
  // If each request restarted the delay, the last one would keep the object alive past the final
  // check.
  for (int i = 0; i < 30; ++i) {
    g.scene->destroy(obj, 1.0f);  // 1 s from the first request, however often it is repeated
    g.step();
  }
  EXPECT_TRUE(obj);
  // The extra sixtieth keeps the check from hanging on how the summed clock rounds near 1.0.
  g.runUntil(1.0 + 1.0 / 60);
  EXPECT_FALSE(obj);
}

}  // namespace
}  // namespace nh
