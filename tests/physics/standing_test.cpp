// A player who does nothing stands still: at rest on a floor its body keeps its place for
// ten minutes, wherever in the house it stands.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace nh::test
