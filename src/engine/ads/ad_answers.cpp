/*
 * Turns scripted JSON answers into the replies that the simulated ad service gives. An answer is
 * parsed entry by entry into a copy of the stored table, which replaces the table only when every
 * entry is valid. Lookups then go from the most specific entry to the most general, ending in a
 * default success.
 */
#include "engine/ads/ad_answers.h"

#include <fmt/format.h>

namespace nh::ads {

namespace {

using nlohmann::json;

// Matches by name against the listed error kinds; a value of another JSON type equals none of
// them, and out is left as it was.
bool readError(const json& v, AdError& out) {
  for (AdError e : {AdError::Internal, AdError::InvalidArgument, AdError::NotInitialized,
                    AdError::NotReady, AdError::NoFill, AdError::AlreadyShowing})
    if (v == adErrorName(e)) {
      out = e;
      return true;
    }
  return false;
}

// One operation's answer: a result name, or an object with "result" and the optional keys.
bool readReply(Op op, const json& v, Reply& r, std::string& placement, std::string& why) {
  const char* results = op == Op::Show ? "\"completed\", \"skipped\", \"undetermined\" or \"fail\""
                                       : "\"succeed\" or \"fail\"";
  // The short form is the result itself, as in {"show": "skipped"}; for the object form the
  // pointer is moved to its "result" member.
  const json* result = &v;
  if (v.is_object()) {
    for (auto& [key, _] : v.items())
      if (key != "result" && key != "frames" && key != "error" && key != "placement") {
        why = fmt::format("unknown key \"{}\" (known: result, frames, error, placement)", key);
        return false;
      }
    if (!v.contains("result")) {
      why = "\"result\" is missing";
      return false;
    }
    result = &v["result"];
    if (v.contains("frames")) {
      // The type is tested first because get would throw on a string. Reading as long long and
      // capping at 1,000,000 means the later conversion to int cannot overflow.
      if (!v["frames"].is_number_integer() || v["frames"].get<long long>() < 1 ||
          v["frames"].get<long long>() > 1'000'000) {
        why = "\"frames\" must be a whole number from 1";
        return false;
      }
      (op == Op::Show ? r.closeFrames : r.frames) = v["frames"].get<int>();
    }
    if (v.contains("error") && !readError(v["error"], r.error)) {
      why = "\"error\" must be one of internal, invalidArgument, notInitialized, notReady, "
            "noFill, alreadyShowing";
      return false;
    }
    if (v.contains("placement")) {
      if (!v["placement"].is_string() || op == Op::Initialize) {
        why = "\"placement\" must be a string, for load or show";
        return false;
      }
      placement = v["placement"].get<std::string>();
    }
  }
  // A result that is not a string matches none of the names below, so it is rejected with the same
  // message as an unknown name.
  const std::string name = result->is_string() ? result->get<std::string>() : "";
  if (name == "fail") r.fail = true;
  else if (op != Op::Show && name == "succeed") {}
  else if (op == Op::Show && name == "completed") r.completion = AdCompletion::Completed;
  else if (op == Op::Show && name == "skipped") r.completion = AdCompletion::Skipped;
  else if (op == Op::Show && name == "undetermined") r.completion = AdCompletion::Undetermined;
  else {
    why = fmt::format("\"result\" must be {}", results);
    return false;
  }
  // For a show, "frames" was read into closeFrames. With {"result": "fail", "frames": 30} this
  // moves the 30 across, so the failure arrives after 30 frames rather than the default 1.
  if (op == Op::Show && r.fail) r.frames = r.closeFrames;  // a failed show: when it says so
  return true;
}

}  // namespace

bool ScriptedAnswers::apply(const json& answer, std::string& why) {
  if (!answer.is_object() || answer.empty()) {
    why = "an ads answer is an object naming initialize, load or show";
    return false;
  }
  // Work on a copy, so that an error in a later entry leaves the earlier ones unapplied too.
  std::map<std::pair<Op, std::string>, Reply> next = replies_;
  for (auto& [key, value] : answer.items()) {
    Op op;
    if (key == "initialize") op = Op::Initialize;
    else if (key == "load") op = Op::Load;
    else if (key == "show") op = Op::Show;
    else {
      why = fmt::format("unknown operation \"{}\" (known: initialize, load, show)", key);
      return false;
    }
    Reply r;
    std::string placement;
    if (!readReply(op, value, r, placement, why)) {
      why = fmt::format("{}: {}", key, why);
      return false;
    }
    // Replaces the whole previous reply for this operation and placement; keys left out return to
    // the Reply defaults and are not carried over.
    next[{op, placement}] = r;
  }
  replies_ = std::move(next);
  return true;
}

bool ScriptedAnswers::check(const json& answer, std::string& why) {
  ScriptedAnswers probe;
  return probe.apply(answer, why);
}

Reply ScriptedAnswers::reply(Op op, std::string_view placement) const {
  // An exact placement wins over the general entry even when the general one was set later. With
  // neither present, the default Reply succeeds one frame later.
  if (auto it = replies_.find({op, std::string(placement)}); it != replies_.end()) return it->second;
  if (auto it = replies_.find({op, std::string()}); it != replies_.end()) return it->second;
  return Reply{};
}

}  // namespace nh::ads
