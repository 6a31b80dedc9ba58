#pragma once
// Reads animation controllers and clips from their JSON form in scene files and prefabs
// (docs/scene-format.md, "Animation controllers and clips").
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/animation.h"

namespace nh {

// Bad animation data: what was expected, and the value that broke it (for its line and column).
class AnimationDataError : public std::runtime_error {
 public:
  AnimationDataError(const nlohmann::ordered_json& where, const std::string& message)
      : std::runtime_error(message), where_(&where) {}
  const nlohmann::ordered_json& where() const { return *where_; }

 private:
  const nlohmann::ordered_json* where_;
};

// Both throw AnimationDataError.
std::shared_ptr<const AnimatorController> parseController(const nlohmann::ordered_json& value);
// A clip set: an object whose keys are clip names.
std::shared_ptr<const std::vector<AnimationClip>> parseClips(const nlohmann::ordered_json& value);

// The same data back in its JSON form (loading it again gives equal data).
nlohmann::ordered_json controllerJson(const AnimatorController& controller);
nlohmann::ordered_json clipsJson(const std::vector<AnimationClip>& clips);

}  // namespace nh
