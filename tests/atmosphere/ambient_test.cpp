/*
 * Checks when the random ambient sounds play and which clip they choose. A test puts a behaviour
 * on an object with an audio source, runs the game clock forward, and reads the plays back from
 * the trace events that a sink has recorded with their scene times. The generator is seeded before
 * the behaviour exists, so its draws can be repeated. The behaviours' own counters are also read
 * or set directly, to tie a play to the draw behind it.
 */
#include <gtest/gtest.h>

#include <set>

#include "atmosphere/ambient.h"
#include "support/frames.h"

namespace nh::game {
namespace {

// A sound can start only on a frame, so times are checked to within one and a half of these.
constexpr double kFrame = 1.0 / 60.0;

// The sounds played, with the scene time of each.
struct Played final : TraceSink {
  // Must be set before the first sound event, which reads the time through it.
  const Clock* clock = nullptr;
  std::vector<std::pair<double, std::string>> shots;
  // Keeps sound events that carry a clip field and drops the rest. The field must hold a string,
  // or std::get throws.
  void event(std::string_view ev, const GameObject*, std::initializer_list<TraceField> fields) override {
    if (ev != "sound") return;
    for (const TraceField& f : fields)
      if (f.key == "clip") shots.emplace_back(clock->sceneTime, std::get<std::string>(f.value));
  }
};

// The game comes first because the object and its source are created from it in member order. The
// trace and clock pointers lead into this same struct, so it must not be copied or moved.
struct House {
  test::TestGame game;
  Played played;
  GameObject& obj = game.scene->createObject("house");
  AudioSource& source = obj.addComponent<AudioSource>();
  explicit House(std::uint64_t seed = 1) {
    game.services.random.seed(seed);
    played.clock = &game.services.clock;
    game.services.trace = &played;
  }
};

TEST(Sounds, FirstClipOnceTenSecondsHavePassedThenAfterTheDrawLessOne) {
  House h;
  auto& s = h.obj.addComponent<sounds>();
  s.clips = {"creak"};
  h.game.step();
  s.random1 = 10;  // as if the start had drawn 10
  h.game.runUntil(10 - 1.5 * kFrame);
  EXPECT_TRUE(h.played.shots.empty());
  h.game.runUntil(10 + 1.5 * kFrame);
  ASSERT_EQ(h.played.shots.size(), 1u);
  const double first = h.played.shots[0].first;
  const int next = s.random1;
  EXPECT_GE(next, 10);
  EXPECT_LE(next, 29);
  EXPECT_NEAR(s.time, 1 + (h.game.now() - first), 1e-3);  // restarted at 1
  // The count restarts at 1, so the gap is one second less than the draw: a draw of 20 after a
  // play at 10 s gives the next at 29 s.
  h.game.runUntil(first + next - 1 - 1.5 * kFrame);
  EXPECT_EQ(h.played.shots.size(), 1u);
  h.game.runUntil(first + next - 1 + 1.5 * kFrame);
  EXPECT_EQ(h.played.shots.size(), 2u);
}

TEST(Sounds, TheSecondDrawAtStartCountsAndOneClipIsAlwaysThatClip) {
  House h(7);
  auto& s = h.obj.addComponent<sounds>();
  s.clips = {"knock"};
  Random mirror(7);  // the same generator: the first draw is thrown away
  mirror.range(10, 30);
  const int second = mirror.range(10, 30);
  h.game.step();
  EXPECT_EQ(s.random1, second);
  h.game.runUntil(300);
  // The slowest run still fits ten: the first play by 29 s, then nine gaps of 28 s, which ends at
  // 281 s.
  ASSERT_GE(h.played.shots.size(), 10u);  // gaps of 9 to 28 s
  EXPECT_NEAR(h.played.shots[0].first, second, 1.5 * kFrame);
  for (size_t i = 1; i < h.played.shots.size(); ++i) {
    double gap = h.played.shots[i].first - h.played.shots[i - 1].first;
    EXPECT_GE(gap, 9 - 1.5 * kFrame);
    EXPECT_LE(gap, 28 + 1.5 * kFrame);
  }
  for (auto& [t, clip] : h.played.shots) EXPECT_EQ(clip, "knock");
  EXPECT_EQ(h.source.clip, "knock");
}

TEST(Sounds, ChoosesAmongItsClips) {
  House h;
  auto& s = h.obj.addComponent<sounds>();
  s.clips = {"creak", "knock", "whisper"};
  // Even the longest waits give about 40 plays in this time, and the fixed seed makes the choice
  // the same on each run.
  h.game.runUntil(1200);
  std::set<std::string> heard;
  for (auto& [t, clip] : h.played.shots) heard.insert(clip);
  EXPECT_EQ(heard, (std::set<std::string>{"creak", "knock", "whisper"}));
}

TEST(Sounds, WithNoClipsPlaysNothingAndKeepsCounting) {
  House h;
  auto& s = h.obj.addComponent<sounds>();
  std::vector<std::string> problems;
  s.checkSetup(problems);
  EXPECT_EQ(problems, std::vector<std::string>{"'clips' is empty: it plays nothing"});
  h.game.step();
  const int first = s.random1;
  h.game.runUntil(first + 1.5 * kFrame);
  EXPECT_TRUE(h.played.shots.empty());
  EXPECT_LT(s.time, 1.1f);  // restarted at 1, a new wait drawn
  h.game.runUntil(200);
  EXPECT_TRUE(h.played.shots.empty());
  EXPECT_LT(s.time, float(s.random1));
}

TEST(Sounds, WithoutAnAudioSourceTheSoundStepEndsAndNothingCrashes) {
  test::TestGame game;
  GameObject& obj = game.scene->createObject("mute");
  auto& s = obj.addComponent<sounds>();
  s.clips = {"creak"};
  std::vector<std::string> problems;
  s.checkSetup(problems);
  EXPECT_EQ(problems, std::vector<std::string>{"its object has no AudioSource to play the sounds"});
  game.runUntil(40);
  // The largest draw is 29, so a count above 30 shows that the wait ran out without a restart.
  EXPECT_GT(s.time, 30);  // the step stops at the missing source each frame; the clock runs on
}

TEST(Menusound, FirstLaughNeverBefore14sNorAfter28s) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    House h(seed);
    auto& m = h.obj.addComponent<menusound>();
    m.laugh = "laugh";
    h.game.runUntil(29);
    ASSERT_FALSE(h.played.shots.empty());
    EXPECT_GE(h.played.shots[0].first, 14 - 1.5 * kFrame);
    EXPECT_LE(h.played.shots[0].first, 28 + 1.5 * kFrame);
    EXPECT_EQ(h.played.shots[0].second, "laugh");
    // Holds while a second laugh has not yet come: after a first laugh at 20 s, the count at 29 s
    // reads 10.
    EXPECT_NEAR(m.thetime, 1 + (h.game.now() - h.played.shots[0].first), 1e-3);
  }
}

TEST(Ambient, NothingPlaysAtTimeScaleZero) {
  House h;
  h.obj.addComponent<sounds>().clips = {"creak"};
  h.obj.addComponent<menusound>().laugh = "laugh";
  h.game.services.timeScale = 0;
  // Far beyond the longest first wait of either behaviour, 29 s and 28 s.
  h.game.runUntil(120);
  EXPECT_TRUE(h.played.shots.empty());
}

}  // namespace
}  // namespace nh::game
