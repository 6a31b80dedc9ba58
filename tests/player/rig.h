#pragma once
// A player built in code: body, camera, jump cue, footsteps and the touch controls, driven by
// a hand-set input and an empty physics world.
#include <map>
#include <string>

#include "engine/physics/world.h"
#include "interaction/probe.h"
#include "platform/components.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "player/look.h"
#include "player/movement.h"
#include "support/frames.h"

namespace nh::test {

// The stick, the buttons and the look drag as a test sets them; "Jump" reads pressed for
// one frame after `press`.
class HandInput final : public Input {
 public:
  glm::vec2 stick{0.0f};
  glm::vec2 drag{0.0f};
  void press(const std::string& name) { down_[name] = true; }
  void endFrame() { down_.clear(); }

  float axis(std::string_view name) const override {
    return name == "Horizontal" ? stick.x : name == "Vertical" ? stick.y : 0.0f;
  }
  bool buttonDown(std::string_view name) const override {
    auto it = down_.find(std::string(name));
    return it != down_.end() && it->second;
  }
  bool button(std::string_view) const override { return false; }
  glm::vec2 lookDelta() const override { return drag; }
  bool backHeld() const override { return false; }
  bool backReleased() const override { return false; }

 private:
  std::map<std::string, bool> down_;
};

// A world with nothing in it: every ray misses.
class EmptyWorld final : public Physics {
 public:
  int rays = 0;
  bool raycast(const glm::vec3&, const glm::vec3&, float, std::uint32_t, RaycastHit&,
               bool) override {
    ++rays;
    return false;
  }
  bool checkSphere(const glm::vec3&, float, std::uint32_t, bool) override { return false; }
  std::vector<Collider*> overlapSphere(const glm::vec3&, float, std::uint32_t, bool) override {
    return {};
  }
};

struct PlayerRig {
  TestGame game;
  HandInput input;
  EmptyWorld world;
  GameObject* player;
  GameObject* camera;
  GameObject* cue;
  GameObject* walkSound;
  game::Movement* movement;
  game::CameraScript* look;
  RigidBody* body;

  // With `bullet` the scene gets the real physics world (install it after building the room);
  // otherwise every look ray misses.
  explicit PlayerRig(bool bullet = false) {
    game.services.input = &input;
    Scene& s = *game.scene;
    if (!bullet) s.setPhysics(&world);
    player = &s.createObject("Player");
    body = &player->addComponent<RigidBody>();
    cue = &s.createObject("JumpCue");
    cue->setActive(false);
    walkSound = &s.createObject("Footsteps");
    walkSound->addComponent<AudioSource>().setEnabled(false);
    movement = &player->addComponent<game::Movement>();
    movement->moveSpeed = 2;
    movement->sound = walkSound;
    movement->button = cue;

    camera = &s.createObject("Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    GameObject& canvas = s.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& field = s.createObject("Look", &canvas);
    look = &camera->addComponent<game::CameraScript>();
    look->player = player;
    look->touch = &field.addComponent<TouchLook>();
    look->RotateSen = 0.2f;
  }

  void installPhysics() { physics::installPhysics(*game.scene); }
  void step() {
    game.step();
    input.endFrame();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void runFor(double seconds) {
    const double end = game.now() + seconds;
    while (game.now() + 1e-9 < end) step();
  }
  float bodyYaw() const { return player->transform().eulerAngles().y; }
  bool footsteps() const { return walkSound->getComponent<AudioSource>()->enabled(); }
};

}  // namespace nh::test
