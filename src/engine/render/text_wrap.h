#pragma once
// Breaking a label's text into lines that fit its box: at spaces, each line as long as fits.
#include <functional>
#include <string>
#include <string_view>

namespace nh::render {

// `text` with its lines (split at '\n') broken at spaces so that each is at most `width` wide
// as `measure` reads a line; a word wider than `width` stands on a line of its own. A width
// of 0 or less leaves the text as it is.
std::string wrapToWidth(const std::string& text, float width,
                        const std::function<float(std::string_view)>& measure);

}  // namespace nh::render
