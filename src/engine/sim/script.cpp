/*
 * Turns script text into a list of checked actions ordered by time. parseScript reads the JSON and
 * gives each element to readAction, which finds the action's kind in the kinds() table, refuses
 * keys the table does not list for it and reads the rest through an ActionReader. A mistake ends
 * in a ScriptError naming the source and, within an action, its place, so faults found here
 * surface before a run starts. loadScript does the same for a file and also records its folder.
 */
#include "engine/sim/script.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include <fmt/format.h>

#include "engine/ads/ad_answers.h"
#include "engine/user_text.h"
#include "platform/scene.h"

namespace nh {

using nlohmann::json;

namespace {

struct KindInfo {
  Action::Kind kind;
  const char* name;
  std::set<std::string> keys;  // besides "t", "do" and "comment"
};

// A new action needs a row here and a case in readAction: the row makes the name and its keys
// known, the case reads them. A key listed but not read would be accepted and ignored. The table
// is static, so iterators from separate calls belong to the same vector and can be compared.
const std::vector<KindInfo>& kinds() {
  static const std::vector<KindInfo> table = {
      {Action::Kind::Joystick, "joystick", {"x", "y"}},
      {Action::Kind::Press, "press", {"button"}},
      {Action::Kind::Hold, "hold", {"button", "seconds"}},
      {Action::Kind::Release, "release", {"button"}},
      {Action::Kind::Look, "look", {"dx", "dy", "seconds"}},
      {Action::Kind::Tap, "tap", {"path"}},
      {Action::Kind::Call, "call", {"path", "behaviour", "operation", "arg"}},
      {Action::Kind::Toggle, "toggle", {"path", "value"}},
      {Action::Kind::Move, "move", {"path", "position", "rotation"}},
      {Action::Kind::Active, "active", {"path", "value"}},
      {Action::Kind::Enabled, "enabled", {"path", "component", "value"}},
      {Action::Kind::Scenes, "scenes", {"index", "files"}},
      {Action::Kind::TimeScale, "timeScale", {"value"}},
      {Action::Kind::Ads, "ads", {"answer"}},
      {Action::Kind::Back, "back", {"seconds"}},
      {Action::Kind::Dump, "dump", {"path"}},
      {Action::Kind::Stop, "stop", {}},
      {Action::Kind::Wait, "wait", {"seconds"}},
      {Action::Kind::WalkTo, "walk_to", {"path", "point", "radius", "seconds", "wait"}},
      {Action::Kind::LookAt, "look_at", {"path", "point", "seconds", "wait"}},
      {Action::Kind::TapPrompt, "tap_prompt", {"text", "path", "seconds", "wait"}},
  };
  return table;
}

std::string knownNames() {
  std::string out;
  for (const auto& k : kinds()) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

// Reads one action; `fail` throws with the action's place in front.
class ActionReader {
 public:
  // Keeps references to the action and the source name, so both must outlive the reader.
  ActionReader(const json& a, const std::string& source, int index)
      : a_(a), source_(source), index_(index) {}

  // Messages count from 1, so index 0 reads "action 1". Since this never returns, the readers
  // below can use a value right after checking it.
  [[noreturn]] void fail(const std::string& what) const {
    throw ScriptError(fmt::format("{}: action {}: {}", source_, index_ + 1, what));
  }
  // Null means the key is absent. A key present with a JSON null is still found, and then fails
  // the type check of whichever reader asked for it.
  const json* find(const char* key) const {
    auto it = a_.find(key);
    return it == a_.end() ? nullptr : &*it;
  }
  // Every number of an action ends up in a float somewhere, so it must fit one.
  double number(const char* key, std::optional<double> fallback = {}) const {
    const json* v = find(key);
    if (!v) {
      // The fallback covers a missing key only; a value of the wrong type fails even where there
      // is a fallback.
      if (fallback) return *fallback;
      fail(fmt::format("\"{}\" is missing", key));
    }
    if (!v->is_number()) fail(fmt::format("\"{}\" must be a number, not {}", key, shown(*v)));
    if (!fits(*v)) fail(fmt::format("\"{}\" is out of range: {}", key, shown(*v)));
    return v->get<double>();
  }
  // Refusing empty strings lets readAction use an empty `path` to mean that none was given.
  std::string text(const char* key) const {
    const json* v = find(key);
    if (!v) fail(fmt::format("\"{}\" is missing", key));
    if (!v->is_string() || v->get<std::string>().empty())
      fail(fmt::format("\"{}\" must be a non-empty string, not {}", key, shown(*v)));
    return v->get<std::string>();
  }
  // Only JSON booleans pass; 1 and "true" are refused.
  bool flag(const char* key) const {
    const json* v = find(key);
    if (!v) fail(fmt::format("\"{}\" is missing", key));
    if (!v->is_boolean()) fail(fmt::format("\"{}\" must be true or false, not {}", key, shown(*v)));
    return v->get<bool>();
  }
  // Absent gives nullopt, while a present but malformed value fails, so a caller can treat nullopt
  // as "not given".
  std::optional<glm::vec3> vec3(const char* key) const {
    const json* v = find(key);
    if (!v) return std::nullopt;
    if (!v->is_array() || v->size() != 3 || !std::all_of(v->begin(), v->end(), fits))
      fail(fmt::format("\"{}\" must be three numbers [x, y, z], not {}", key, shown(*v)));
    return glm::vec3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
  }
  // The type test comes first because get<double>() throws on anything but a number. The limit is
  // about 3.4e38 on either side, so 1e39 is refused here instead of overflowing when narrowed to
  // float.
  static bool fits(const json& v) {
    return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
  }
  static std::string shown(const json& v) { return clipped(v.dump()); }
  // Returns nullopt for an absent key so that each action can choose its own default or insist on
  // a value. Zero is allowed.
  std::optional<double> duration(const char* key) const {
    if (!find(key)) return std::nullopt;
    const double s = number(key);
    if (s < 0 || s > kMaxScriptTime)
      fail(fmt::format("\"{}\" must lie between 0 and {:g} seconds", key, kMaxScriptTime));
    return s;
  }

 private:
  const json& a_;
  const std::string& source_;
  int index_;
};

Action readAction(const json& a, const std::string& source, int index) {
  ActionReader r(a, source, index);
  // Tested before any key is read, so a bare number or string gets this message and not one about
  // a missing "t".
  if (!a.is_object()) r.fail("must be an object like {\"t\": 1, \"do\": \"tap\", ...}");
  Action act;
  // Remembers the place in the script as written, which the sort in parseScript would otherwise
  // lose.
  act.index = index;
  act.t = r.number("t");
  if (act.t < 0 || act.t > kMaxScriptTime)
    r.fail(fmt::format("\"t\" must lie between 0 and {:g} seconds", kMaxScriptTime));
  const std::string name = r.text("do");
  auto info = std::find_if(kinds().begin(), kinds().end(),
                           [&](const KindInfo& k) { return name == k.name; });
  if (info == kinds().end())
    r.fail(fmt::format("unknown action {}; known: {}", quote(name), knownNames()));
  act.kind = info->kind;
  // Unknown keys are errors, so a slip such as "second" for "seconds" is reported and not silently
  // dropped.
  for (const auto& [key, value] : a.items())
    if (key != "t" && key != "do" && key != "comment" && !info->keys.count(key))
      r.fail(fmt::format("\"{}\" does not take {}", name, quote(key)));

  using K = Action::Kind;
  switch (act.kind) {
    case K::Joystick:
      // A missing axis is 0, so {"x": 1} means (1, 0). The axes are limited one by one, so (1, 1)
      // passes although it is longer than 1.
      act.vec = {r.number("x", 0.0), r.number("y", 0.0)};
      if (std::abs(act.vec.x) > 1 || std::abs(act.vec.y) > 1)
        r.fail("joystick \"x\" and \"y\" must lie between -1 and 1");
      break;
    case K::Press:
    case K::Release:
      act.button = r.text("button");
      break;
    case K::Hold:
      act.button = r.text("button");
      act.seconds = r.duration("seconds");
      break;
    case K::Look:
      act.vec = {r.number("dx", 0.0), r.number("dy", 0.0)};
      act.seconds = r.duration("seconds");
      break;
    case K::Tap:
    case K::Dump:
      act.path = r.text("path");
      break;
    case K::Call:
      act.path = r.text("path");
      act.behaviour = r.text("behaviour");
      act.operation = r.text("operation");
      // The argument is optional; null, arrays and objects are refused.
      if (const json* arg = r.find("arg")) {
        if (!arg->is_boolean() && !arg->is_number() && !arg->is_string())
          r.fail("\"arg\" must be a boolean, a number or a string");
        act.arg = *arg;
      }
      break;
    case K::Toggle:
    case K::Active:
      act.path = r.text("path");
      act.flag = r.flag("value");
      break;
    case K::Enabled:
      act.path = r.text("path");
      act.component = r.text("component");
      act.flag = r.flag("value");
      break;
    case K::Scenes:
      if (r.find("index") && r.find("files"))
        r.fail("\"scenes\" takes \"index\" or \"files\", not both");
      // An empty "files" object falls through to the last branch and fails there, so this action
      // cannot leave a scenario with no scenes.
      if (r.find("index")) {
        act.indexFile = r.text("index");
      } else if (const json* files = r.find("files");
                 files && files->is_object() && !files->empty()) {
        for (const auto& [name, file] : files->items()) {
          if (!file.is_string() || file.get<std::string>().empty())
            r.fail(fmt::format("\"files\": scene \"{}\" needs a file name, not {}", name,
                               file.dump()));
          act.files.emplace_back(name, file.get<std::string>());
        }
      } else {
        r.fail(
            "\"scenes\" needs \"index\" (an index file) or \"files\" "
            "({\"Scene Name\": \"file.json\", ...})");
      }
      break;
    case K::Move:
      act.path = r.text("path");
      act.position = r.vec3("position");
      act.rotation = r.vec3("rotation");
      // Either one alone is enough; the other stays unset.
      if (!act.position && !act.rotation) r.fail("\"move\" needs \"position\" or \"rotation\"");
      break;
    case K::TimeScale:
      act.number = r.number("value");
      if (act.number < 0 || act.number > kMaxTimeScale)
        r.fail(fmt::format("\"value\" of a time scale must lie between 0 and {:g}", kMaxTimeScale));
      break;
    case K::Ads:
      // Has to come before the next line, which dereferences the result. The answer's content is
      // then checked while parsing, so a bad one does not wait until its time in the run.
      if (!r.find("answer")) r.fail("\"answer\" is missing");
      act.arg = *r.find("answer");
      if (std::string why; !ads::ScriptedAnswers::check(act.arg, why)) r.fail("\"answer\": " + why);
      break;
    case K::Back:
      act.seconds = r.duration("seconds");
      break;
    case K::Stop:
      break;
    case K::Wait:
      act.seconds = r.duration("seconds");
      // The other kinds that read "seconds" accept its absence, but a wait without a length would
      // mean nothing.
      if (!act.seconds) r.fail("\"wait\" needs \"seconds\"");
      break;
    case K::WalkTo:
    case K::LookAt:
      if (r.find("path")) act.path = r.text("path");
      act.point = r.vec3("point");
      // True when both or neither are given: with both, false == false; with neither, true ==
      // true. Exactly one makes the sides differ and passes.
      if (act.path.empty() == !act.point)
        r.fail(fmt::format("\"{}\" needs \"path\" (an object) or \"point\" [x, y, z], not both",
                           name));
      if (act.kind == K::WalkTo) {
        // The range is tested after narrowing to float, so a tiny value such as 1e-60, which
        // becomes 0, is refused too.
        act.radius = static_cast<float>(r.number("radius", double(kWalkRadius)));
        if (!(act.radius > 0) || act.radius > kMaxWalkRadius)
          r.fail(fmt::format("\"radius\" must be more than 0 and at most {:g} m", kMaxWalkRadius));
      }
      // These two kinds leave here with a time limit in every case, unlike "look" or "tap_prompt",
      // where `seconds` may stay unset.
      act.seconds =
          r.duration("seconds").value_or(act.kind == K::WalkTo ? kWalkSeconds : kLookSeconds);
      if (r.find("wait")) act.wait = r.flag("wait");
      break;
    case K::TapPrompt:
      // Giving neither is accepted. PlayerBot::tapPrompt finds an empty text in every label, so
      // with both empty a single offered prompt is tapped and several are reported as ambiguous.
      if (r.find("text") && r.find("path")) r.fail("\"tap_prompt\" takes \"text\" or \"path\", not both");
      if (r.find("text")) act.text = r.text("text");
      if (r.find("path")) act.path = r.text("path");
      act.seconds = r.duration("seconds");
      if (r.find("wait")) act.wait = r.flag("wait");
      break;
  }
  return act;
}

}  // namespace

const char* actionName(Action::Kind kind) {
  // A kind without a row in the table gives "?".
  for (const auto& k : kinds())
    if (k.kind == kind) return k.name;
  return "?";
}

Script parseScript(const std::string& text, const std::string& source) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // A number too large for a double is not a parse error to the library, but it is one here.
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 2, column 3: ..." -> from "parse"
    if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    // "number overflow parsing '1e999'"
    const std::size_t quote = what.find('\'');
    // The library reports an overflowing number with id 406 and the number in single quotes. The
    // substring drops both quotes: in "number overflow parsing '1e999'" the first is at 24 and the
    // length is 31, so 31 - 24 - 2 = 5 characters remain, "1e999".
    if (e.id == 406 && quote != std::string::npos)
      what = fmt::format("the number {} is too large to read (numbers must be finite)",
                         clipped(what.substr(quote + 1, what.size() - quote - 2), 40));
    throw ScriptError(fmt::format("{}: {}", source, clipped(what, 200)));
  }
  // An empty list is a valid script with no actions.
  if (!doc.is_array())
    throw ScriptError(
        fmt::format("{}: a script is a list of actions: [{{\"t\": 0, \"do\": ...}}]", source));
  Script script;
  for (std::size_t i = 0; i < doc.size(); ++i)
    script.actions.push_back(readAction(doc[i], source, static_cast<int>(i)));
  // The sort must be stable so that actions with the same time keep their written order. Times 2,
  // 1, 1 run as the second, third and then first action, each still carrying its original index.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const Action& a, const Action& b) { return a.t < b.t; });
  return script;
}

Script loadScript(const std::string& file) {
  std::string text, why;
  if (!readFileText(file, text, why))
    throw ScriptError(fmt::format("{}: cannot read the script: {}", file, why));
  Script script = parseScript(text, file);
  // Set only here, since parseScript knows just the text. A bare file name such as "a.json" has no
  // parent, so the folder is then empty.
  script.folder = std::filesystem::path(file).parent_path().string();
  return script;
}

}  // namespace nh
