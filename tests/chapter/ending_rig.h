#pragma once
// What the ending tests share: objects made by name, and a trace that remembers when each
// change happened, in scaled and in real scene time.
#include <optional>
#include <string>
#include <vector>

#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "support/frames.h"

namespace nh::test {

struct Change {
  double st;  // scaled time
  double t;   // real scene time
  std::string ev, obj, key;
  TraceValue value;
};

class Timeline final : public TraceSink {
 public:
  explicit Timeline(const Clock& clock) : clock_(clock) {}
  std::vector<Change> changes;

  void event(std::string_view ev, const GameObject* object,
             std::initializer_list<TraceField> fields) override {
    Change c{clock_.time, clock_.sceneTime, std::string(ev), object ? object->path() : "", "", {}};
    for (const TraceField& f : fields) {
      if (f.key == "value" || f.key == "flag") c.key = f.key == "flag" ? std::get<std::string>(f.value) : c.key;
      if (f.key == "value") c.value = f.value;
    }
    changes.push_back(std::move(c));
  }
  // Real times of the changes `ev` on `obj` (with value `v` when given; for animator flags
  // `key` is the flag).
  std::vector<double> at(const std::string& ev, const std::string& obj,
                         std::optional<TraceValue> v = std::nullopt,
                         const std::string& key = "") const {
    std::vector<double> out;
    for (const Change& c : changes)
      if (c.ev == ev && c.obj == obj && (!v || c.value == *v) && (key.empty() || c.key == key))
        out.push_back(c.t);
    return out;
  }
  std::optional<double> first(const std::string& ev, const std::string& obj,
                              std::optional<TraceValue> v = std::nullopt,
                              const std::string& key = "") const {
    auto all = at(ev, obj, v, key);
    if (all.empty()) return std::nullopt;
    return all.front();
  }

 private:
  const Clock& clock_;
};

struct Rig {
  TestGame game;
  Timeline timeline{game.services.clock};
  Rig() { game.services.trace = &timeline; }
  Scene& scene() { return *game.scene; }
  GameObject& make(const char* name, bool active = true) {
    GameObject& o = game.scene->createObject(name);
    o.setActive(active);
    return o;
  }
  // The end volume's collider, or any other tag's, entering the behaviour `b`.
  template <class B>
  void enter(B& b, const char* tag = "end") {
    GameObject& volume = make(tag);
    volume.setTag(tag);
    auto& box = volume.addComponent<BoxCollider>();
    box.isTrigger = true;
    Scene::guarded([&] { b.onTriggerEnter(box); });
  }
};

}  // namespace nh::test
