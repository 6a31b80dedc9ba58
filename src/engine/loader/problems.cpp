/*
 * Gathers what goes wrong during a load and turns it into lines of text. The public calls build a
 * Problem, either from a JSON value and its document or from a bare file name, and hand it to
 * keep. There repeats are dropped, errors are counted and the rest is stored in the order found,
 * so print and errorText follow that order.
 */
#include "engine/loader/problems.h"

#include <fmt/format.h>

#include "engine/user_text.h"

namespace nh {

// A line of 0 means the position is unknown, and the JSON pointer then takes its place: "a.json:
// error: at /objects/0: ..." instead of "a.json:12:7: error: ...".
std::string Problem::text() const {
  std::string out = file;
  if (pos.line > 0) out += fmt::format(":{}:{}", pos.line, pos.column);
  out += severity == Severity::Error ? ": error: " : ": warning: ";
  if (pos.line == 0 && !pointer.empty()) out += "at " + pointer + ": ";
  if (!object.empty()) out += object + ": ";
  // Names and values in the message come from the file: whatever they hold, a problem is one
  // line of plain text.
  return oneLine(out + message, 2000);
}

void Problems::add(Problem::Severity s, const JsonDoc& doc, const Json& at, bool key,
                   std::string object, std::string message) {
  Problem p;
  p.severity = s;
  p.file = doc.file();
  p.pos = key ? doc.whereKey(at) : doc.where(at);
  p.pointer = doc.pointer(at);
  p.object = std::move(object);
  p.message = std::move(message);
  keep(std::move(p));
}

void Problems::keep(Problem p) {
  // The same value at the same place is one problem, whichever copy of a prefab met it.
  std::string key = p.text();
  // The object is left out of this key because copies of a prefab differ in it. Without a line the
  // full text is the key, so the same message about two objects is kept twice.
  if (p.pos.line > 0)
    key = fmt::format("{}:{}:{}:{}:{}", p.file, p.pos.line, p.pos.column,
                      static_cast<int>(p.severity), p.message);
  // Repeats must leave before the count: warnings() subtracts errors_ from the list's size, so
  // errors_ has to equal the number of errors in list_.
  if (!seen_.insert(std::move(key)).second) return;
  if (p.severity == Problem::Severity::Error) ++errors_;
  list_.push_back(std::move(p));
}

void Problems::error(const JsonDoc& doc, const Json& at, std::string object, std::string message) {
  add(Problem::Severity::Error, doc, at, false, std::move(object), std::move(message));
}

void Problems::errorAtKey(const JsonDoc& doc, const Json& at, std::string object,
                          std::string message) {
  add(Problem::Severity::Error, doc, at, true, std::move(object), std::move(message));
}

void Problems::warning(const JsonDoc& doc, const Json& at, std::string object,
                       std::string message) {
  add(Problem::Severity::Warning, doc, at, false, std::move(object), std::move(message));
}

void Problems::fileError(std::string file, TextPos pos, std::string message) {
  Problem p;
  p.file = std::move(file);
  p.pos = pos;
  p.message = std::move(message);
  keep(std::move(p));
}

void Problems::fileWarning(std::string file, std::string message) {
  Problem p;
  p.severity = Problem::Severity::Warning;
  p.file = std::move(file);
  p.message = std::move(message);
  keep(std::move(p));
}

std::string Problems::errorText() const {
  std::string out;
  for (const Problem& p : list_) {
    if (p.severity != Problem::Severity::Error) continue;
    if (!out.empty()) out += '\n';
    out += p.text();
  }
  return out;
}

void Problems::print(std::ostream& out) const {
  for (const Problem& p : list_) out << p.text() << '\n';
}

}  // namespace nh
