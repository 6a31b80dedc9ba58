// Static colliders follow only the objects that moved: over random runs of moves, new
// parents, changes of scale, deactivations, copies, destructions, pauses and scene loads, a
// world that walks down from what moved, and refreshes its colliders only when an object
// holding one is activated or deactivated, answers every ray and every trigger exactly as one
// in which every collider checks its own chain of parents at every step and every activation
// refreshes them all.
#include <algorithm>
#include <random>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "room.h"

namespace nh::test {
namespace {

// One of the two worlds, built the same way from the same seed.
struct World {
  std::unique_ptr<Room> room;
  std::vector<Ref<GameObject>> things;
  std::vector<Ref<GameObject>> empties;  // objects without a collider, as the interface's are
  std::vector<std::string> events;
  Ref<GameObject> body;

  void build(bool plain) {
    room = std::make_unique<Room>();
    room->world->setSyncEverything(plain);
    room->house();
    things.clear();
    for (int i = 0; i < 10; ++i) {
      GameObject& o = room->box(fmt::format("Thing{}", i), {float(i % 5) - 2, 0.5f, float(i / 5) * 2 - 1},
                                {0.6f, 0.6f, 0.6f}, 0, i % 3 == 0);
      things.emplace_back(&o);
    }
    empties.clear();
    for (int i = 0; i < 3; ++i) empties.emplace_back(&room->scene->createObject(fmt::format("Empty{}", i)));
    GameObject& p = room->player({0, 0, -3});
    p.addComponent<TriggerLog>().copy = &events;
    body = Ref<GameObject>(&p);
  }

  // What a player could observe: how far rays across the room reach (which of two colliders
  // at one distance a ray names is the broadphase's own order), what lies around points of
  // the room, and the body's place and trigger events.
  std::vector<std::string> look() {
    std::vector<std::string> out;
    for (int i = 0; i < 9; ++i) {
      RaycastHit hit;
      const glm::vec3 from{-4.0f + float(i), 0.5f, -6.0f};
      if (room->world->raycast(from, {0, 0, 1}, 20, ~0u, hit, true))
        out.push_back(fmt::format("{:.4f}", hit.distance));
      else
        out.push_back("-");
    }
    for (int i = 0; i < 12; ++i) {
      const glm::vec3 at{float(i % 4) * 1.5f - 2.25f, 0.5f, float(i / 4) * 1.5f - 1.5f};
      std::vector<std::string> names;
      for (Collider* c : room->world->overlapSphere(at, 0.8f, ~0u, true))
        names.push_back(c->gameObject().name());
      std::sort(names.begin(), names.end());
      out.push_back(fmt::format("{}", fmt::join(names, ",")));
    }
    if (!body.gone()) {
      const glm::vec3 p = body->transform().position();
      out.push_back(fmt::format("body {:.4f} {:.4f} {:.4f}", p.x, p.y, p.z));
    }
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
    return out;
  }
};

// The same random change on both worlds.
void change(World& w, std::mt19937& rng) {
  std::erase_if(w.things, [](const Ref<GameObject>& o) { return o.gone(); });
  std::erase_if(w.empties, [](const Ref<GameObject>& o) { return o.gone(); });
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto offset = [&] { return float(pick(200) - 100) / 50.0f; };
  const int what = pick(12);
  if (what >= 10 && !w.empties.empty()) {
    // An object without a collider comes and goes, or takes a thing under it.
    GameObject& e = *w.empties[pick(int(w.empties.size()))];
    if (what == 10 || w.things.empty())
      e.setActive(!e.activeSelf());
    else
      w.things[pick(int(w.things.size()))]->setParent(pick(2) ? &e : nullptr, pick(2) == 0);
    return;
  }
  if (what >= 10) return;
  if (what == 9) {
    w.room->services.timeScale = w.room->services.timeScale == 0 ? 1.0f : 0.0f;  // pause
    return;
  }
  if (w.things.empty()) return;
  GameObject& o = *w.things[pick(int(w.things.size()))];
  switch (what) {
    case 0:
    case 1: o.transform().setLocalPosition(o.transform().localPosition() + glm::vec3(offset(), 0, offset()) * 0.3f); break;
    case 2: o.transform().setLocalEulerAngles({0, float(pick(360)), 0}); break;
    case 3: o.transform().setLocalScale(glm::vec3(0.5f + float(pick(3)) * 0.5f)); break;
    case 4: {
      GameObject& other = *w.things[pick(int(w.things.size()))];
      bool cycle = false;
      for (GameObject* p = &other; p; p = p->parent()) cycle |= p == &o;
      if (!cycle) o.setParent(pick(2) ? &other : nullptr, pick(2) == 0);
      break;
    }
    case 5: o.setActive(!o.activeSelf()); break;
    case 6: w.things.emplace_back(&w.room->scene->instantiate(o, o.parent())); break;
    case 7: if (pick(3) == 0) w.room->scene->destroy(&o); break;
    case 8: if (!w.body.gone()) w.body->transform().setPosition(o.transform().position() + glm::vec3(0, 0.4f, -0.5f)); break;
  }
}

TEST(MovedColliders, AnswerAsPlacingEveryColliderEveryStepDoes) {
  const int runs = std::getenv("NH_DIFFERENTIAL_RUNS") ? std::atoi(std::getenv("NH_DIFFERENTIAL_RUNS")) : 30;
  for (int run = 1; run <= runs; ++run) {
    std::mt19937 ra{unsigned(run)}, rb{unsigned(run)};
    World moved, plain;
    moved.build(false);
    plain.build(true);
    for (int frame = 0; frame < 240; ++frame) {
      if (frame % 97 == 96) {  // a scene load: both start over in a new scene
        moved.build(false);
        plain.build(true);
      }
      for (int k = int(ra() % 3u); k > 0; --k) change(moved, ra);
      for (int k = int(rb() % 3u); k > 0; --k) change(plain, rb);
      moved.room->dt = plain.room->dt = frame % 7 == 0 ? 1.0f / 30 : 1.0f / 60;
      moved.room->step();
      plain.room->step();
      ASSERT_EQ(moved.look(), plain.look()) << "run " << run << " frame " << frame;
    }
  }
}

}  // namespace
}  // namespace nh::test
