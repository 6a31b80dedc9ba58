#include "shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace nh::house {
namespace {

using Json = nlohmann::ordered_json;
constexpr double kEps = 1e-6;

// A rectangle in the plane of a wall (u along it, v up) or of a floor (u = x, v = z).
struct Rect {
  double u0, u1, v0, v1;
};

// The rectangle less the holes, cut into columns at the holes' edges; neighbouring columns
// with the same rows are joined again, so a wall with a doorway is three pieces.
std::vector<Rect> subtract(Rect r, const std::vector<Rect>& holes) {
  std::vector<double> cuts{r.u0, r.u1};
  for (const Rect& h : holes)
    for (double u : {h.u0, h.u1})
      if (u > r.u0 + kEps && u < r.u1 - kEps) cuts.push_back(u);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a < kEps; }),
             cuts.end());
  std::vector<Rect> out;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double a = cuts[i], b = cuts[i + 1], mid = (a + b) / 2;
    std::vector<Rect> over;
    for (const Rect& h : holes)
      if (h.u0 < mid && h.u1 > mid) over.push_back(h);
    std::sort(over.begin(), over.end(), [](const Rect& x, const Rect& y) { return x.v0 < y.v0; });
    std::vector<std::pair<double, double>> rows;
    double v = r.v0;
    for (const Rect& h : over) {
      if (h.v0 > v + kEps) rows.push_back({v, std::min(h.v0, r.v1)});
      v = std::max(v, h.v1);
    }
    if (r.v1 > v + kEps) rows.push_back({v, r.v1});
    for (const auto& row : rows) {
      const double v0 = row.first, v1 = row.second;
      auto joins = std::find_if(out.begin(), out.end(), [&](const Rect& o) {
        return std::abs(o.u1 - a) < kEps && std::abs(o.v0 - v0) < kEps && std::abs(o.v1 - v1) < kEps;
      });
      if (joins != out.end())
        joins->u1 = b;
      else
        out.push_back({a, b, v0, v1});
    }
  }
  return out;
}

double num(const Json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_number())
    throw std::runtime_error(where + ": '" + key + "' must be a number");
  return j[key].get<double>();
}

std::pair<double, double> span(const Json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_array() || j[key].size() != 2 || !j[key][0].is_number() ||
      !j[key][1].is_number() || j[key][0].get<double>() >= j[key][1].get<double>())
    throw std::runtime_error(where + ": '" + key + "' must be [from, to] with from < to");
  return {j[key][0].get<double>(), j[key][1].get<double>()};
}

double round4(double v) {
  const double r = std::round(v * 10000) / 10000;
  return r == 0 ? 0 : r;  // no "-0"
}

Json vec(double x, double y, double z) { return Json::array({round4(x), round4(y), round4(z)}); }

struct Storey {
  double floor, ceiling;
};

// An opening in a wall line: a doorway from the floor, or a window above its sill.
struct Opening {
  std::string name;
  bool window;
  bool hidden = false;  // no casings or linings: whatever fills it passes for the wall
  int storey;
  char axis;    // the wall line is x = line ('x') or z = line ('z')
  double line;  // where the wall line is
  double at;    // the opening's middle along the wall
};

// One side of a room's walls, or of the house's outside.
struct Side {
  std::string name;
  char axis;
  double line;
  int inward;  // +1 when the room (or the outside) lies toward + of the line
  double u0, u1;
};

class Writer {
 public:
  explicit Writer(const Json& plan) : plan_(plan) {
    thick_ = num(plan, "thickness", "plan") / 2;
    const Json& d = plan.at("door");
    doorW_ = num(d, "width", "door");
    doorH_ = num(d, "height", "door");
    const Json& w = plan.at("window");
    winW_ = num(w, "width", "window");
    winH_ = num(w, "height", "window");
    sill_ = num(w, "sill", "window");
    for (const Json& s : plan.at("storeys"))
      storeys_.push_back({num(s, "floor", "storey"), num(s, "ceiling", "storey")});
    readOpenings("doorways", false);
    readOpenings("windows", true);
  }

