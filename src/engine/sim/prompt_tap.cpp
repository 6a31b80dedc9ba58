// tap_prompt: the tap a player gives the prompt button they see, found by what it says.
#include <fmt/format.h>

#include "engine/sim/bot.h"
#include "engine/user_text.h"
#include "platform/components.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {

namespace {

struct Offered {
  Button* button;
  GameObject* object;
  std::string label;
};

// What the button says: the first text label on its object or under it.
std::string labelOf(const GameObject& object) {
  if (auto* t = object.getComponent<TextLabel>()) return t->text();
  for (const GameObject* child : object.children())
    if (child->activeInHierarchy())
      if (std::string s = labelOf(*child); !s.empty()) return s;
  return {};
}

std::string listed(const std::vector<Offered>& offered) {
  std::string out;
  for (const Offered& o : offered)
    out += (out.empty() ? "" : ", ") + quote(o.label.empty() ? o.object->path() : o.label);
  return out;
}

}  // namespace

std::string PlayerBot::tapPrompt(Scene& scene, const std::string& path, const std::string& text) {
  // The prompts a player sees now, in scene order: the look ray's, and any a scene marks.
  std::vector<Offered> offered;
  for (GameObject* o : scene.allObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (Button* b : o->getComponents<Button>())
      if (b->prompt && b->canClick()) offered.push_back({b, o, labelOf(*o)});
  }
  if (offered.empty()) return "no prompt is offered";
  std::vector<Offered> chosen;
  for (const Offered& o : offered)
    if (!path.empty() ? o.object->path() == path : o.label.find(text) != std::string::npos)
      chosen.push_back(o);
  if (chosen.empty())
    return fmt::format("{}; offered: {}",
                       path.empty() ? "no prompt says " + quote(text) : "that prompt is not offered",
                       listed(offered));
  if (chosen.size() > 1)
    return fmt::format("several prompts are offered ({}): say which with \"text\"",
                       listed(chosen));
  return chosen.front().button->click() ? std::string() : "the prompt took no tap";
}

}  // namespace nh
