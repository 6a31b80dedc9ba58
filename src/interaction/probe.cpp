#include "interaction/probe.h"

#include <cstring>

#include <glm/geometric.hpp>

#include "interaction/prompt.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh::game {

namespace {

// One row of the table, applied in order on every frame with a hit.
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

using K = ProbeRow::Kind;

constexpr std::array<ProbeRow, 36> kTable{{
    {K::Show, "torch", "PICKUP"},
    {K::Show, "battery", "PICKUP1"},
    {K::Show, "map", "PICKUP2"},
    {K::Show, "drawer", "PICKUP3"},
    {K::Show, "chest", "PICKUP4"},
    {K::Show, "door", "PICKUP5"},
    {K::Show, "key", "PICKUP6"},
    {K::Show, "switch", "PICKUP7"},
    {K::Show, "stick", "PICKUP8"},
    {K::Show, "shoval", "PICKUP9"},
    {K::Show, "bangle", "PICKUP10"},
    {K::Show, "bangles", "PICKUP11"},
    {K::Show, "wood", "PICKUP12"},
    {K::Show, "necklace", "PICKUP13"},
    {K::Show, "body", "PICKUP14"},
    {K::Show, "drawer1", "PICKUP15"},
    {K::Show, "drawer2", "PICKUP16"},
    {K::Show, "photo1", "PICKUP17"},
    {K::Show, "drawer3", "PICKUP18"},
    {K::Show, "photo", "PICKUP19"},
    {K::Show, "door2", "PICKUP20"},
    // Looking away from the chest hands its prompt over from the keypad to the chest itself.
    {K::Swap, "chest", "PICKUP4", "PICKUP21"},
    {K::Show, "chest", "PICKUP22"},
    {K::Show, "stick", "PICKUP23"},
    {K::Show, "stick1", "PICKUP24"},
    {K::Show, "stick2", "PICKUP25"},
    {K::Show, "stick3", "PICKUP26"},
    {K::Show, "stick4", "PICKUP27"},
    {K::Show, "doll", "PICKUP28"},
    {K::Show, "but", "PICKUP29"},
    {K::Drawer, "drawer1", "PICKUP30"},
    {K::Drawer, "drawer", "PICKUP31"},
    {K::Drawer, "drawer", "PICKUP32"},
    {K::Drawer, "drawer3", "PICKUP33"},
    {K::Show, "photo", "PICKUP34"},
    {K::Show, "fire", "fire"},
}};

Behaviour* findBehaviour(const GameObject& object, const char* typeName) {
  if (!typeName) return nullptr;
  for (auto& c : object.components())
    if (std::strcmp(c->typeName(), typeName) == 0)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) return b;
  return nullptr;
}

// A behaviour that is not of the row's base is left alone, as an absent one is.
Behaviour* ofKind(Behaviour* b, K kind) {
  if (!b) return nullptr;
  switch (kind) {
    case K::Show: return dynamic_cast<PromptItem*>(b) ? b : nullptr;
    case K::Drawer: return dynamic_cast<LookDrawer*>(b) ? b : nullptr;
    case K::Swap: return b;
  }
  return nullptr;
}

static_assert(kTable.size() == LookProbe::kRows);

}  // namespace

void LookProbe::resolve(GameObject& player) {
  if (cacheFor_ == &player && cachedCount_ == player.components().size()) return;
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    first_[i] = ofKind(findBehaviour(player, kTable[i].behaviour), kTable[i].kind);
    second_[i] = findBehaviour(player, kTable[i].other);
    // What the ray shows is a prompt: the keyboard's E and the controller's X take it.
    if (kTable[i].kind == K::Show)
      if (auto* item = static_cast<PromptItem*>(first_[i].get()); item && item->button)
        for (Button* b : item->button->getComponents<Button>()) b->prompt = true;
  }
  cacheFor_ = &player;
  cachedCount_ = player.components().size();
}

bool LookProbe::look(GameObject& player, GameObject& eye, std::uint32_t mask) {
  const Transform& t = eye.transform();
  glm::vec3 direction = t.forward();
  const float length = glm::length(direction);
  // A degenerate view direction sees nothing.
  if (!(length > 0.00001f)) return false;
  direction /= length;
  RaycastHit hit;
  if (!player.scene().physics().raycast(t.position(), direction, kLookReach, mask, hit) ||
      !hit.collider)
    return false;
  apply(player, hit.collider->gameObject().tag());
  return true;
}

void LookProbe::apply(GameObject& player, std::string_view tag) {
  resolve(player);
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    const ProbeRow& row = kTable[i];
    const bool match = tag == row.tag;
    switch (row.kind) {
      case K::Show:
        if (auto* item = static_cast<PromptItem*>(first_[i].get())) item->button->setActive(match);
        break;
      case K::Swap:
        if (match) break;
        if (Behaviour* b = first_[i].get()) b->setEnabled(false);
        if (Behaviour* b = second_[i].get()) b->setEnabled(true);
        break;
      case K::Drawer:
        if (auto* d = static_cast<LookDrawer*>(first_[i].get())) {
          Animator& animator = d->drawer->require<Animator>();
          animator.setBool("close", !match);
          animator.setBool("open", match);
        }
        break;
    }
  }
}

}  // namespace nh::game