  Json room(const Json& r) {
    const std::string name = r.at("name").get<std::string>();
    const int storey = r.at("storey").get<int>();
    if (storey < 0 || storey >= int(storeys_.size()))
      throw std::runtime_error("room '" + name + "': no storey " + std::to_string(storey));
    const auto [x0, x1] = span(r, "x", "room '" + name + "'");
    const auto [z0, z1] = span(r, "z", "room '" + name + "'");
    const Storey& s = storeys_[storey];
    const Json& walls = material(r.at("walls"));
    const Json& trim = material(plan_.at("trim"));

    Json children = Json::array();
    // Floor and ceiling, less the stair wells and the floor patches.
    std::vector<Rect> floorHoles, ceilingHoles, patches;
    for (const Json& well : plan_.value("wells", Json::array())) {
      const auto [wx0, wx1] = span(well, "x", "well");
      const auto [wz0, wz1] = span(well, "z", "well");
      const int below = well.at("below").get<int>();
      if (wx1 <= x0 + kEps || wx0 >= x1 - kEps || wz1 <= z0 + kEps || wz0 >= z1 - kEps) continue;
      if (below == storey) ceilingHoles.push_back({wx0, wx1, wz0, wz1});
      if (below + 1 == storey) floorHoles.push_back({wx0, wx1, wz0, wz1});
    }
    for (const Json& p : r.value("patches", Json::array())) {
      const auto [px0, px1] = span(p, "x", "patch");
      const auto [pz0, pz1] = span(p, "z", "patch");
      patches.push_back({px0, px1, pz0, pz1});
      floorHoles.push_back(patches.back());
    }
    const double floorBottom = storey == 0 ? s.floor - 0.2 : storeys_[storey - 1].ceiling + 0.1;
    const double ceilingTop =
        storey + 1 < int(storeys_.size()) ? storeys_[storey + 1].floor - 0.1 : s.ceiling + 0.1;
    flat(children, "Floor", subtract({x0, x1, z0, z1}, floorHoles), floorBottom, s.floor,
         material(r.at("floor")), true);
    for (std::size_t i = 0; i < patches.size(); ++i) {
      const Json& p = r["patches"][i];
      flat(children, p.at("name").get<std::string>(), {patches[i]}, floorBottom, s.floor,
           material(p.at("material")), true);
    }
    flat(children, "Ceiling", subtract({x0, x1, z0, z1}, ceilingHoles), s.ceiling, ceilingTop,
         material(r.at("ceiling")), false);

    const Side sides[] = {{"South Wall", 'z', z0, +1, x0, x1},
                          {"North Wall", 'z', z1, -1, x0, x1},
                          {"West Wall", 'x', x0, +1, z0 + thick_, z1 - thick_},
                          {"East Wall", 'x', x1, -1, z0 + thick_, z1 - thick_}};
    for (const Side& side : sides) {
      Json parts = Json::array();
      std::vector<Rect> holes;
      std::vector<const Opening*> here = openingsOn(side, storey);
      for (const Opening* o : here) holes.push_back(hole(*o, s.floor));
      std::vector<Rect> skin = subtract({side.u0, side.u1, s.floor, s.ceiling}, holes);
      // Where a stair well opens above this side, the wall goes on up to the floor above.
      for (const Rect& h : ceilingHoles) {
        const double edge0 = side.axis == 'x' ? h.u0 : h.v0, edge1 = side.axis == 'x' ? h.u1 : h.v1;
        const double a0 = side.axis == 'x' ? h.v0 : h.u0, a1 = side.axis == 'x' ? h.v1 : h.u1;
        if (std::abs(edge0 - side.line) < kEps || std::abs(edge1 - side.line) < kEps)
          skin.push_back({std::max(a0, side.u0), std::min(a1, side.u1), s.ceiling, ceilingTop + 0.1});
      }
      pieces(parts, "Wall", side, skin, 0, thick_, walls, true);
      // Skirting along the foot of the wall, broken by the doorways; the sides along z stop
      // short of the boards of the sides along x.
      const double inset = side.axis == 'x' ? 0.02 : 0;
      std::vector<Rect> doors;
      for (const Opening* o : here)
        if (!o->window) doors.push_back(hole(*o, s.floor));
      pieces(parts, "Skirting",
             side, subtract({side.u0 + inset, side.u1 - inset, s.floor, s.floor + 0.12}, doors),
             thick_, thick_ + 0.02, trim, false);
      int windows = 0;
      for (const Opening* o : here) {
        if (o->hidden) continue;
        Json group = Json::array();
        const Rect h = hole(*o, s.floor);
        casing(group, side, h, o->window, trim);
        reveals(group, side, h, o->window, 0, thick_, trim);
        if (o->window)
          add(group, "Stool", side, h.u0 - 0.1, h.u1 + 0.1, h.v0 - 0.04, h.v0, 0, thick_ + 0.05, trim, false);
        const std::string label = o->window ? "Window " + std::to_string(++windows) : o->name;
        parts.push_back(Json{{"name", label}, {"children", group}});
      }
      children.push_back(Json{{"name", side.name}, {"children", parts}});
    }
    for (const Json& st : plan_.value("stairs", Json::array()))
      if (st.at("storey").get<int>() == storey && inside(st, x0, x1, z0, z1))
        children.push_back(stairs(st));
    for (const Json& well : plan_.value("wells", Json::array()))
      if (well.at("below").get<int>() + 1 == storey && inside(well, x0, x1, z0, z1))
        railing(children, well, s.floor, x0, x1, z0, z1);
    return Json{{"name", name + " Shell"}, {"comment", comment()}, {"children", children}};
  }

