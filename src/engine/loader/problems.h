#pragma once
// Problems found while loading a scene: each names the file, the line and column (or the
// JSON path when a value has no place in a file), the object and what was expected.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/loader/json_doc.h"

namespace nh {

struct Problem {
  enum class Severity { Error, Warning };
  Severity severity = Severity::Error;
  std::string file;
  TextPos pos;
  std::string pointer;  // JSON path, when the line is unknown
  std::string object;   // "House/Kitchen/Drawer", when known
  std::string message;

  // "scenes/demo.json:12:7: error: Room/Lamp: Light 'intensity' expects a number, found ..."
  std::string text() const;
};

class Problems {
 public:
  // A problem with a value of `doc` (its line and column, or its JSON path).
  void error(const JsonDoc& doc, const Json& at, std::string object, std::string message);
  // The same, pointing at the value's key (unknown settings, misspelt keys).
  void errorAtKey(const JsonDoc& doc, const Json& at, std::string object, std::string message);
  void warning(const JsonDoc& doc, const Json& at, std::string object, std::string message);
  // A problem of a whole file (cannot open, malformed).
  void fileError(std::string file, TextPos pos, std::string message);
  // A warning about the scene a file built, found after loading (by the engine's backends).
  void fileWarning(std::string file, std::string message);

  const std::vector<Problem>& all() const { return list_; }
  int errors() const { return errors_; }
  int warnings() const { return static_cast<int>(list_.size()) - errors_; }
  // Every error, one a line, for SceneLoadError.
  std::string errorText() const;
  void print(std::ostream& out) const;

 private:
  void add(Problem::Severity s, const JsonDoc& doc, const Json& at, bool key, std::string object,
           std::string message);
  void keep(Problem p);
  std::vector<Problem> list_;
  std::set<std::string> seen_;  // a prefab's problem is told once, not once per copy
  int errors_ = 0;
};

}  // namespace nh
