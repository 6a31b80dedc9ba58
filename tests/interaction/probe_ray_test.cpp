// The look ray in a small room on the real physics world: reach, layers, misses.
#include <gtest/gtest.h>

#include "interaction/probe_items.h"
#include "player/rig.h"

namespace nh::game {
namespace {

struct Room : test::PlayerRig {
  std::map<std::string, PromptItem*> items;

  Room() : PlayerRig(true) {
    look->setEnabled(false);  // the tests aim the camera by hand
    movement->mask = ~(1 << 2);  // layer 2 is never seen
    const glm::vec3 eye{0, 1.5f, 0};
    camera->transform().setPosition(eye);
    // Yaw 0: the torch at 2. Yaw 90: a plain wall at 2. Yaw 180: a battery at 3.5.
    // Yaw 270: a key at 1.5 on the unseen layer.
    place("Torch", "torch", eye + glm::vec3(0, 0, 2), 0);
    place("Wall", "Untagged", eye + glm::vec3(2, 0, 0), 0);
    place("Battery", "battery", eye + glm::vec3(0, 0, -3.5f), 0);
    place("Key", "key", eye + glm::vec3(-1.5f, 0, 0), 2);
    for (const char* n : {"PICKUP", "PICKUP1", "PICKUP6"}) {
      auto& item = player->addComponent<test::NamedItem>(n);
      GameObject& button = game.scene->createObject(std::string(n) + " button");
      button.setActive(false);
      item.button = &button;
      items[n] = &item;
    }
    installPhysics();
    step();
  }
  void place(const char* name, const char* tag, glm::vec3 at, int layer) {
    GameObject& o = game.scene->createObject(name);
    o.setTag(tag);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().size = glm::vec3(0.4f);
  }
  void view(float pitch, float yaw) {
    camera->transform().setEulerAngles({pitch, yaw, 0});
    step();
  }
  // The name must be one the constructor stored: for another, operator[] would insert a null
  // pointer, which is then dereferenced.
  bool shown(const char* item) { return items[item]->button->activeSelf(); }
};

TEST(LookRay, ShowsWhatItRestsOnAndKeepsButtonsOnAMiss) {
  Room r;
  struct Case { float pitch, yaw; bool torch, battery, key; const char* why; };
  // One room serves the rows in order. The torch's button is shown again before the last two rows,
  // so that its staying shown there tells a miss from a hit.
  const Case views[] = {
      {0, 0, true, false, false, "the torch within reach"},
      {-80, 0, true, false, false, "the open sky: nothing hit, nothing changes"},
      {0, 90, false, false, false, "a plain wall on a seen layer hides it"},
      {0, 0, true, false, false, "back to the torch"},
      {0, 180, true, false, false, "the battery 3.5 away is out of reach"},
      {0, 270, true, false, false, "the key on an unseen layer is never offered"},
  };
  for (const Case& c : views) {
    r.view(c.pitch, c.yaw);
    EXPECT_EQ(r.shown("PICKUP"), c.torch) << c.why;
    EXPECT_EQ(r.shown("PICKUP1"), c.battery) << c.why;
    EXPECT_EQ(r.shown("PICKUP6"), c.key) << c.why;
  }
}

TEST(LookRay, SeesTheKeyOnceItsLayerIsInTheMask) {
  Room r;
  // -1 has every bit set, layer 2 included.
  r.movement->mask = -1;
  r.view(0, 270);
  EXPECT_TRUE(r.shown("PICKUP6"));
  EXPECT_FALSE(r.shown("PICKUP"));
}

TEST(LookRay, StopsWhileMovementIsDisabled) {
  Room r;
  r.view(0, 0);
  r.movement->setEnabled(false);
  // A running ray would hit the wall here and hide the torch's button, as in the views above.
  r.view(0, 90);
  EXPECT_TRUE(r.shown("PICKUP"));
}

}  // namespace
}  // namespace nh::game
