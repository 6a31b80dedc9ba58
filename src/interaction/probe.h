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

// One row of the probe table, applied in order on every frame with a hit.
struct ProbeRow {
  enum class Kind {
    Show,    // `button` of the PromptItem `behaviour`: active exactly when the tag matches
    Swap,    // unless the tag matches: disable `behaviour`, then enable `other`
    Drawer,  // Animator on `drawer` of the LookDrawer `behaviour`: "close" := differs, "open" := matches
  };
  Kind kind;
  const char* tag;
  const char* behaviour;
  const char* other = nullptr;
};

inline constexpr float kLookReach = 3.0f;

class LookProbe {
 public:
  static const std::array<ProbeRow, 36>& rows();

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

 private:
  // Each row's behaviours on the player, found by type name; refreshed when its
  // components change.
  void resolve(GameObject& player);
  std::array<Ref<Behaviour>, 36> first_;
  std::array<Ref<Behaviour>, 36> second_;
  const GameObject* cacheFor_ = nullptr;
  std::size_t cachedCount_ = 0;
};

}  // namespace nh::game