  // The outside skin of the outer walls, from the plinth to the eaves, with the glass.
  Json outside() {
    const Json& f = plan_.at("footprint");
    const auto [x0, x1] = span(f, "x", "footprint");
    const auto [z0, z1] = span(f, "z", "footprint");
    const double bottom = num(f, "plinth", "footprint"), top = num(f, "eaves", "footprint");
    const Json& skin = material(f.at("walls"));
    const Json& trim = material(f.at("trim"));
    const Json& glass = material(plan_.at("glass"));
    const Side sides[] = {{"South Front", 'z', z0, -1, x0 - thick_, x1 + thick_},
                          {"North Back", 'z', z1, +1, x0 - thick_, x1 + thick_},
                          {"West Side", 'x', x0, -1, z0, z1},
                          {"East Side", 'x', x1, +1, z0, z1}};
    Json children = Json::array();
    for (const Side& side : sides) {
      Json parts = Json::array();
      std::vector<Rect> holes;
      std::vector<const Opening*> here;
      for (int st = 0; st < int(storeys_.size()); ++st)
        for (const Opening* o : openingsOn(side, st)) {
          here.push_back(o);
          holes.push_back(hole(*o, storeys_[st].floor));
        }
      pieces(parts, "Wall", side, subtract({side.u0, side.u1, bottom, top}, holes), 0, thick_, skin, true);
      int windows = 0;
      for (std::size_t i = 0; i < here.size(); ++i) {
        const Opening& o = *here[i];
        const Rect& h = holes[i];
        Json group = Json::array();
        casing(group, side, h, o.window, trim);
        if (o.window) {
          add(group, "Sill", side, h.u0 - 0.12, h.u1 + 0.12, h.v0 - 0.05, h.v0, -0.02, thick_ + 0.06, trim, false);
          add(group, "Glass", side, h.u0, h.u1, h.v0, h.v1, -0.01, 0.01, glass, true);
          const double mid = (h.u0 + h.u1) / 2;
          add(group, "Mullion", side, mid - 0.025, mid + 0.025, h.v0, h.v1, -0.03, 0.03, trim, false);
          add(group, "Transom", side, h.u0, h.u1, h.v1 - 0.42, h.v1 - 0.37, -0.03, 0.03, trim, false);
        }
        const std::string label = o.window ? "Window " + std::to_string(++windows) : o.name;
        parts.push_back(Json{{"name", label}, {"children", group}});
      }
      children.push_back(Json{{"name", side.name}, {"children", parts}});
    }
    return Json{{"name", "Outside Shell"}, {"comment", comment()}, {"children", children}};
  }

