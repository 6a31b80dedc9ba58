#pragma once
// What the shell writer is made of: shell.cpp writes the rooms and the outside, openings.cpp
// reads, checks and frames the doorways and windows, stairs.cpp the flights and the railing
// round a stair well, format.cpp the JSON text of the files.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace nh::house::detail {

using Json = nlohmann::ordered_json;
inline constexpr double kEps = 1e-6;

// A rectangle in the plane of a wall (u along it, v up) or of a floor (u = x, v = z).
struct Rect {
  double u0, u1, v0, v1;
};

// The rectangle less the holes, cut into columns at the holes' edges; neighbouring columns
// with the same rows are joined again, so a wall with a doorway is three pieces.
std::vector<Rect> subtract(Rect r, const std::vector<Rect>& holes);

// A plan's number or [from, to] span at `key`, or an error naming `where`.
double num(const Json& j, const char* key, const std::string& where);
std::pair<double, double> span(const Json& j, const char* key, const std::string& where);
// [x, y, z] rounded to 0.1 mm, as the files hold it.
Json vec(double x, double y, double z);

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
  explicit Writer(const Json& plan);
  // The shell of one room of the plan's "rooms".
  Json room(const Json& r);
  // The outside skin of the outer walls, from the plinth to the eaves, with the glass.
  Json outside();

 private:
  // Where a flight starts and which way it climbs: the foot's middle, the yaw, width and run.
  struct Flight {
    double x, z, yaw, width, run;
  };

  void readOpenings(const char* key, bool window);
  void checkOpenings() const;
  const Json& material(const Json& name) const;
  std::vector<const Opening*> openingsOn(const Side& side, int storey) const;
  Rect hole(const Opening& o, double floor) const;
  void casing(Json& group, const Side& side, const Rect& h, bool window, const Json& trim);
  void reveals(Json& group, const Side& side, const Rect& h, bool window, double d0, double d1,
               const Json& trim);
  void pieces(Json& parts, const std::string& name, const Side& side, const std::vector<Rect>& rects,
              double d0, double d1, const Json& mat, bool solid);
  void add(Json& parts, const std::string& name, const Side& side, double u0, double u1, double v0,
           double v1, double d0, double d1, const Json& mat, bool solid);
  void flat(Json& parts, const std::string& name, const std::vector<Rect>& rects, double y0, double y1,
            const Json& mat, bool solid);
  void box(Json& parts, const std::string& name, std::pair<double, double> x,
           std::pair<double, double> y, std::pair<double, double> z, const Json& mat, bool solid);
  std::string comment() const;

  static bool inside(const Json& j, double x0, double x1, double z0, double z1);
  static Flight flight(const Json& st);
  static Json local(const std::string& name, Json position, Json scale, Json components,
                    double pitch = 0);
  static Json renderer(const Json& mat);
  Json stairs(const Json& st);
  void railing(Json& children, const Json& well, double floor, double x0, double x1, double z0,
               double z1);

  const Json& plan_;
  double thick_, doorW_, doorH_, winW_, winH_, sill_;
  std::vector<Storey> storeys_;
  std::vector<Opening> openings_;
};

}  // namespace nh::house::detail
