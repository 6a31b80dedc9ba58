// The flights of stairs and the railing round a stair well, as the shell writer places them.
#include <cmath>
#include <stdexcept>

#include "writer.h"

namespace nh::house::detail {

bool Writer::inside(const Json& j, double x0, double x1, double z0, double z1) {
  const auto [a0, a1] = span(j, "x", j.value("name", "stairs"));
  const auto [b0, b1] = span(j, "z", j.value("name", "stairs"));
  return a0 >= x0 - kEps && a1 <= x1 + kEps && b0 >= z0 - kEps && b1 <= z1 + kEps;
}

Writer::Flight Writer::flight(const Json& st) {
  const std::string name = st.value("name", "stairs");
  const auto [x0, x1] = span(st, "x", name);
  const auto [z0, z1] = span(st, "z", name);
  const std::string rises = st.at("rises").get<std::string>();
  if (rises == "north") return {(x0 + x1) / 2, z0, 0, x1 - x0, z1 - z0};
  if (rises == "south") return {(x0 + x1) / 2, z1, 180, x1 - x0, z1 - z0};
  if (rises == "east") return {x0, (z0 + z1) / 2, 90, z1 - z0, x1 - x0};
  if (rises == "west") return {x1, (z0 + z1) / 2, 270, z1 - z0, x1 - x0};
  throw std::runtime_error(name + ": 'rises' must be north, south, east or west");
}

Json Writer::local(const std::string& name, Json position, Json scale, Json components,
                  double pitch) {
  Json o{{"name", name}, {"layer", 9}, {"position", std::move(position)}};
  if (pitch != 0) o["rotation"] = vec(pitch, 0, 0);
  o["scale"] = std::move(scale);
  o["components"] = std::move(components);
  return o;
}

Json Writer::renderer(const Json& mat) {
  Json r{{"component", "MeshRenderer"}, {"mesh", "box"}};
  for (auto& [k, v] : mat.items()) r[k] = v;
  return r;
}

// A flight of solid steps from one storey's floor to the next, a ramp under the treads that
// feet and the walkable mesh follow, so a climb does not jolt the view at every step, and a
// banister with its rail on the open side.
Json Writer::stairs(const Json& st) {
  const std::string name = st.value("name", "Stairs");
  const int storey = st.at("storey").get<int>();
  if (storey + 1 >= int(storeys_.size())) throw std::runtime_error(name + ": no storey above");
  const Flight f = flight(st);
  const double rise = storeys_[storey + 1].floor - storeys_[storey].floor;
  const int n = st.at("steps").get<int>();
  if (n < 2) throw std::runtime_error(name + ": 'steps' must be 2 or more");
  const double tread = f.run / n, step = rise / n, length = std::hypot(f.run, rise);
  const double cosA = f.run / length, sinA = rise / length;
  const double pitch = -std::atan2(rise, f.run) * 180 / 3.14159265358979;
  const std::string open = st.value("open", "left");
  const double side = open == "left" ? -1 : 1;
  const Json& wood = material(st.at("material"));
  const Json& trim = material(plan_.at("trim"));
  const Json solid = Json{{"component", "BoxCollider"}};

  Json parts = Json::array();
  parts.push_back(local("Ramp", vec(0, rise / 2 - 0.1 * cosA, f.run / 2 + 0.1 * sinA),
                        vec(f.width, 0.2, length), Json::array({solid}), pitch));
  // Each tread's middle lies on the ramp, so a foot is never more than half a step off it.
  for (int k = 1; k <= n; ++k) {
    const double front = (k - 0.5) * tread, back = k == n ? f.run : (k + 0.5) * tread;
    parts.push_back(local("Step " + std::to_string(k), vec(0, k * step / 2, (front + back) / 2),
                          vec(f.width, k * step, back - front), Json::array({renderer(wood)})));
  }
  const double rail = side * (f.width / 2 - 0.03), height = 0.9;
  parts.push_back(local("Stringer", vec(side * (f.width / 2 + 0.02), rise / 2 - 0.08 * cosA, f.run / 2 + 0.08 * sinA),
                        vec(0.04, 0.36, length), Json::array({renderer(trim)}), pitch));
  parts.push_back(local("Handrail", vec(rail, rise / 2 + height, f.run / 2), vec(0.07, 0.06, length),
                        Json::array({renderer(trim)}), pitch));
  parts.push_back(local("Banister", vec(rail, rise / 2 + height / 2, f.run / 2),
                        vec(0.06, height * cosA, length), Json::array({solid}), pitch));
  for (int k = 1; k < n; ++k)
    parts.push_back(local("Baluster " + std::to_string(k), vec(rail, k * step + height / 2, k * tread),
                          vec(0.035, height, 0.035), Json::array({renderer(trim)})));
  parts.push_back(local("Newel", vec(rail, 0.55, 0.06), vec(0.1, 1.1, 0.1), Json::array({renderer(trim)})));
  return Json{{"name", name}, {"position", vec(f.x, storeys_[storey].floor, f.z)},
              {"rotation", vec(0, f.yaw, 0)}, {"children", parts}};
}

// A rail round the well's open edges: not along a wall, nor where a flight arrives.
void Writer::railing(Json& children, const Json& well, double floor, double x0, double x1, double z0, double z1) {
  const auto [wx0, wx1] = span(well, "x", "well");
  const auto [wz0, wz1] = span(well, "z", "well");
  struct Edge {
    const char* name;
    char axis;
    double line;
    int out;
    double a0, a1;
  };
  const Edge edges[] = {{"West", 'x', wx0, -1, wz0, wz1}, {"East", 'x', wx1, +1, wz0, wz1},
                        {"South", 'z', wz0, -1, wx0, wx1}, {"North", 'z', wz1, +1, wx0, wx1}};
  const Json& trim = material(plan_.at("trim"));
  Json parts = Json::array();
  for (const Edge& e : edges) {
    const double lo = e.axis == 'x' ? x0 : z0, hi = e.axis == 'x' ? x1 : z1;
    if (std::abs(e.line - lo) < kEps || std::abs(e.line - hi) < kEps) continue;  // a wall
    bool arrival = false;
    for (const Json& st : plan_.value("stairs", Json::array())) {
      const Flight f = flight(st);
      const double topX = f.x + std::sin(f.yaw * 3.14159265358979 / 180) * f.run;
      const double topZ = f.z + std::cos(f.yaw * 3.14159265358979 / 180) * f.run;
      if (std::abs((e.axis == 'x' ? topX : topZ) - e.line) < 1e-3) arrival = true;
    }
    if (arrival) continue;
    // Along the edge, less the wall skins at its ends.
    const double ends0 = e.axis == 'x' ? z0 : x0, ends1 = e.axis == 'x' ? z1 : x1;
    const double a0 = std::max(e.a0 - 0.08, ends0 + thick_), a1 = std::min(e.a1 + 0.08, ends1 - thick_);
    // d grows from the well's edge across the floor beyond it.
    const Side s{std::string(e.name) + " Rail", e.axis, e.line, e.out, a0, a1};
    Json group = Json::array();
    add(group, "Top Rail", s, a0, a1, floor + 0.92, floor + 0.98, 0.01, 0.08, trim, false);
    add(group, "Bottom Rail", s, a0, a1, floor + 0.04, floor + 0.1, 0.02, 0.07, trim, false);
    add(group, "Post 1", s, a0, a0 + 0.08, floor, floor + 1.05, 0, 0.08, trim, false);
    add(group, "Post 2", s, a1 - 0.08, a1, floor, floor + 1.05, 0, 0.08, trim, false);
    const int balusters = int((a1 - a0) / 0.2);
    for (int i = 1; i < balusters; ++i) {
      const double u = a0 + (a1 - a0) * i / balusters;
      add(group, "Baluster " + std::to_string(i), s, u - 0.0175, u + 0.0175, floor + 0.1,
          floor + 0.92, 0.03, 0.06, trim, false);
    }
    // The guard stops feet and agents; it is not seen.
    add(group, "Guard", s, a0, a1, floor, floor + 1.0, 0, 0.08, Json::object(), true);
    group.back()["components"].erase(0);
    parts.push_back(Json{{"name", s.name}, {"children", group}});
  }
  children.push_back(Json{{"name", "Well Railing"}, {"children", parts}});
}

}  // namespace nh::house::detail
