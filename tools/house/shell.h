// The house's shell written from its plan (tools/house/plan.json): for each room its floor,
// ceiling and the skins of its walls on its own side of each wall line, with the doorways and
// windows cut out, skirting, door and window casings; and the outside skin of the outer walls
// with the window glass. Everything else in a room (stairs, furniture, lamps) is in the room's
// own prefab, written by hand, which places its shell.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace nh::house {

// The shell prefabs for a plan: file name under assets/prefabs/ -> its text. Throws
// std::runtime_error naming the plan entry that is wrong.
std::map<std::string, std::string> shellPrefabs(const nlohmann::ordered_json& plan);

// The JSON text as the prefab files are written: an object or list on one line when it fits
// in 150 columns,
// otherwise one member a line.
std::string format(const nlohmann::ordered_json& value);

}  // namespace nh::house
