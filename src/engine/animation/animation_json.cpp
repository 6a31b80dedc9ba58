/*
 * Converts animation clips and controllers from JSON to engine data and back. Reading is strict:
 * small typed helpers check kinds, ranges and key names, and the first problem throws an
 * AnimationDataError pointing at the offending value. parseController works in dependency order,
 * because states look up clips by name and transitions look up states and flags. Names become
 * indexes while reading, and the writers turn those indexes back into names.
 */
#include "engine/animation/animation_json.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include <fmt/format.h>

namespace nh {

namespace {

using json = nlohmann::ordered_json;

// The exception keeps the address of `where`, not a copy, so pass a reference into the document
// being read; a temporary would dangle by the time the error is caught. [[noreturn]] lets
// functions such as property() end in a call to this without a return.
[[noreturn]] void fail(const json& where, const std::string& what) {
  throw AnimationDataError(where, what);
}

// Strings are quoted in full; other values appear as JSON up to 24 characters and as their type
// name beyond that, so [1,2] prints as it is and a long list prints as "array".
std::string found(const json& v) {
  if (v.is_string()) return fmt::format("\"{}\"", v.get<std::string>());
  return v.dump().size() <= 24 ? v.dump() : std::string(v.type_name());
}

// Needs an object, since key() throws on the iterators of other kinds; callers run object() first.
// The error points at the value under the unknown key, not at the whole object.
void onlyKeys(const json& v, std::initializer_list<std::string_view> keys) {
  for (auto it = v.begin(); it != v.end(); ++it)
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
      std::string known;
      for (std::string_view k : keys)
        known += fmt::format("{}\"{}\"", known.empty() ? "" : ", ", k);
      fail(it.value(), fmt::format("unknown key \"{}\" (known: {})", it.key(), known));
    }
}

const json& object(const json& v, std::string_view what) {
  if (!v.is_object()) fail(v, fmt::format("expected {} (an object), found {}", what, found(v)));
  return v;
}

const json& list(const json& v, std::string_view what) {
  if (!v.is_array()) fail(v, fmt::format("expected {} (a list), found {}", what, found(v)));
  return v;
}

// The range check runs on the double, before narrowing: 1e30 is well below the largest float
// (about 3.4e38), so the cast cannot overflow to infinity.
float number(const json& v, std::string_view what, float min = -1e30f) {
  if (!v.is_number()) fail(v, fmt::format("expected {} (a number), found {}", what, found(v)));
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < min || std::fabs(d) > 1e30)
    fail(v, fmt::format("expected {} of at least {}, found {}", what, min, found(v)));
  return static_cast<float>(d);
}

std::string text(const json& v, std::string_view what) {
  if (!v.is_string()) fail(v, fmt::format("expected {} (a string), found {}", what, found(v)));
  return v.get<std::string>();
}

bool boolean(const json& v, std::string_view what) {
  if (!v.is_boolean())
    fail(v, fmt::format("expected {} (true or false), found {}", what, found(v)));
  return v.get<bool>();
}

// The contains() check has to come first, because operator[] on a const json must not be given a
// missing key.
const json& need(const json& v, const char* key, std::string_view what) {
  if (!v.contains(key)) fail(v, fmt::format("{} needs \"{}\"", what, key));
  return v[key];
}

glm::vec3 vec3(const json& v) {
  if (!v.is_array() || v.size() != 3)
    fail(v, fmt::format("expected [x, y, z], found {}", found(v)));
  return {number(v[0], "x"), number(v[1], "y"), number(v[2], "z")};
}

glm::vec2 vec2(const json& v) {
  if (!v.is_array() || v.size() != 2) fail(v, fmt::format("expected [x, y], found {}", found(v)));
  return {number(v[0], "x"), number(v[1], "y")};
}

TrackProperty property(const json& v) {
  const std::string s = text(v, "a property");
  if (s == "position") return TrackProperty::Position;
  if (s == "rotation") return TrackProperty::Rotation;
  if (s == "scale") return TrackProperty::Scale;
  if (s == "intensity") return TrackProperty::Intensity;
  if (s == "offset") return TrackProperty::Offset;
  fail(v, fmt::format("expected \"position\", \"rotation\", \"scale\", \"intensity\" or "
                      "\"offset\", found \"{}\"",
                      s));
}

