#pragma once
// Checks of command-line values with messages in the game's words: a number names its range
// as written ("from 1 to 100000000"), NaN and infinities are refused, and CLI11's own errors
// are rewritten to say which option or argument was wrong.
#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace nh {

// A finite number from `lo` to `hi`.
CLI::Validator numberFrom(double lo, double hi);
// A whole number from `lo` to `hi`, written in decimal digits.
CLI::Validator wholeFrom(long long lo, long long hi);
// A seed: a whole number from 0 to 2^64 - 1.
CLI::Validator seedNumber();

// The message for a command line CLI11 refused, one line.
std::string usageMessage(const CLI::ParseError& e);

}  // namespace nh
