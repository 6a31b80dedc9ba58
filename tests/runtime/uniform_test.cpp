// Seeded draws are the same on every platform: known values for a seed, and (built with GCC's
// library) the same numbers as its distributions, which the game used before.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services.h"
#include "platform/uniform.h"

namespace nh {
namespace {

TEST(UniformDraws, KnownValuesForASeed) {
  std::mt19937_64 engine(7);
  std::vector<int> ints;
  for (int i = 0; i < 6; ++i) ints.push_back(uniformInt(engine, -3, 10));
  std::vector<float> reals;
  for (int i = 0; i < 3; ++i) reals.push_back(uniformReal(engine, 2.0f, 5.0f));
  EXPECT_EQ(ints, (std::vector<int>{7, 10, -2, 9, -2, -3}));
  EXPECT_EQ(reals, (std::vector<float>{4.49756908f, 4.70213127f, 2.77147436f}));
  Random random(7);
  EXPECT_EQ(random.range(4, 5), 4);        // one value
  EXPECT_EQ(random.range(4, 4), 4);        // an empty range gives its start
  EXPECT_EQ(random.range(1.5f, 1.5f), 1.5f);
}

#if defined(__GLIBCXX__)
TEST(UniformDraws, SameAsTheStandardLibraryOfTheDesktop) {
  struct Range {
    int min, max;
  };
  const Range ranges[] = {{0, 0},       {0, 1},    {-5, 5},           {0, 99},
                          {7, 1000003}, {-1, 0},   {0, (1 << 30) + 7}, {INT32_MIN, INT32_MAX}};
  for (const Range& r : ranges) {
    std::mt19937_64 ours(11), theirs(11);
    std::uniform_int_distribution<int> d(r.min, r.max);
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(uniformInt(ours, r.min, r.max), d(theirs)) << r.min << ".." << r.max << " #" << i;
  }
  std::mt19937_64 ours(3), theirs(3);
  std::uniform_real_distribution<float> f(-2.0f, 7.5f);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 5000; ++i) {
    ASSERT_EQ(uniformReal(ours, -2.0f, 7.5f), f(theirs)) << i;
    ASSERT_EQ(uniformReal(ours, 0.0, 1.0), u(theirs)) << i;
  }
}
#endif

}  // namespace
}  // namespace nh