Interpolation interpolation(const json& v) {
  const std::string s = text(v, "an interpolation");
  if (s == "linear") return Interpolation::Linear;
  if (s == "step") return Interpolation::Step;
  if (s == "smooth") return Interpolation::Smooth;
  fail(v, fmt::format("expected \"linear\", \"step\" or \"smooth\", found \"{}\"", s));
}

// A finished track has at least one key, and its key times start at 0 or later and strictly
// increase. clip() relies on the first of these when it reads the last key.
AnimationTrack track(const json& v) {
  object(v, "a track");
  onlyKeys(v, {"target", "property", "interpolation", "relative", "keys"});
  AnimationTrack t;
  if (v.contains("target")) t.path = text(v["target"], "a path of names below the object");
  // Read before the keys because it decides the shape of their values: a number for intensity, [x,
  // y] for offset and [x, y, z] for the rest.
  t.property = property(need(v, "property", "a track"));
  if (v.contains("interpolation")) t.interpolation = interpolation(v["interpolation"]);
  if (v.contains("relative")) t.relative = boolean(v["relative"], "relative");
  const json& keys = list(need(v, "keys", "a track"), "keys");
  if (keys.empty()) fail(keys, "a track needs at least one key");
  for (const json& k : keys) {
    if (!k.is_array() || k.size() != 2)
      fail(k, fmt::format("expected [time, value], found {}", found(k)));
    Keyframe key;
    key.time = number(k[0], "a key time in seconds", 0);
    // Equal times are refused as well as falling ones: 0, 0.5, 0.5 fails at the third key. The
    // times compared are already floats, so two that differ only beyond float precision count as
    // equal.
    if (!t.keys.empty() && key.time <= t.keys.back().time) fail(k[0], "key times must increase");
    if (t.property == TrackProperty::Intensity)
      key.value.x = number(k[1], "an intensity", 0);
    else if (t.property == TrackProperty::Offset)
      key.value = glm::vec3(vec2(k[1]), 0);
    else
      key.value = vec3(k[1]);
    t.keys.push_back(key);
  }
  return t;
}

AnimationClip clip(const json& v, const std::string& name) {
  object(v, "a clip");
  onlyKeys(v, {"length", "loop", "tracks"});
  AnimationClip c;
  c.name = name;
  if (v.contains("loop")) c.loop = boolean(v["loop"], "loop");
  if (v.contains("tracks"))
    for (const json& t : list(v["tracks"], "tracks")) c.tracks.push_back(track(t));
  // Covers the track that ends last: tracks whose final keys are at 0.5 and 1.2 give at least 1.2.
  // back() has an element because track() refuses an empty key list.
  for (const AnimationTrack& t : c.tracks) c.length = std::max(c.length, t.keys.back().time);
  // An explicit length replaces the computed one even when it is shorter, which leaves later keys
  // past the end of the clip.
  if (v.contains("length")) c.length = number(v["length"], "a length in seconds", 0);
  // Looping wraps time by the length, which has no meaning at 0; {"loop": true, "length": 0} fails
  // here.
  if (c.loop && c.length <= 0) fail(v, "a looping clip needs a length above 0");
  return c;
}

// ordered_json keeps keys in document order, so clips do too. Animator states refer to clips by
// index into this list, so its order must not change once states are read.
std::vector<AnimationClip> clipSet(const json& v) {
  object(v, "clips by name");
  std::vector<AnimationClip> out;
  for (auto it = v.begin(); it != v.end(); ++it) out.push_back(clip(it.value(), it.key()));
  return out;
}

// `any` allows "*", which makes sense only as the source of a transition. Without it "*" fails as
// an unknown name, because state() lets no state be called that.
int stateIndex(const AnimatorController& c, const json& v, bool any) {
  const std::string name = text(v, "a state name");
  if (any && name == "*") return AnimatorTransition::kAnyState;
  const int i = c.findState(name);
  if (i < 0) fail(v, fmt::format("no state named \"{}\"", name));
  return i;
}

