// A player who does nothing stands still: at rest on a floor its body keeps its place for
// ten minutes, wherever in the house it stands, and on a ramp as steep as a staircase's.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/trigonometric.hpp>

#include "room.h"

namespace nh::test {
namespace {

TEST(Standing, TenMinutesAtRestKeepThePlace) {
  struct Case {
    glm::vec3 floor;  // the centre of the floor's top
    glm::vec3 feet;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{0, 0, 0}, {3, 0, 0}},
      {{0, 0, 0}, {8.5f, 0, -8.5f}},  {{0, 0, 0}, {-7.5f, 0, -4.5f}},
      {{0, 0, 0}, {4.5f, 0, 0}},      {{0, 2.7f, 0}, {1.5f, 2.7f, 4.5f}},
      {{40, 0, -25}, {43, 0, -25}},   {{-120, 0.5f, 300}, {-117.25f, 0.5f, 306}},
  };
  for (const Case& c : cases) {
    Room r;
    r.box("Floor", c.floor - glm::vec3(0, 0.1f, 0), {20, 0.2f, 20});
    GameObject& p = r.player(c.feet);
    r.seconds(1);  // it settles onto the floor
    const glm::vec3 settled = p.transform().position();
    EXPECT_NEAR(settled.y, c.feet.y + 0.9f, 0.03f);
    r.seconds(600);
    const glm::vec3 moved = p.transform().position() - settled;
    const auto where = ::testing::Message() << "feet at " << c.feet.x << ", " << c.feet.y << ", "
                                            << c.feet.z;
    EXPECT_LT(glm::length(moved), 1e-4f) << where << ": moved " << moved.x << ", " << moved.y
                                          << ", " << moved.z;
  }
}

// A ramp rising along +z at each angle: the player walks up it and, once it lets go of the
// stick, stays where it stopped instead of sliding back down.
TEST(Standing, ARampIsWalkedUpAndStoodOn) {
  for (const float degrees : {10.0f, 28.0f, 40.0f}) {
    Room r;
    r.box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    GameObject& ramp = r.box("Ramp", {0, 0, 0}, {2, 0.2f, 12});
    const float a = glm::radians(degrees);
    // Its top surface passes through the origin, rising toward +z.
    ramp.transform().setPosition({0, -0.1f * std::cos(a), 0.1f * std::sin(a)});
    ramp.transform().setEulerAngles({-degrees, 0, 0});
    GameObject& p = r.player({0, 0, -1});
    r.seconds(0.5f);
    const int frames = int(std::round(2 / r.dt));
    for (int i = 0; i < frames; ++i) {
      p.transform().translate(glm::vec3(0, 0, 1.5f) * r.dt, Space::World);
      r.step();
    }
    const glm::vec3 stopped = p.transform().position();
    EXPECT_GT(stopped.z, 0.8f) << degrees << " degrees";
    EXPECT_NEAR(stopped.y - 0.9f, stopped.z * std::tan(a), 0.3f) << degrees << " degrees: on the ramp";
    r.seconds(10);
    EXPECT_LT(glm::distance(p.transform().position(), stopped), 0.01f) << degrees << " degrees";
  }
}

}  // namespace
}  // namespace nh::test
