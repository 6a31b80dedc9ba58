#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "atmosphere/lightning.h"
#include "support/frames.h"

namespace nh::game {
namespace {

constexpr float kStep = 1.0f / 60.0f;

struct Lamp {
  test::TestGame game;
  GameObject& obj = game.scene->createObject("lamp");
  Light& lit = obj.addComponent<Light>();
  Lighting* lighting = nullptr;

  explicit Lamp(float start, const std::function<void(Lighting&)>& set = {}) {
    lit.setIntensity(start);
    lighting = &obj.addComponent<Lighting>();
    if (set) set(*lighting);
  }
  float at(double seconds) {
    game.runUntil(seconds);
    return lit.intensity();
  }
};

// Fading mode: the intensity read at given times (each within two frames' worth of change).
struct FadeCase {
  const char* name;
  float start;
  std::function<void(Lighting&)> set;
  std::vector<std::pair<double, float>> expect;
};

const FadeCase kFades[] = {
    {"defaults fade at 1 per second and stop at 0", 1, {}, {{0.5, 0.5f}, {1.5, 0}, {5, 0}}},
    {"the rate turns round at revOnTime and rises without limit",
     8,
     [](Lighting& l) { l.revOnTime = 3; },
     {{3, 5}, {4, 6}, {20, 22}}},
    {"a hold from 2 s lasts keepTime, then fading goes on",
     8,
     [](Lighting& l) {
       l.keepOnTime = 2;
       l.keepTime = 1;
     },
     {{2, 6}, {2.5, 6}, {2.98, 6}, {4, 5}}},
    {"a hold that begins with keepTime 0 never ends",
     8,
     [](Lighting& l) { l.keepOnTime = 2; },
     {{2, 6}, {30, 6}}},
    {"a negative rate rises from the start", 1, [](Lighting& l) { l.lighting = -2; },
     {{1, 3}, {2, 5}}},
};

TEST(Lighting, FadingTimelines) {
  for (const FadeCase& c : kFades) {
    SCOPED_TRACE(c.name);
    Lamp l(c.start, c.set);
    for (auto [t, want] : c.expect) {
      SCOPED_TRACE(t);
      float got = l.at(t);
      if (want == 0) {
        EXPECT_LE(got, 0);  // stopped at the first step that reached 0 or went past it
        EXPECT_GT(got, -kStep * 1.01f);
      } else {
        EXPECT_NEAR(got, want, 2.1 * kStep);
      }
    }
  }
}

TEST(Lighting, FlashingSwingsBetweenItsLevelsOvershootingByAtMostOneStep) {
  Lamp l(0.5f, [](Lighting& g) { g.flashingFlg = true; });
  float high = 0, low = 1;
  int turns = 0;
  float before = 0.5f;
  bool rising = true;
  for (int i = 0; i < 60 * 6; ++i) {
    l.game.step();
    float now = l.lit.intensity();
    high = std::max(high, now);
    low = std::min(low, now);
    if ((now < before) == rising && now != before) {
      rising = !rising;
      ++turns;
    }
    before = now;
  }
  EXPECT_GT(high, 1);  // turns only once above maxLight
  EXPECT_LE(high, 1 + kStep * 1.01f);
  EXPECT_LE(low, 0);  // turns at minLight itself
  EXPECT_GE(low, -kStep * 1.01f);
  EXPECT_GE(turns, 5);  // 0.5 up, 1 down, 1 up, ... in 6 s
}

TEST(Lighting, MinLightTurnsAtEqualityMaxLightOnlyWhenExceeded) {
  // Steps of 0.25 from 0.5 reach 1 and 0 exactly.
  Lamp l(0.5f, [](Lighting& g) {
    g.flashingFlg = true;
    g.lighting = 4;
  });
  l.game.dt = 0.0625f;
  std::vector<float> seen;
  for (int i = 0; i < 11; ++i) {
    l.game.step();
    seen.push_back(l.lit.intensity());
  }
  // Frame 0 has no time in it; then 0.75, 1 (equal: no turn), 1.25 (turn), 1, ... 0 (turn).
  std::vector<float> want{0.5f, 0.75f, 1, 1.25f, 1, 0.75f, 0.5f, 0.25f, 0, 0.25f, 0.5f};
  EXPECT_EQ(seen, want);
}

TEST(Lighting, StartBlinkKeepsTheLightOffWithoutFading) {
  Lamp l(2, [](Lighting& g) { g.flashFlg = true; });
  EXPECT_FLOAT_EQ(l.at(0.1), 2);
  EXPECT_FALSE(l.lit.enabled());
  EXPECT_FLOAT_EQ(l.at(0.28), 2);
  EXPECT_FALSE(l.lit.enabled());
  l.at(0.31);
  EXPECT_TRUE(l.lit.enabled());
  EXPECT_NEAR(l.at(1.3), 1, 2.1 * kStep);  // fading from 0.3 s on
}

TEST(Lighting, FlashingOffWithAndWithoutANewRate) {
  auto flashing = [](float power) {
    return [power](Lighting& g) {
      g.flashingFlg = true;
      g.flashingOff = 5;
      g.flashingOffPower = power;
      g.flashingOffIntensity = 1;
    };
  };
  {
    SCOPED_TRACE("with power 2: the intensity jumps to 1 and fades at 2 per second");
    Lamp l(0.5f, flashing(2));
    l.at(4.98);
    EXPECT_TRUE(l.lighting->flashingFlg);
    EXPECT_FLOAT_EQ(l.at(5), 1);
    EXPECT_FALSE(l.lighting->flashingFlg);
    EXPECT_FLOAT_EQ(l.lighting->lighting, 2);
    EXPECT_NEAR(l.at(5.25), 0.5f, 1e-3);
    EXPECT_LE(l.at(6), 0);
  }
  {
    SCOPED_TRACE("with power 0: the intensity stays and fades at the old rate");
    Lamp l(0.5f, flashing(0));
    l.at(4.98);
    EXPECT_TRUE(l.lighting->flashingFlg);
    float at5 = l.at(5);
    EXPECT_FALSE(l.lighting->flashingFlg);
    EXPECT_GT(at5, 0.3f);  // on its way up again from 0 (0.5 up to 1, down to 0, up)
    EXPECT_NEAR(l.at(5.3), at5 - 0.3f, 1e-3);
  }
}

TEST(Lighting, StandsStillAtTimeScaleZero) {
  Lamp l(3, [](Lighting& g) {
    g.flashFlg = true;
    g.revOnTime = 1;
  });
  l.game.services.timeScale = 0;
  EXPECT_FLOAT_EQ(l.at(10), 3);
  EXPECT_FALSE(l.lit.enabled());  // the blink began at the start and waits with the clock
  EXPECT_FLOAT_EQ(l.lighting->lighting, 1);
}

TEST(Lighting, WithoutALightItsStepsEndAndTheRestGoesOn) {
  test::TestGame game;
  GameObject& obj = game.scene->createObject("dark");
  auto& g = obj.addComponent<Lighting>();
  g.flashFlg = true;
  g.revOnTime = 1;
  std::vector<std::string> problems;
  g.checkSetup(problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "its object has no Light to animate");
  game.runUntil(2);
  EXPECT_FLOAT_EQ(g.lighting, -1);  // the sequence that needs no light still ran
}

TEST(Lighting, ValidateNamesSettingsThatCannotWork) {
  Lamp l(1, [](Lighting& g) {
    g.keepTime = std::nanf("");
    g.flashingFlg = true;
    g.minLight = 2;
  });
  std::vector<std::string> problems;
  l.lighting->checkSetup(problems);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "'keepTime' is not a number",
                          "'minLight' is above 'maxLight': flashing turns at every step"}));
}

