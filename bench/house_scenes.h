#pragma once
// Chapter-sized scenes made from the fixture scenes, for the benchmarks.
//
// The rooms of a fixture (the Test Room's "Room"; the Test Catch's house, its enemy, waypoints
// and ambience) are copied N times, each copy's references pointing into the copy, with one
// player, camera and interface kept. Copies stand either in a row 30 m apart (one room in view
// at a time) or packed wall to wall as a house of two storeys (rooms next door and upstairs
// within the view's reach, so a frame meets hundreds of renderers and dozens of lamps).
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace nh::bench {

// Settings whose strings are never paths of objects.
inline const std::set<std::string>& notPaths() {
  static const std::set<std::string> keys = {"name", "tag", "layer", "component", "behaviour",
                                             "prefab", "comment"};
  return keys;
}

inline std::string renamed(const std::string& s, const std::vector<std::string>& roots, int copy) {
  for (const auto& r : roots) {
    if (s == r) return fmt::format("{} {}", r, copy);
    if (s.rfind(r + "/", 0) == 0) return fmt::format("{} {}{}", r, copy, s.substr(r.size()));
  }
  return s;
}

inline void renamePaths(nlohmann::json& value, const std::vector<std::string>& roots, int copy) {
  if (value.is_object()) {
    for (auto& [key, v] : value.items()) {
      if (notPaths().count(key)) continue;
      if (v.is_string()) v = renamed(v.get<std::string>(), roots, copy);
      else renamePaths(v, roots, copy);
    }
  } else if (value.is_array()) {
    for (auto& v : value) {
      if (v.is_string()) v = renamed(v.get<std::string>(), roots, copy);
      else renamePaths(v, roots, copy);
    }
  }
}

// Where copy k stands, added to the fixture's own place of each repeated root.
struct Layout {
  float rowSpacing = 30;  // in a row along x, when columns is 0
  int columns = 0;        // packed: this many rooms along x, then rows along z, then storeys
  int rows = 1;
  float width = 8, depth = 12, storey = 4.1f;  // one room's step along x, z and up
  std::array<float, 3> offset(int k) const {
    if (columns <= 0) return {rowSpacing * float(k), 0, 0};
    const int perStorey = columns * std::max(rows, 1);
    return {width * float(k % columns), storey * float(k / perStorey),
            depth * float((k % perStorey) / columns)};
  }
};

// Rooms of the Test Room's size packed 4 along x and 3 along z a storey.
inline Layout houseLayout() {
  Layout l;
  l.columns = 4;
  l.rows = 3;
  return l;
}

// The fixture with its repeated roots copied `copies` times, laid out by `layout`.
inline nlohmann::json copiesOf(const nlohmann::json& scene, const std::vector<std::string>& repeated,
                               int copies, const Layout& layout) {
  nlohmann::json out = scene;
  out["name"] = fmt::format("{} x{}", scene.value("name", "Scene"), copies);
  out["objects"] = nlohmann::json::array();
  for (const nlohmann::json& o : scene["objects"]) {
    const std::string name = o.value("name", "");
    const bool repeats = std::find(repeated.begin(), repeated.end(), name) != repeated.end();
    out["objects"].push_back(o);
    if (!repeats) continue;
    for (int k = 1; k < copies; ++k) {
      nlohmann::json c = o;
      c["name"] = fmt::format("{} {}", name, k);
      renamePaths(c, repeated, k);
      nlohmann::json p = c.value("position", nlohmann::json::array({0, 0, 0}));
      const auto d = layout.offset(k);
      for (int axis = 0; axis < 3; ++axis) p[axis] = p[axis].get<float>() + d[std::size_t(axis)];
      c["position"] = p;
      out["objects"].push_back(c);
    }
  }
  return out;
}

}  // namespace nh::bench
