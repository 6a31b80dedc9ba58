/*
 * Checks option values while CLI11 parses and words the refusals. The three validators share one
 * strict number reader and answer with an empty string to accept or a message to refuse.
 * usageMessage then turns whatever CLI11 throws into one line.
 */
#include "app/cli_checks.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/user_text.h"

namespace nh {
namespace {

// Succeeds only if the entire text is one number: "12x" stops at the x, so ptr falls short of end.
// Empty text and values too large for T fail through ec.
template <class T>
bool whole(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

}  // namespace

CLI::Validator numberFrom(double lo, double hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        double v = 0;
        // from_chars also reads "inf" and "nan", hence the test for a finite value.
        if (whole(text, v) && std::isfinite(v) && v >= lo && v <= hi) return "";
        return fmt::format("{} is not a number from {} to {}", quote(text, 30), lo, hi);
      },
      fmt::format("NUMBER {}-{}", lo, hi));
}

CLI::Validator wholeFrom(long long lo, long long hi) {
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        long long v = 0;
        if (whole(text, v) && v >= lo && v <= hi) return "";
        return fmt::format("{} is not a whole number from {} to {}", quote(text, 30), lo, hi);
      },
      fmt::format("{}-{}", lo, hi));
}

CLI::Validator seedNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::uint64_t v = 0;
        // An unsigned target refuses a minus sign, and 2^64 is out of range.
        if (whole(text, v)) return "";
        return fmt::format("{} is not a seed: a seed is a whole number from 0 to {}",
                           quote(text, 30), std::numeric_limits<std::uint64_t>::max());
      },
      "0-2^64-1");
}

std::string usageMessage(const CLI::ParseError& e) {
  std::string what = e.what();
  // "The following argument was not expected: --bogus" / "... arguments were not expected: a b"
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    // For "...not expected: --bogus x" this skips the colon and space, then keeps "--bogus", the
    // first extra only.
    const std::size_t colon = what.find(": ");
    const std::string extras = colon == std::string::npos ? what : what.substr(colon + 2);
    const std::string first = extras.substr(0, extras.find(' '));
    // A lone "-" counts as an argument, not an option.
    what = first.size() > 1 && first[0] == '-'
               ? fmt::format("unknown option {}", quote(first, 40))
               : fmt::format("unexpected argument {}", quote(first, 40));
  }
  return oneLine(what, 300);
}

}  // namespace nh