TEST(Thunder, RumblesADelayAfterEachFlash) {
  Lamp l(-1, [](Lighting& g) {
    g.flashingFlg = true;
    g.lighting = 4;
    g.minLight = -1;
    g.maxLight = 0.5f;  // a flash of 0.25 s every 0.75 s
  });
  GameObject& window = l.game.scene->createObject("window");
  auto& source = window.addComponent<AudioSource>();
  auto& thunder = window.addComponent<Thunder>();
  thunder.flash = &l.lit;
  thunder.delay = 0.4f;
  std::vector<double> played, flashes;
  for (int i = 0; i < 60 * 3; ++i) {
    const float before = l.lit.intensity();
    l.game.step();
    if (before <= 0 && l.lit.intensity() > 0) flashes.push_back(l.game.now());
    for (auto& r : source.requests()) {
      EXPECT_EQ(r.clip, "thunder");
      played.push_back(l.game.now());
    }
    source.requests().clear();
  }
  // Up from -1 past 0.5 and down to -1 again takes about 0.75 s: four flashes in 3 s, from
  // 0.25 s on, and each rumbles once, 0.4 s after it began.
  ASSERT_EQ(flashes.size(), 4u);
  EXPECT_NEAR(flashes[0], 0.25, 1.5 * kStep);
  ASSERT_EQ(played.size(), 4u);
  for (size_t i = 0; i < played.size(); ++i) EXPECT_NEAR(played[i], flashes[i] + 0.4, 1.5 * kStep);
}

}  // namespace
}  // namespace nh::game
