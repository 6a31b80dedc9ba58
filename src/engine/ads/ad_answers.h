#pragma once
// What a `sim` script tells the simulated ad service to answer ({"do": "ads", "answer": ...}).
// Each answer changes only the operations it names and holds from then on:
//   {"initialize": "fail"}                      every initialisation fails, a frame later
//   {"load": {"result": "succeed", "frames": 30}}
//   {"show": "skipped"}                         shows start a frame later and close skipped
//   {"show": {"result": "completed", "frames": 120, "placement": "rewardedVideo"}}
// Results: "succeed" or "fail" for initialize and load; "completed", "skipped",
// "undetermined" or "fail" for show. `frames` (at least 1) is when the answer comes; for a
// show that starts, how many frames after its start it closes. `error` names the error kind of
// a failure; `placement` narrows a load or show answer to one placement.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_simulation.h"

namespace nh::ads {

class ScriptedAnswers {
 public:
  // Takes in one answer; false with a reason (and nothing changed) when it is malformed.
  bool apply(const nlohmann::json& answer, std::string& why);
  Reply reply(Op op, std::string_view placement) const;

  // Checks an answer without keeping it (for the script's parser).
  static bool check(const nlohmann::json& answer, std::string& why);

 private:
  std::map<std::pair<Op, std::string>, Reply> replies_;  // placement "" for every placement
};

}  // namespace nh::ads
