// The doorways and windows of the plan: read, checked against the walls that hold them, found
// on a wall, cut out of it and framed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "writer.h"

namespace nh::house::detail {

namespace {
std::string metres(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

// An opening that no wall holds would be left out without a word, and a window in an inner
// wall would have no glass: both are errors that name the opening.
void Writer::checkOpenings() const {
  const Json& f = plan_.at("footprint");
  const auto [fx0, fx1] = span(f, "x", "footprint");
  const auto [fz0, fz1] = span(f, "z", "footprint");
  for (const Opening& o : openings_) {
    const std::string what = std::string(o.window ? "window" : "doorway") + " '" + o.name +
                             "' (storey " + std::to_string(o.storey) + ", wall " + o.axis + " = " +
                             metres(o.line) + ", at " + metres(o.at) + ")";
    if (o.storey < 0 || o.storey >= int(storeys_.size())) throw std::runtime_error(what + ": no such storey");
    const double half = (o.window ? winW_ : doorW_) / 2;
    bool held = false;
    for (const Json& r : plan_.at("rooms")) {
      if (r.at("storey").get<int>() != o.storey) continue;
      const std::string name = "room '" + r.at("name").get<std::string>() + "'";
      const auto [x0, x1] = span(r, "x", name);
      const auto [z0, z1] = span(r, "z", name);
      const double l0 = o.axis == 'x' ? x0 : z0, l1 = o.axis == 'x' ? x1 : z1;
      const double a0 = o.axis == 'x' ? z0 : x0, a1 = o.axis == 'x' ? z1 : x1;
      if ((std::abs(o.line - l0) < kEps || std::abs(o.line - l1) < kEps) &&
          o.at - half >= a0 + thick_ - kEps && o.at + half <= a1 - thick_ + kEps)
        held = true;
    }
    if (!held)
      throw std::runtime_error(what + " is in no wall of a room of its storey, or runs past the wall's end");
    const bool outer = o.axis == 'x' ? std::abs(o.line - fx0) < kEps || std::abs(o.line - fx1) < kEps
                                     : std::abs(o.line - fz0) < kEps || std::abs(o.line - fz1) < kEps;
    if (o.window && !outer) throw std::runtime_error(what + " is not in an outer wall, where its glass goes");
  }
}

void Writer::readOpenings(const char* key, bool window) {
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

std::vector<const Opening*> Writer::openingsOn(const Side& side, int storey) const {
  std::vector<const Opening*> out;
  for (const Opening& o : openings_)
    if (o.storey == storey && o.axis == side.axis && std::abs(o.line - side.line) < kEps &&
        o.at > side.u0 && o.at < side.u1)
      out.push_back(&o);
  // West to east, south to north: the order their names count in.
  std::sort(out.begin(), out.end(), [](const Opening* a, const Opening* b) { return a->at < b->at; });
  return out;
}

Rect Writer::hole(const Opening& o, double floor) const {
  const double w = (o.window ? winW_ : doorW_) / 2;
  return o.window ? Rect{o.at - w, o.at + w, floor + sill_, floor + sill_ + winH_}
                  : Rect{o.at - w, o.at + w, floor, floor + doorH_};
}

// Boards framing an opening on the face of the wall: the two sides and the head.
void Writer::casing(Json& group, const Side& side, const Rect& h, bool window, const Json& trim) {
  const double w = 0.08, d0 = thick_, d1 = thick_ + 0.025;
  const double foot = window ? h.v0 - 0.04 : h.v0;
  add(group, "Casing Left", side, h.u0 - w, h.u0, foot, h.v1 + w, d0, d1, trim, false);
  add(group, "Casing Right", side, h.u1, h.u1 + w, foot, h.v1 + w, d0, d1, trim, false);
  add(group, "Casing Head", side, h.u0 - w, h.u1 + w, h.v1, h.v1 + w, d0, d1, trim, false);
}

// Boards lining the opening's own sides and head, through this side's half of the wall.
void Writer::reveals(Json& group, const Side& side, const Rect& h, bool window, double d0, double d1,
             const Json& trim) {
  const double t = 0.02;
  add(group, "Lining Left", side, h.u0, h.u0 + t, h.v0, h.v1, d0, d1, trim, false);
  add(group, "Lining Right", side, h.u1 - t, h.u1, h.v0, h.v1, d0, d1, trim, false);
  add(group, "Lining Head", side, h.u0, h.u1, h.v1 - t, h.v1, d0, d1, trim, false);
}

}  // namespace nh::house::detail
