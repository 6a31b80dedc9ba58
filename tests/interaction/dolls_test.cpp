// The doll hunt: taking a doll, putting it down, counting the dolls and placing the next one.
#include <gtest/gtest.h>

#include <set>

#include "interaction/dolls.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "support/frames.h"

namespace nh::game {
namespace {

// Drives the doll hunt by calling the play operations directly and stepping frames, then reads the
// result from which objects are active. PICKUP28 and PICKUP29 share one carried object: taking
// shows it, putting down hides it. A DollCount with its label is tested alone first and then
// joined to a dollSpwan, which asks it whether a doll is still needed. References and points are
// set before the first step, because start events run there.
struct Hunt {
  test::TestGame game;
  GameObject* player;
  GameObject *takeButton, *putButton, *carried, *putDown;
  std::vector<GameObject*> spawns;
  PICKUP28* take;
  PICKUP29* put;

  Hunt() {
    Scene& s = *game.scene;
    player = &s.createObject("Player");
    takeButton = &s.createObject("TakeDoll");
    putButton = &s.createObject("PutDoll");
    carried = &hidden("CarriedDoll");
    putDown = &hidden("DollAtPlace");
    take = &player->addComponent<PICKUP28>();
    put = &player->addComponent<PICKUP29>();
    take->button = takeButton;
    take->doll1 = carried;
    // One loop fills both lists, so spawns[i] and take->spawned[i] are the same object.
    // kSpawnNames needs at least as many entries as spawned has slots.
    for (std::size_t i = 0; i < take->spawned.size(); ++i) {
      spawns.push_back(&s.createObject(PICKUP28::kSpawnNames[i]));
      take->spawned[i] = spawns.back();
    }
    put->button = putButton;
    put->doll = putDown;
    put->doll1 = carried;
  }
  GameObject& hidden(const char* name) {
    GameObject& o = game.scene->createObject(name);
    o.setActive(false);
    return o;
  }
};

TEST(Dolls, TakingADollClearsEverySpawnAndHidesItsPrompt) {
  Hunt h;
  h.game.step();
  EXPECT_TRUE(h.takeButton->activeSelf()) << "nothing carried: the probe decides";
  EXPECT_FALSE(h.putButton->activeSelf()) << "nothing to put down";
  h.take->play();
  EXPECT_TRUE(h.carried->activeSelf());
  for (GameObject* s : h.spawns) EXPECT_FALSE(s->activeSelf()) << s->name();
  EXPECT_TRUE(h.takeButton->activeSelf()) << "hidden by the next frame event, not the tap";
  // Set by hand in place of the probe. The frame event must leave it on here because a doll is
  // carried; in the next test the same line is undone within one frame because nothing is.
  h.putButton->setActive(true);  // the probe offers "but"
  h.game.step();
  EXPECT_FALSE(h.takeButton->activeSelf());
  EXPECT_TRUE(h.putButton->activeSelf()) << "offered while the doll is carried";
}

TEST(Dolls, PuttingTheDollDownShowsItForThreeSeconds) {
  Hunt h;
  h.game.step();
  h.take->play();
  h.game.runUntil(1);
  h.put->play();
  EXPECT_FALSE(h.carried->activeSelf());
  EXPECT_TRUE(h.putDown->activeSelf());
  h.putButton->setActive(true);
  h.game.step();
  EXPECT_FALSE(h.putButton->activeSelf()) << "nothing carried any more";
  // The doll went down at 1 s, so its three seconds end at 4 s. The checks at 3.97 and 4.01 sit
  // close on either side.
  h.game.runUntil(3.97);
  EXPECT_TRUE(h.putDown->activeSelf());
  h.game.runUntil(4.01);
  EXPECT_FALSE(h.putDown->activeSelf());
}

struct Counter {
  test::TestGame game;
  TextLabel* label;
  DollCount* count;
  explicit Counter(int start = 0) {
    GameObject& o = game.scene->createObject("Ending");
    label = &game.scene->createObject("Count").addComponent<TextLabel>();
    count = &o.addComponent<DollCount>();
    count->text1 = label;
    // Set before the first step, so a test can begin at five without laying dolls and the label
    // already shows it after one frame.
    count->count = start;
  }
};

TEST(Dolls, EachDollCountsThreeSecondsAfterItsTap) {
  Counter c;
  c.game.step();
  EXPECT_EQ(c.label->text(), "0");
  c.count->play();
  c.game.runUntil(1);
  c.count->play();
  struct Check {
    double t;
    const char* shown;
  };
  // The taps come just after 0 s and at 1 s, so they count just after 3 s and at 4 s. The two
  // waits overlap and neither restarts the other.
  for (const Check k : {Check{2.97, "0"}, Check{3.02, "1"}, Check{3.97, "1"}, Check{4.02, "2"}}) {
    c.game.runUntil(k.t);
    EXPECT_EQ(c.label->text(), k.shown) << "at " << k.t;
  }
  EXPECT_FLOAT_EQ(c.count->end, 1) << "the clock runs only at five";
}

TEST(Dolls, TheEndClockRunsOnlyWhileTheCountIsFive) {
  Counter c(5);
  c.game.step();
  EXPECT_EQ(c.label->text(), "5");
  c.game.runUntil(1);
  EXPECT_NEAR(c.count->end, 2, 1e-4) << "one second of frames";
  c.count->play();  // a sixth doll, counted at 4 s
  c.game.runUntil(3.5);
  // The clock starts at 1 and gains one per second: 1 + 3.5 = 4.5. The doll tapped at 1 s counts
  // at 4 s, so the clock stops near 1 + 4 = 5.
  EXPECT_NEAR(c.count->end, 4.5f, 1e-3);
  c.game.runUntil(6);
  EXPECT_NEAR(c.count->end, 5, 2e-2) << "stopped when the count passed five";
  const float stopped = c.count->end;
  c.game.runUntil(12);
  EXPECT_EQ(c.count->end, stopped);
  EXPECT_EQ(c.label->text(), "6");
}

TEST(Dolls, TheSpawnerPlacesOneOfItsPointsAndNeverReadsOutsideTheList) {
  test::TestGame game;
  // A fixed seed repeats the same draws in every run, so the check that all four points turn up
  // cannot fail by chance now and then.
  game.services.random.seed(3);
  GameObject& dolls = game.scene->createObject("Dolls");
  auto& spawner = dolls.addComponent<dollSpwan>();
  std::vector<GameObject*> points;
  for (int i = 0; i < 4; ++i) {
    points.push_back(&game.scene->createObject("Point" + std::to_string(i)));
    points.back()->setActive(false);
    spawner.point.emplace_back(points.back());
  }
  game.step();  // the start event places the first
  auto placed = [&] {
    std::set<int> on;
    for (int i = 0; i < 4; ++i)
      if (points[i]->activeSelf()) on.insert(i);
    return on;
  };
  EXPECT_EQ(placed().size(), 1u);
  std::set<int> seen;
  for (int round = 0; round < 60; ++round) {
    // Hidden before each draw, since the choice is read from what is active. A point left over
    // from the last round would make the set hold two.
    for (GameObject* p : points) p->setActive(false);
    spawner.play();
    ASSERT_EQ(placed().size(), 1u);
    seen.insert(*placed().begin());
  }
  EXPECT_EQ(seen.size(), 4u) << "every point gets its turn";

  spawner.point.clear();
  spawner.play();  // nowhere to place: nothing happens
  std::vector<std::string> problems;
  spawner.checkSetup(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("'point' is empty"), std::string::npos);
}

// The lay button asks the count and then the spawner: the doll that completes the hunt, counted
// or still within its 3 s, leaves nothing to find; a doll taken back before that is replaced.
TEST(Dolls, NoDollIsPlacedOnceTheHuntHasAllItsDolls) {
  Counter c;
  auto& spawner = c.game.scene->createObject("Dolls").addComponent<dollSpwan>();
  std::vector<GameObject*> points;
  for (int i = 0; i < 3; ++i) {
    points.push_back(&c.game.scene->createObject("Point" + std::to_string(i)));
    points.back()->setActive(false);
    spawner.point.emplace_back(points.back());
  }
  spawner.count = c.count;
  c.game.step();
  // Counts the dolls showing and then hides them, so each call reports only what was placed since
  // the call before. Asking twice in a row gives 0 the second time.
  auto placed = [&] {
    int n = 0;
    for (GameObject* p : points) n += p->activeSelf() ? 1 : 0;
    for (GameObject* p : points) p->setActive(false);
    return n;
  };
  EXPECT_EQ(placed(), 1) << "the first doll, at the start";
  spawner.play();  // taken back
  EXPECT_EQ(placed(), 1);
  struct Lay {
    double at;      // when the doll goes down
    int expected;   // dolls placed by that tap
  };
  // The fourth and fifth go down 1 s apart: the fifth is laid before the fourth counts.
  for (const Lay l : {Lay{1, 1}, Lay{5, 1}, Lay{9, 1}, Lay{13, 1}, Lay{14, 0}}) {
    // Dolls laid at 1, 5 and 9 s have counted by 12 s. At 13 s the fourth makes 3 counted and 1
    // waiting, so one more is placed. At 14 s it is 3 counted and 2 waiting, which makes five, so
    // none is.
    c.game.runUntil(l.at);
    // The count has to hear of the doll before the spawner asks. In the other order the fifth doll
    // would not be included yet and one too many would be placed.
    c.count->play();
    spawner.play();
    EXPECT_EQ(placed(), l.expected) << "at " << l.at;
  }
  spawner.play();  // anything later asking for one
  EXPECT_EQ(placed(), 0);
  // The fifth doll was laid at 14 s and counts at 17 s, so by now no wait is left.
  c.game.runUntil(17.1);
  EXPECT_EQ(c.label->text(), "5") << "never past five";
  EXPECT_TRUE(c.count->complete());
}

}  // namespace
}  // namespace nh::game
