/*
 * Turns a house plan in JSON into box-built prefab text, one file a room and one for the outside.
 * The Writer constructor reads the shared sizes, storeys and openings once; room() and outside()
 * then only look them up. Both describe a wall as a Side, cut its openings out with subtract(),
 * and pass the remaining rectangles through pieces() and add(), which turn wall coordinates into
 * x, y and z for box(). Floors and ceilings take the shorter way through flat(). Positions are the
 * plan's own coordinates, not offsets from a room's corner.
 */
#include "shell.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "writer.h"

namespace nh::house {
namespace detail {

// Works column by column: each hole edge inside r becomes a cut, and each column keeps the heights
// that no hole covers. A wall 0..4 wide and 0..2.5 high with a doorway 1..2 wide and 0..2 high is
// cut at 0, 1, 2 and 4, which gives a full piece, a lintel from 2 to 2.5 and another full piece.
std::vector<Rect> subtract(Rect r, const std::vector<Rect>& holes) {
  std::vector<double> cuts{r.u0, r.u1};
  for (const Rect& h : holes)
    for (double u : {h.u0, h.u1})
      if (u > r.u0 + kEps && u < r.u1 - kEps) cuts.push_back(u);
  std::sort(cuts.begin(), cuts.end());
  // Edges closer than kEps count as one, or two openings sharing an edge would leave a sliver of a
  // column.
  cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double a, double b) { return b - a < kEps; }),
             cuts.end());
  std::vector<Rect> out;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    // Every hole edge inside r is a cut, so a hole spans a column wholly or not at all, and
    // testing the middle is enough.
    const double a = cuts[i], b = cuts[i + 1], mid = (a + b) / 2;
    std::vector<Rect> over;
    for (const Rect& h : holes)
      if (h.u0 < mid && h.u1 > mid) over.push_back(h);
    std::sort(over.begin(), over.end(), [](const Rect& x, const Rect& y) { return x.v0 < y.v0; });
    std::vector<std::pair<double, double>> rows;
    // v is the top of what has been covered so far, climbing through the holes from the lowest up.
    // Taking the larger of v and the hole's top lets overlapping holes merge, which needs the sort
    // by v0 above.
    double v = r.v0;
    for (const Rect& h : over) {
      if (h.v0 > v + kEps) rows.push_back({v, std::min(h.v0, r.v1)});
      v = std::max(v, h.v1);
    }
    if (r.v1 > v + kEps) rows.push_back({v, r.v1});
    for (const auto& row : rows) {
      const double v0 = row.first, v1 = row.second;
      // Columns come left to right, so a piece that ends at a and has the same heights is the
      // neighbour on the left; it is widened instead of starting a new box.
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
  // The contains test must come first: operator[] on a const Json is undefined for a missing key.
  if (!j.contains(key) || !j[key].is_number())
    throw std::runtime_error(where + ": '" + key + "' must be a number");
  return j[key].get<double>();
}

std::pair<double, double> span(const Json& j, const char* key, const std::string& where) {
  // Equal ends are refused as well as reversed ones, so callers can count on a width above zero.
  if (!j.contains(key) || !j[key].is_array() || j[key].size() != 2 || !j[key][0].is_number() ||
      !j[key][1].is_number() || j[key][0].get<double>() >= j[key][1].get<double>())
    throw std::runtime_error(where + ": '" + key + "' must be [from, to] with from < to");
  return {j[key][0].get<double>(), j[key][1].get<double>()};
}

namespace {

// Keeps four decimals, so 1.23456 becomes 1.2346, and arithmetic noise does not reach the written
// files.
double round4(double v) {
  const double r = std::round(v * 10000) / 10000;
  return r == 0 ? 0 : r;  // no "-0"
}

}  // namespace

Json vec(double x, double y, double z) { return Json::array({round4(x), round4(y), round4(z)}); }

// Keeps a reference to the plan, so the plan must outlive the writer.
Writer::Writer(const Json& plan) : plan_(plan) {
  // Half the plan's thickness: each side of a wall line gets its own skin this deep, and the two
  // back to back make the whole wall. A thickness of 0.2 gives skins of 0.1.
  thick_ = num(plan, "thickness", "plan") / 2;
  const Json& d = plan.at("door");
  doorW_ = num(d, "width", "door");
  doorH_ = num(d, "height", "door");
  const Json& w = plan.at("window");
  winW_ = num(w, "width", "window");
  winH_ = num(w, "height", "window");
  sill_ = num(w, "sill", "window");
  // The order in the plan matters: a storey is known by its index, and index + 1 is taken as the
  // one above.
  for (const Json& s : plan.at("storeys"))
    storeys_.push_back({num(s, "floor", "storey"), num(s, "ceiling", "storey")});
  readOpenings("doorways", false);
  readOpenings("windows", true);
  checkOpenings();
}

