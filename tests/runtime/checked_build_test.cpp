// The address and undefined-behaviour checking build stops at the first fault it sees, with its
// report: a fault that only printed a line and went on would leave its test passing.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define NH_CHECKED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query needs its own nested #if: a compiler without __has_feature could not parse it in one
// condition with the test for its existence.
#define NH_CHECKED_BUILD 1
#endif
#endif

#ifdef NH_CHECKED_BUILD
namespace {

// `make` commits the fault in a child process; `report` is a pattern searched for in what that
// child prints to stderr.
struct Fault {
  const char* what;
  std::function<void()> make;
  std::string report;
};

TEST(CheckedBuild, EachKindOfFaultEndsTheRunWithItsReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<Fault> faults = {
      {"a float too large for its integer",
       [] {
         volatile float big = 1e20f;
         // Volatile keeps the optimizer from folding or dropping the conversion, so the fault
         // really happens at run time.
         volatile int i = static_cast<int>(big);
         (void)i;
       },
       "runtime error: .*outside the range"},
      {"a signed sum past the largest int",
       [] {
         volatile int most = INT_MAX;
         volatile int sum = most + 1;
         (void)sum;
       },
       "runtime error: signed integer overflow"},
      {"an index past a vector's end, inside its capacity",
       [] {
         std::vector<int> v;
         v.reserve(8);
         v.push_back(1);
         // Size is 1 but room for 8 is reserved, so v[3] reads memory the vector owns. The
         // expected text is therefore the library's own bounds assertion.
         volatile int x = v[3];
         (void)x;
       },
       "__n < this->size"},
      {"a block read after it was freed",
       [] {
         auto* p = new int(1);
         delete p;
         volatile int x = *p;
         (void)x;
       },
       "heap-use-after-free"},
  };
  for (const Fault& f : faults) {
    // Passes only if the child fails and its output matches. A fault that lets the run go on
    // reaches _Exit(0), and that clean exit fails the test even when the report was printed.
    EXPECT_DEATH(
        {
          f.make();
          std::fprintf(stderr, "went on\n");
          std::_Exit(0);
        },
        f.report)
        << f.what;
  }
}

}  // namespace
#endif
