// The listener's camera comes from a kept list of cameras: over random changes of a scene
// (activation, enabling, depths, copies, destruction, cameras added) it is, in every frame,
// the camera that walking the whole scene finds.
#include <random>

#include <gtest/gtest.h>

#include "engine/audio/camera_index.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "support/frames.h"

namespace nh::audio {
namespace {

// The plain form: every object, depth first, the first camera of the highest depth.
const Camera* walk(const GameObject& o, const Camera* best) {
  if (!o.activeSelf()) return best;
  for (auto* c : o.getComponents<Camera>())
    if (c->enabled() && (!best || c->depth > best->depth)) best = c;
  for (const GameObject* child : o.children()) best = walk(*child, best);
  return best;
}

const Camera* walkScene(const Scene& scene) {
  const Camera* best = nullptr;
  for (const GameObject* root : scene.roots()) best = walk(*root, best);
  return best;
}

struct Feed final : SceneSystem {
  CameraIndex index;
  void componentAdded(Component& c) override { index.added(c); }
  void componentRemoved(Component& c) override { index.removed(c); }
};

TEST(CameraIndex, ChoosesTheCameraTheWalkFindsOverRandomChanges) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    test::TestGame game;
    Scene& scene = *game.scene;
    auto feed = std::make_unique<Feed>();
    Feed& f = *feed;
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 12; ++i) {
      GameObject* parent =
          objects.empty() || pick(3) == 0 ? nullptr : objects[pick(int(objects.size()))].get();
      GameObject& o = scene.createObject("O" + std::to_string(i), parent);
      if (pick(2) == 0) o.addComponent<Camera>().depth = float(pick(3));
      objects.push_back(Ref<GameObject>(&o));
    }
    scene.addSystem(std::move(feed));  // told of what exists already, as the backends are
    for (int step = 0; step < 200; ++step) {
      std::erase_if(objects, [](const Ref<GameObject>& o) { return o.gone(); });
      if (objects.empty()) break;
      GameObject& o = *objects[pick(int(objects.size()))];
      auto cameras = o.getComponents<Camera>();
      switch (pick(7)) {
        case 0: o.setActive(!o.activeSelf()); break;
        case 1: if (!cameras.empty()) cameras[0]->setEnabled(!cameras[0]->enabled()); break;
        case 2: if (!cameras.empty()) cameras[0]->depth = float(pick(3)); break;
        case 3: o.addComponent<Camera>().depth = float(pick(3)); break;
        case 4: objects.push_back(Ref<GameObject>(&scene.instantiate(o, pick(2) ? o.parent() : nullptr))); break;
        case 5: if (pick(4) == 0) scene.destroy(&o); break;
        default: break;
      }
      ASSERT_EQ(f.index.shown(scene), walkScene(scene)) << "seed " << seed << " step " << step;
      game.step();  // destructions take effect at the end of the frame
      ASSERT_EQ(f.index.shown(scene), walkScene(scene)) << "seed " << seed << " step " << step;
    }
  }
}

}  // namespace
}  // namespace nh::audio
