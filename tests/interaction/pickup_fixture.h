#pragma once
// A player object carrying item behaviours by name, and scene objects wired to their fields by
// field name, so that one table of cases can drive every member of a family.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/game_registry.h"
#include "engine/registry.h"
#include "platform/fields.h"
#include "platform/scene.h"
#include "support/frames.h"

namespace nh::test {

// Assigns reference fields from a table of field name -> object; other fields stay as they are.
class Wire final : public ReferenceVisitor {
 public:
  explicit Wire(std::map<std::string, GameObject*> refs) : refs_(std::move(refs)) {}
  void visit(const char* name, RefBase& r, const RefKind& kind, FieldUse use) override {
    auto it = refs_.find(name);
    if (it != refs_.end()) r.reset(it->second ? kind.pick(*it->second) : nullptr);
  }

 private:
  std::map<std::string, GameObject*> refs_;
};

// The names of the reference fields a component declares, in order.
inline std::vector<std::string> refFields(Component& c) {
  struct Names final : ReferenceVisitor {
    std::vector<std::string> out;
    void visit(const char* name, RefBase&, const RefKind&, FieldUse) override {
      out.push_back(name);
    }
  } names;
  c.fields(names);
  return names.out;
}

struct ItemRoom {
  TestGame game;
  GameObject& player = game.scene->createObject("Player");

  // A new object, active or not, optionally tagged.
  GameObject& object(const std::string& name, bool active = true, const std::string& tag = "") {
    GameObject& o = game.scene->createObject(name);
    if (!tag.empty()) o.setTag(tag);
    o.setActive(active);
    return o;
  }
  // Puts the behaviour of that name on the player and wires its reference fields.
  Behaviour& add(const std::string& type, std::map<std::string, GameObject*> refs) {
    auto c = gameRegistry().create(type);
    EXPECT_TRUE(c) << "no behaviour " << type;
    Behaviour& b = dynamic_cast<Behaviour&>(*c);
    player.attach(std::move(c));
    Wire wire(std::move(refs));
    b.fields(wire);
    return b;
  }
  // A tap on the prompt button: the operation, at the start of the next frame.
  bool tap(const std::string& type, const std::string& operation) {
    return game.scene->invoke(player, type, operation);
  }
  void step() { game.step(); }
  void steps(int n) { game.steps(n); }
  // Frames until `seconds` after `from` have passed in scaled time.
  void runFor(double seconds) {
    const double end = game.services.clock.time + seconds;
    while (game.services.clock.time + 1e-9 < end) step();
  }
  double time() const { return game.services.clock.time; }
  bool exists(const std::string& path) const { return game.scene->findPath(path) != nullptr; }
};

}  // namespace nh::test
