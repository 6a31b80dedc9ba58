/*
 * Breaks text greedily: words gather in `current` until one more would measure too wide, then that
 * line is written out and the word starts the next.
 */
#include "engine/render/text_wrap.h"

namespace nh::render {

std::string wrapToWidth(const std::string& text, float width,
                        const std::function<float(std::string_view)>& measure) {
  // Written this way round so that a NaN width also returns the text unchanged.
  if (!(width > 0)) return text;
  std::string out;
  std::string_view rest = text;
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    std::string current;
    std::size_t at = 0;
    while (at <= line.size()) {
      std::size_t space = line.find(' ', at);
      if (space == std::string_view::npos) space = line.size();
      const std::string_view word = line.substr(at, space - at);
      std::string wider = current.empty() ? std::string(word) : current + ' ' + std::string(word);
      // An empty `current` takes its word unmeasured, so an overlong word cannot loop or leave a
      // blank line before it.
      if (!current.empty() && measure(wider) > width) {
        out += current;
        out += '\n';
        current = std::string(word);
      } else {
        current = std::move(wider);
      }
      at = space + 1;
    }
    out += current;
    if (end == std::string_view::npos) break;
    out += '\n';
    rest = rest.substr(end + 1);
  }
  return out;
}

}  // namespace nh::render