 private:
  void readOpenings(const char* key, bool window) {
    for (const Json& o : plan_.value(key, Json::array())) {
      Opening op;
      op.window = window;
      op.name = o.value("name", window ? "Window" : "Doorway");
      const std::string where = std::string(key) + " '" + op.name + "'";
      op.storey = o.at("storey").get<int>();
      op.hidden = o.value("hidden", false);
      if (o.contains("wallX")) {
        op.axis = 'x';
        op.line = num(o, "wallX", where);
        op.at = num(o, "z", where);
      } else {
        op.axis = 'z';
        op.line = num(o, "wallZ", where);
        op.at = num(o, "x", where);
      }
      openings_.push_back(op);
    }
  }

  const Json& material(const Json& name) const {
    const Json& all = plan_.at("materials");
    if (!name.is_string() || !all.contains(name.get<std::string>()))
      throw std::runtime_error("no material " + name.dump() + " in 'materials'");
    return all[name.get<std::string>()];
  }

  std::vector<const Opening*> openingsOn(const Side& side, int storey) const {
    std::vector<const Opening*> out;
    for (const Opening& o : openings_)
      if (o.storey == storey && o.axis == side.axis && std::abs(o.line - side.line) < kEps &&
          o.at > side.u0 && o.at < side.u1)
        out.push_back(&o);
    // West to east, south to north: the order their names count in.
    std::sort(out.begin(), out.end(), [](const Opening* a, const Opening* b) { return a->at < b->at; });
    return out;
  }

  Rect hole(const Opening& o, double floor) const {
    const double w = (o.window ? winW_ : doorW_) / 2;
    return o.window ? Rect{o.at - w, o.at + w, floor + sill_, floor + sill_ + winH_}
                    : Rect{o.at - w, o.at + w, floor, floor + doorH_};
  }

  // Boards framing an opening on the face of the wall: the two sides and the head.
  void casing(Json& group, const Side& side, const Rect& h, bool window, const Json& trim) {
    const double w = 0.08, d0 = thick_, d1 = thick_ + 0.025;
    const double foot = window ? h.v0 - 0.04 : h.v0;
    add(group, "Casing Left", side, h.u0 - w, h.u0, foot, h.v1 + w, d0, d1, trim, false);
    add(group, "Casing Right", side, h.u1, h.u1 + w, foot, h.v1 + w, d0, d1, trim, false);
    add(group, "Casing Head", side, h.u0 - w, h.u1 + w, h.v1, h.v1 + w, d0, d1, trim, false);
  }

  // Boards lining the opening's own sides and head, through this side's half of the wall.
  void reveals(Json& group, const Side& side, const Rect& h, bool window, double d0, double d1,
               const Json& trim) {
    const double t = 0.02;
    add(group, "Lining Left", side, h.u0, h.u0 + t, h.v0, h.v1, d0, d1, trim, false);
    add(group, "Lining Right", side, h.u1 - t, h.u1, h.v0, h.v1, d0, d1, trim, false);
    add(group, "Lining Head", side, h.u0, h.u1, h.v1 - t, h.v1, d0, d1, trim, false);
  }