Json Writer::room(const Json& r) {
  const std::string name = r.at("name").get<std::string>();
  const int storey = r.at("storey").get<int>();
  // Checked here because storeys_ is indexed with it unchecked further down.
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
    // A well that only touches the room's edge does not count as overlapping it.
    if (wx1 <= x0 + kEps || wx0 >= x1 - kEps || wz1 <= z0 + kEps || wz0 >= z1 - kEps) continue;
    // One well cuts two slabs: with below = 0 it opens the ceilings of storey 0 and the floors of
    // storey 1.
    if (below == storey) ceilingHoles.push_back({wx0, wx1, wz0, wz1});
    if (below + 1 == storey) floorHoles.push_back({wx0, wx1, wz0, wz1});
  }
  for (const Json& p : r.value("patches", Json::array())) {
    const auto [px0, px1] = span(p, "x", "patch");
    const auto [pz0, pz1] = span(p, "z", "patch");
    patches.push_back({px0, px1, pz0, pz1});
    // The patch is also a hole in the main floor, so its own box fills the gap instead of lying in
    // the same place as the floor.
    floorHoles.push_back(patches.back());
  }
  // Floor and ceiling slabs share the space between storeys. With a ceiling at 2.5 and the next
  // floor at 2.7, both this and ceilingTop come to 2.6, so the slabs meet.
  const double floorBottom = storey == 0 ? s.floor - 0.2 : storeys_[storey - 1].ceiling + 0.1;
  const double ceilingTop =
      storey + 1 < int(storeys_.size()) ? storeys_[storey + 1].floor - 0.1 : s.ceiling + 0.1;
  flat(children, "Floor", subtract({x0, x1, z0, z1}, floorHoles), floorBottom, s.floor,
       material(r.at("floor")), true);
  for (std::size_t i = 0; i < patches.size(); ++i) {
    // patches was filled in the order of the plan's list, so the same index finds the name and
    // material.
    const Json& p = r["patches"][i];
    flat(children, p.at("name").get<std::string>(), {patches[i]}, floorBottom, s.floor,
         material(p.at("material")), true);
  }
  flat(children, "Ceiling", subtract({x0, x1, z0, z1}, ceilingHoles), s.ceiling, ceilingTop,
       material(r.at("ceiling")), false);

  // The x sides stop thick_ short at both ends, where the skins of the z sides already fill the
  // corners.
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
      // edge0 and edge1 are the well's limits across this wall, a0 and a1 its limits along it. The
      // wall is raised only where a limit lies on the wall line; with the next floor at 2.8,
      // ceilingTop is 2.7 and the extra piece ends at 2.8.
      const double edge0 = side.axis == 'x' ? h.u0 : h.v0, edge1 = side.axis == 'x' ? h.u1 : h.v1;
      const double a0 = side.axis == 'x' ? h.v0 : h.u0, a1 = side.axis == 'x' ? h.v1 : h.u1;
      if (std::abs(edge0 - side.line) < kEps || std::abs(edge1 - side.line) < kEps)
        skin.push_back({std::max(a0, side.u0), std::min(a1, side.u1), s.ceiling, ceilingTop + 0.1});
    }
    pieces(parts, "Wall", side, skin, 0, thick_, walls, true);
    // Skirting along the foot of the wall, broken by the doorways; the sides along z stop
    // short of the boards of the sides along x.
    const double inset = side.axis == 'x' ? 0.02 : 0;
    // Only doorways break the skirting; it runs on under windows whatever their sill.
    std::vector<Rect> doors;
    for (const Opening* o : here)
      if (!o->window) doors.push_back(hole(*o, s.floor));
    pieces(parts, "Skirting",
           side, subtract({side.u0 + inset, side.u1 - inset, s.floor, s.floor + 0.12}, doors),
           thick_, thick_ + 0.02, trim, false);
    int windows = 0;
    for (const Opening* o : here) {
      // A hidden opening has still been cut from the wall above; it only gets no trim and takes no
      // window number.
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
  // A flight belongs to the room on its lower storey that holds its whole span.
  for (const Json& st : plan_.value("stairs", Json::array()))
    if (st.at("storey").get<int>() == storey && inside(st, x0, x1, z0, z1))
      children.push_back(stairs(st));
  // The railing stands on the storey above the flight. Unlike the holes, which need only an
  // overlap, it needs the well wholly inside this room.
  for (const Json& well : plan_.value("wells", Json::array()))
    if (well.at("below").get<int>() + 1 == storey && inside(well, x0, x1, z0, z1))
      railing(children, well, s.floor, x0, x1, z0, z1);
  return Json{{"name", name + " Shell"}, {"comment", comment()}, {"children", children}};
}

