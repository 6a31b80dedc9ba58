#pragma once
// The look ray of `Movement`: the tag it rests on decides which prompt buttons are offered
// and which look-driven drawers stand open.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

inline constexpr float kLookReach = 3.0f;

class LookProbe {
 public:
  LookProbe() = default;
  // A copy finds the behaviours of its own object afresh.
  LookProbe(const LookProbe&) {}
  LookProbe& operator=(const LookProbe&) { cacheFor_ = nullptr; return *this; }

  // Casts the look ray from `eye` along its forward over kLookReach units on the layers of
  // `mask`. On a hit applies every row to the behaviours on `player`; on no hit changes nothing.
  // Returns whether it hit.
  bool look(GameObject& player, GameObject& eye, std::uint32_t mask);
  // The rows for a hit on an object tagged `tag`.
  void apply(GameObject& player, std::string_view tag);

  static constexpr std::size_t kRows = 36;

 private:
  // Each row's behaviours on the player, found by type name; refreshed when its
  // components change.
  void resolve(GameObject& player);
  std::array<Ref<Behaviour>, kRows> first_;
  std::array<Ref<Behaviour>, kRows> second_;
  const GameObject* cacheFor_ = nullptr;
  std::size_t cachedCount_ = 0;
};

}  // namespace nh::game