bool offers(const AnimatorController& c, const std::string& flag) {
  return std::find(c.flags.begin(), c.flags.end(), flag) != c.flags.end();
}

// `c` holds the clips and the states read so far. A repeated name is therefore reported at its
// second use, and clip names can be turned into indexes straight away.
AnimatorState state(const AnimatorController& c, const json& s) {
  object(s, "a state");
  onlyKeys(s, {"name", "clip", "speed"});
  AnimatorState st;
  const json& name = need(s, "name", "a state");
  st.name = text(name, "a state name");
  // "*" is reserved: transitions use it for any state, and controllerJson writes it with that
  // meaning.
  if (st.name.empty() || st.name == "*")
    fail(name, "a state needs a name other than \"\" and \"*\"");
  if (c.findState(st.name) >= 0) fail(name, fmt::format("a second state named \"{}\"", st.name));
  if (s.contains("clip")) {
    const std::string clipName = text(s["clip"], "a clip name");
    st.clip = c.findClip(clipName);
    if (st.clip < 0) fail(s["clip"], fmt::format("no clip named \"{}\" in \"clips\"", clipName));
  }
  if (s.contains("speed")) st.speed = number(s["speed"], "a speed", 0);
  return st;
}

// Takes the controller as non-const because flags that were not declared are added to it here.
AnimatorTransition transition(AnimatorController& c, const json& t, bool declared) {
  object(t, "a transition");
  onlyKeys(t, {"from", "to", "when", "exitTime", "blend"});
  AnimatorTransition tr;
  if (t.contains("from")) tr.from = stateIndex(c, t["from"], true);
  tr.to = stateIndex(c, need(t, "to", "a transition"), false);
  if (t.contains("exitTime")) tr.exitTime = number(t["exitTime"], "an exit time in seconds", 0);
  if (t.contains("blend")) tr.blend = number(t["blend"], "a blend time in seconds", 0);
  // Entering a state resets its time to 0, so without an exit time such a transition would hold
  // again on the next frame and keep restarting the state while its conditions match. A "*" source
  // passes this check, and ControllerRun::holds() ignores it when the target is already the
  // current state.
  if (tr.from == tr.to && tr.exitTime <= 0)
    fail(t, "a transition back into its own state needs an \"exitTime\" above 0");
  if (!t.contains("when")) return tr;
  const json& when = object(t["when"], "flag conditions such as {\"open\": true}");
  for (auto it = when.begin(); it != when.end(); ++it) {
    const std::string& flag = it.key();
    // With a "flags" list, even an empty one, an unlisted name is an error. Without one, the flag
    // list grows from the conditions: {"open": true} adds "open" the first time it is met.
    if (!offers(c, flag)) {
      if (declared)
        fail(it.value(), fmt::format("\"{}\" is not one of the controller's \"flags\"", flag));
      c.flags.push_back(flag);
    }
    tr.conditions.push_back({flag, boolean(it.value(), "the flag's value")});
  }
  return tr;
}

}  // namespace

std::shared_ptr<const std::vector<AnimationClip>> parseClips(const json& value) {
  return std::make_shared<const std::vector<AnimationClip>>(clipSet(value));
}

std::shared_ptr<const AnimatorController> parseController(const json& v) {
  object(v, "an animation controller");
  onlyKeys(v, {"flags", "clips", "states", "default", "transitions"});
  auto c = std::make_shared<AnimatorController>();
  if (v.contains("clips")) c->clips = clipSet(v["clips"]);
  const bool declared = v.contains("flags");
  if (declared)
    for (const json& f : list(v["flags"], "flag names")) {
      std::string flag = text(f, "a flag name");
      // A name listed twice is kept once.
      if (!offers(*c, flag)) c->flags.push_back(std::move(flag));
    }
  const json& states = list(need(v, "states", "a controller"), "states");
  if (states.empty()) fail(states, "a controller needs at least one state");
  // States are appended one at a time so that state() can see the earlier ones and catch
  // duplicates. The default and the transitions are read only after this loop, so they may name
  // any state, wherever it stands in the list.
  for (const json& s : states) c->states.push_back(state(*c, s));
  if (v.contains("default")) c->defaultState = stateIndex(*c, v["default"], false);
  if (v.contains("transitions"))
    for (const json& t : list(v["transitions"], "transitions"))
      c->transitions.push_back(transition(*c, t, declared));
  return c;
}

