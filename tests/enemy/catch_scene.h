#pragma once
// An enemy built in code for the catch tests: the enemy with its animator, patrol and catch,
// the player and camera, the image, the game-over panel, the scream and two audio sources.
// Contact is decided by the test (`world.contact`), frame by frame.
#include <cstdint>
#include <string>
#include <vector>

#include "enemy/catch.h"
#include "enemy/patrol.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "support/frames.h"
#include "support/trace_lines.h"

namespace nh::test {

// A physics world whose sphere test answers what the test says.
class ScriptedContact final : public Physics {
 public:
  bool contact = false;
  glm::vec3 lastCenter{0.0f};
  float lastRadius = 0;
  std::uint32_t lastMask = 0;
  bool raycast(const glm::vec3&, const glm::vec3&, float, std::uint32_t, RaycastHit&,
               bool) override {
    return false;
  }
  bool checkSphere(const glm::vec3& c, float r, std::uint32_t mask, bool) override {
    lastCenter = c;
    lastRadius = r;
    lastMask = mask;
    return contact;
  }
  std::vector<Collider*> overlapSphere(const glm::vec3&, float, std::uint32_t, bool) override {
    return {};
  }
};

// The objects of the catch, built into any scene (a test's own, or each scene a runtime loads).
template <class Catch>
struct CatchObjects {
  GameObject* enemy;
  GameObject* player;
  GameObject* camera;
  GameObject *image, *panel, *scream, *sound, *aud;
  Animator* animator;
  game::EnemyAiTutorial* patrol;
  Catch* catcher;

  void build(Scene& s, Physics& world, bool withAnimator = true, bool withPatrol = true) {
    s.setPhysics(&world);
    player = &s.createObject("Player");
    player->transform().setPosition({4, 0, 2});
    camera = &s.createObject("Camera", player);
    camera->transform().setLocalPosition({0, 1.6f, 0});
    camera->transform().setEulerAngles({20, 30, 0});  // looking down and to the right
    image = &hidden(s, "Image");
    panel = &hidden(s, "Panel");
    scream = &hidden(s, "Scream");
    sound = &s.createObject("Sound");
    sound->addComponent<AudioSource>();
    aud = &s.createObject("Aud");
    aud->addComponent<AudioSource>();
    enemy = &s.createObject("Enemy");
    enemy->transform().setPosition({0, 0, 0});
    animator = withAnimator ? &enemy->addComponent<Animator>() : nullptr;
    auto& agent = enemy->addComponent<NavMeshAgent>();
    patrol = withPatrol ? &enemy->addComponent<game::EnemyAiTutorial>() : nullptr;
    if (patrol) patrol->agent = &agent;  // no waypoints: the rounds stay where they are
    catcher = &enemy->addComponent<Catch>();
    catcher->player = player;
    catcher->enemy1 = enemy;
    catcher->cam = camera;
    catcher->aradius = 1.5f;
    catcher->mask = 1 << 8;
    catcher->image = image;
    catcher->panel = panel;
    catcher->scream = scream;
    if constexpr (requires { catcher->aud; }) {
      catcher->sound = sound;
      catcher->aud = aud;
    }
  }
  static GameObject& hidden(Scene& s, const char* name) {
    GameObject& o = s.createObject(name);
    o.setActive(false);
    return o;
  }
};

template <class Catch>
struct CatchRig : CatchObjects<Catch> {
  TestGame game;
  ScriptedContact world;

  explicit CatchRig(bool withAnimator = true, bool withPatrol = true) {
    this->build(*game.scene, world, withAnimator, withPatrol);
  }
  GameObject& hidden(const char* name) { return CatchObjects<Catch>::hidden(*game.scene, name); }

  // Frames at 60 fps until scene time `t`, with the given contact.
  void runUntil(double t, bool contact) {
    world.contact = contact;
    game.runUntil(t);
  }
  void step(bool contact) {
    world.contact = contact;
    game.step();
  }
  void steps(int n, bool contact) {
    for (int i = 0; i < n; ++i) step(contact);
  }
  bool imageGone() const { return this->catcher->image.gone(); }
};

}  // namespace nh::test