  void pieces(Json& parts, const std::string& name, const Side& side, const std::vector<Rect>& rects,
              double d0, double d1, const Json& mat, bool solid) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      add(parts, rects.size() == 1 ? name : name + " " + std::to_string(i + 1), side, r.u0, r.u1, r.v0,
          r.v1, d0, d1, mat, solid);
    }
  }

  // A box on a side: u along the wall, v up, d from the wall line toward the side's room.
  void add(Json& parts, const std::string& name, const Side& side, double u0, double u1, double v0,
           double v1, double d0, double d1, const Json& mat, bool solid) {
    const double a = side.line + side.inward * d0, b = side.line + side.inward * d1;
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (side.axis == 'z')
      box(parts, name, {u0, u1}, {v0, v1}, {lo, hi}, mat, solid);
    else
      box(parts, name, {lo, hi}, {v0, v1}, {u0, u1}, mat, solid);
  }

  void flat(Json& parts, const std::string& name, const std::vector<Rect>& rects, double y0, double y1,
            const Json& mat, bool solid) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      box(parts, rects.size() == 1 ? name : name + " " + std::to_string(i + 1), {r.u0, r.u1},
          {y0, y1}, {r.v0, r.v1}, mat, solid);
    }
  }

  void box(Json& parts, const std::string& name, std::pair<double, double> x,
           std::pair<double, double> y, std::pair<double, double> z, const Json& mat, bool solid) {
    Json renderer{{"component", "MeshRenderer"}, {"mesh", "box"}};
    for (auto& [k, v] : mat.items()) renderer[k] = v;
    Json components = Json::array({renderer});
    if (solid) components.push_back(Json{{"component", "BoxCollider"}});
    parts.push_back(Json{{"name", name},
                         {"layer", 9},
                         {"position", vec((x.first + x.second) / 2, (y.first + y.second) / 2,
                                          (z.first + z.second) / 2)},
                         {"scale", vec(x.second - x.first, y.second - y.first, z.second - z.first)},
                         {"components", components}});
  }

  static bool inside(const Json& j, double x0, double x1, double z0, double z1) {
    const auto [a0, a1] = span(j, "x", j.value("name", "stairs"));
    const auto [b0, b1] = span(j, "z", j.value("name", "stairs"));
    return a0 >= x0 - kEps && a1 <= x1 + kEps && b0 >= z0 - kEps && b1 <= z1 + kEps;
  }

  // Where a flight starts and which way it climbs: the foot's middle, the yaw, width and run.
  struct Flight {
    double x, z, yaw, width, run;
  };
  static Flight flight(const Json& st) {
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

  static Json local(const std::string& name, Json position, Json scale, Json components,
                    double pitch = 0) {
    Json o{{"name", name}, {"layer", 9}, {"position", std::move(position)}};
    if (pitch != 0) o["rotation"] = vec(pitch, 0, 0);
    o["scale"] = std::move(scale);
    o["components"] = std::move(components);
    return o;
  }

  static Json renderer(const Json& mat) {
    Json r{{"component", "MeshRenderer"}, {"mesh", "box"}};
    for (auto& [k, v] : mat.items()) r[k] = v;
    return r;
  }

  // A flight of solid steps from one storey's floor to the next, a ramp under the treads that
  // feet and the walkable mesh follow (each step is too high to walk up by itself), and a
  // banister with its rail on the open side.
  Json stairs(const Json& st) {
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
  void railing(Json& children, const Json& well, double floor, double x0, double x1, double z0, double z1) {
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

  std::string comment() const {
    return "Written by nh_house_shell from tools/house/plan.json: change the plan and run the tool "
           "(docs/house.md), not this file.";
  }

  const Json& plan_;
  double thick_, doorW_, doorH_, winW_, winH_, sill_;
  std::vector<Storey> storeys_;
  std::vector<Opening> openings_;
};

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string compact(const Json& v) {
  if (v.is_object()) {
    std::string s = "{";
    for (auto it = v.begin(); it != v.end(); ++it)
      s += (it == v.begin() ? "" : ", ") + Json(it.key()).dump() + ": " + compact(it.value());
    return s + "}";
  }
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + compact(v[i]);
    return s + "]";
  }
  if (v.is_number_float()) return number(v.get<double>());
  return v.dump();
}

void pretty(const Json& v, int indent, std::string& out) {
  const std::string one = compact(v);
  if (indent + one.size() <= 150 || !(v.is_object() || v.is_array())) {
    out += one;
    return;
  }
  const std::string pad(indent + 2, ' ');
  if (v.is_object()) {
    out += "{\n";
    for (auto it = v.begin(); it != v.end(); ++it) {
      out += pad + Json(it.key()).dump() + ": ";
      pretty(it.value(), indent + 2, out);
      out += std::next(it) == v.end() ? "\n" : ",\n";
    }
  } else {
    out += "[\n";
    for (std::size_t i = 0; i < v.size(); ++i) {
      out += pad;
      pretty(v[i], indent + 2, out);
      out += i + 1 == v.size() ? "\n" : ",\n";
    }
  }
  out += std::string(indent, ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

std::string format(const nlohmann::ordered_json& value) {
  std::string out;
  pretty(value, 0, out);
  return out + "\n";
}

std::map<std::string, std::string> shellPrefabs(const nlohmann::ordered_json& plan) {
  Writer writer(plan);
  std::map<std::string, std::string> files;
  for (const Json& r : plan.at("rooms"))
    files["house/shell/" + r.at("prefab").get<std::string>() + ".json"] = format(writer.room(r));
  files["house/shell/outside.json"] = format(writer.outside());
  return files;
}

}  // namespace nh::house