namespace {

// The spellings must stay the same as those property() accepts, or written data will not load
// again.
const char* propertyName(TrackProperty p) {
  switch (p) {
    case TrackProperty::Position:
      return "position";
    case TrackProperty::Rotation:
      return "rotation";
    case TrackProperty::Scale:
      return "scale";
    case TrackProperty::Intensity:
      return "intensity";
    case TrackProperty::Offset:
      return "offset";
  }
  return "position";
}

// Linear interpolation and relative = true are left out, so reading them back depends on
// AnimationTrack having those defaults.
json trackJson(const AnimationTrack& t) {
  json out = json::object();
  if (!t.path.empty()) out["target"] = t.path;
  out["property"] = propertyName(t.property);
  if (t.interpolation == Interpolation::Step) out["interpolation"] = "step";
  if (t.interpolation == Interpolation::Smooth) out["interpolation"] = "smooth";
  if (!t.relative) out["relative"] = false;
  json keys = json::array();
  for (const Keyframe& k : t.keys) {
    json value;
    if (t.property == TrackProperty::Intensity)
      value = k.value.x;
    else if (t.property == TrackProperty::Offset)
      value = {k.value.x, k.value.y};
    else
      value = {k.value.x, k.value.y, k.value.z};
    // Pushes one [time, value] pair, the two-element form that track() expects.
    keys.push_back({k.time, std::move(value)});
  }
  out["keys"] = std::move(keys);
  return out;
}

}  // namespace

json clipsJson(const std::vector<AnimationClip>& clips) {
  json out = json::object();
  for (const AnimationClip& c : clips) {
    json clip = json::object();
    if (c.loop) clip["loop"] = true;
    // Written even when it equals the last key time, because it may have been set by hand: a clip
    // with its last key at 1 and a length of 2 would otherwise reload with length 1.
    clip["length"] = c.length;
    json tracks = json::array();
    for (const AnimationTrack& t : c.tracks) tracks.push_back(trackJson(t));
    clip["tracks"] = std::move(tracks);
    out[c.name] = std::move(clip);
  }
  return out;
}

json controllerJson(const AnimatorController& c) {
  json out = json::object();
  // Written even when empty, so a reload treats the flags as declared and every flag used in a
  // condition has to be listed. parseController ensures that by adding or refusing unlisted names.
  out["flags"] = c.flags;
  if (!c.clips.empty()) out["clips"] = clipsJson(c.clips);
  json states = json::array();
  for (const AnimatorState& s : c.states) {
    json state = {{"name", s.name}};
    if (s.clip >= 0) state["clip"] = c.clips[s.clip].name;
    if (s.speed != 1) state["speed"] = s.speed;
    states.push_back(std::move(state));
  }
  out["states"] = std::move(states);
  // Needs at least one state and a default index within range; parseController refuses an empty
  // state list.
  out["default"] = c.states[c.defaultState].name;
  json transitions = json::array();
  for (const AnimatorTransition& t : c.transitions) {
    json tr = json::object();
    tr["from"] = t.from == AnimatorTransition::kAnyState ? std::string("*") : c.states[t.from].name;
    tr["to"] = c.states[t.to].name;
    if (!t.conditions.empty()) {
      json when = json::object();
      for (const FlagCondition& f : t.conditions) when[f.flag] = f.value;
      tr["when"] = std::move(when);
    }
    if (t.exitTime > 0) tr["exitTime"] = t.exitTime;
    if (t.blend > 0) tr["blend"] = t.blend;
    transitions.push_back(std::move(tr));
  }
  if (!transitions.empty()) out["transitions"] = std::move(transitions);
  return out;
}

}  // namespace nh