// The outside skin of the outer walls, from the plinth to the eaves, with the glass.
Json Writer::outside() {
  const Json& f = plan_.at("footprint");
  const auto [x0, x1] = span(f, "x", "footprint");
  const auto [z0, z1] = span(f, "z", "footprint");
  const double bottom = num(f, "plinth", "footprint"), top = num(f, "eaves", "footprint");
  const Json& skin = material(f.at("walls"));
  const Json& trim = material(f.at("trim"));
  const Json& glass = material(plan_.at("glass"));
  // The inward signs are the reverse of those in room(), so this skin grows from the same wall
  // lines away from the house. Here the z sides are lengthened by thick_ to close the outer
  // corners.
  const Side sides[] = {{"South Front", 'z', z0, -1, x0 - thick_, x1 + thick_},
                        {"North Back", 'z', z1, +1, x0 - thick_, x1 + thick_},
                        {"West Side", 'x', x0, -1, z0, z1},
                        {"East Side", 'x', x1, +1, z0, z1}};
  Json children = Json::array();
  for (const Side& side : sides) {
    Json parts = Json::array();
    std::vector<Rect> holes;
    std::vector<const Opening*> here;
    // The skin is one sheet over all storeys, so the openings of every storey are gathered first.
    // here and holes grow together, and the loop below pairs them by index.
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
        // The glass straddles the wall line and is solid, so the window has a collider although
        // its wall is cut away.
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

const Json& Writer::material(const Json& name) const {
  const Json& all = plan_.at("materials");
  // The type is tested before the name is read as a string; dump() can print any wrong value in
  // the message.
  if (!name.is_string() || !all.contains(name.get<std::string>()))
    throw std::runtime_error("no material " + name.dump() + " in 'materials'");
  return all[name.get<std::string>()];
}

// A lone piece keeps the plain name, while several are numbered from 1, so a new opening can turn
// "Wall" into "Wall 1", "Wall 2" and so on.
void Writer::pieces(Json& parts, const std::string& name, const Side& side, const std::vector<Rect>& rects,
            double d0, double d1, const Json& mat, bool solid) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    add(parts, rects.size() == 1 ? name : name + " " + std::to_string(i + 1), side, r.u0, r.u1, r.v0,
        r.v1, d0, d1, mat, solid);
  }
}

// A box on a side: u along the wall, v up, d from the wall line toward the side's room.
void Writer::add(Json& parts, const std::string& name, const Side& side, double u0, double u1, double v0,
         double v1, double d0, double d1, const Json& mat, bool solid) {
  const double a = side.line + side.inward * d0, b = side.line + side.inward * d1;
  const double lo = std::min(a, b), hi = std::max(a, b);
  if (side.axis == 'z')
    box(parts, name, {u0, u1}, {v0, v1}, {lo, hi}, mat, solid);
  else
    box(parts, name, {lo, hi}, {v0, v1}, {u0, u1}, mat, solid);
}

void Writer::flat(Json& parts, const std::string& name, const std::vector<Rect>& rects, double y0, double y1,
          const Json& mat, bool solid) {
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Rect& r = rects[i];
    box(parts, rects.size() == 1 ? name : name + " " + std::to_string(i + 1), {r.u0, r.u1},
        {y0, y1}, {r.v0, r.v1}, mat, solid);
  }
}

void Writer::box(Json& parts, const std::string& name, std::pair<double, double> x,
         std::pair<double, double> y, std::pair<double, double> z, const Json& mat, bool solid) {
  // The material's keys are copied over these two, so a material may replace the mesh.
  Json renderer{{"component", "MeshRenderer"}, {"mesh", "box"}};
  for (auto& [k, v] : mat.items()) renderer[k] = v;
  // The renderer must stay first: railing() erases component 0 of its guard to leave only the
  // collider.
  Json components = Json::array({renderer});
  if (solid) components.push_back(Json{{"component", "BoxCollider"}});
  parts.push_back(Json{{"name", name},
                       {"layer", 9},
                       {"position", vec((x.first + x.second) / 2, (y.first + y.second) / 2,
                                        (z.first + z.second) / 2)},
                       {"scale", vec(x.second - x.first, y.second - y.first, z.second - z.first)},
                       {"components", components}});
}

std::string Writer::comment() const {
  return "Written by nh_house_shell from tools/house/plan.json: change the plan and run the tool "
         "(docs/house.md), not this file.";
}


}  // namespace detail

std::map<std::string, std::string> shellPrefabs(const nlohmann::ordered_json& plan) {
  using detail::Json;
  detail::Writer writer(plan);
  std::map<std::string, std::string> files;
  // Rooms naming the same prefab share a key, and the later one replaces the earlier.
  for (const Json& r : plan.at("rooms"))
    files["house/shell/" + r.at("prefab").get<std::string>() + ".json"] = format(writer.room(r));
  files["house/shell/outside.json"] = format(writer.outside());
  return files;
}

}  // namespace nh::house
