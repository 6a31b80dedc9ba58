#pragma once
// Reading UTF-8 text one code point at a time, safely: a malformed or cut-off sequence never
// reads past the end of the text and comes out as U+FFFD, one for each maximal ill-formed
// part (as Unicode recommends), so the next well-formed character is kept.
#include <cstddef>
#include <string_view>

namespace nh::render {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point starting at `at`, moving `at` past it; `at` must be below text.size().
char32_t nextCodePoint(std::string_view text, std::size_t& at);

}  // namespace nh::render
