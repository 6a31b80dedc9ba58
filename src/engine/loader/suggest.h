#pragma once
// " (did you mean 'Light'?)" for a misspelt name, or "".
#include <string>
#include <string_view>

namespace nh {

std::size_t editDistance(std::string_view a, std::string_view b);

template <class Names>
std::string suggestion(std::string_view name, const Names& names) {
  std::string best;
  std::size_t bestDistance = name.size() < 4 ? 1 : 2;
  for (const auto& candidate : names) {
    const std::string_view c(candidate);
    if (c == name) return std::string();
    // Names that differ in length by more than the distance allowed cannot be near: the
    // measure, which costs the product of the lengths, is kept for those that can.
    if ((name.size() > c.size() ? name.size() - c.size() : c.size() - name.size()) > bestDistance)
      continue;
    const std::size_t d = editDistance(name, candidate);
    if (d <= bestDistance && std::string_view(candidate) != name) {
      bestDistance = d;
      best = std::string(candidate);
    }
  }
  return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

}  // namespace nh
