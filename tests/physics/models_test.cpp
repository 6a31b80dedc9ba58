// Mesh colliders that name a model file: the player walks on and looks at the model's own
// triangles, the walkable mesh is baked from them, and a file that cannot be read is named
// with its object and left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/navigation/navigation_system.h"
#include "room.h"
#include "support/temp_path.h"

namespace nh::test {
namespace {

// A floor tile 1 × 1 at y = 0 (two triangles), as a glTF file with its buffer inline.
std::string writeTile() {
  const auto dir = nh::test::tempPath("nh_model_collider_test");
  std::filesystem::create_directories(dir);
  const auto file = dir / "tile.gltf";
  std::ofstream(file) << R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"scene":0,
    "nodes":[{"mesh":0}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
    "buffers":[{"byteLength":60,"uri":"data:application/octet-stream;base64,AAAAvwAAAAAAAAC/AAAAPwAAAAAAAAC/AAAAPwAAAAAAAAA/AAAAvwAAAAAAAAA/AAACAAEAAAADAAIA"}],
    "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":12}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-0.5,0,-0.5],"max":[0.5,0,0.5]},
                 {"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"}]})";
  return file.string();
}

GameObject& modelFloor(Room& r, const std::string& mesh, const char* name = "Floor") {
  GameObject& o = r.scene->createObject(name);
  o.transform().setLocalScale({12, 1, 12});
  o.addComponent<MeshCollider>().mesh = mesh;
  return o;
}

TEST(ModelColliders, TheModelsTrianglesAreHitWalkedOnAndBakedIntoTheWalkableMesh) {
  Room r;
  const std::string tile = writeTile();
  GameObject& floor = modelFloor(r, tile);
  GameObject& player = r.player({0, 0, 0});
  auto& nav = navigation::installNavigation(*r.scene);
  r.scene->createObject("Navigation").addComponent<NavMeshSurface>();
  r.scene->sceneReady();
  r.seconds(0.5f);
  RaycastHit hit;
  ASSERT_TRUE(r.scene->physics().raycast({5, 3, -5}, {0, -1, 0}, 10, 1u, hit));
  EXPECT_EQ(hit.collider, floor.getComponent<Collider>());
  EXPECT_NEAR(hit.point.y, 0, 1e-3);
  EXPECT_FALSE(r.scene->physics().raycast({7, 3, 0}, {0, -1, 0}, 10, 1u, hit));  // off the tile
  EXPECT_NEAR(player.transform().position().y, 0.9f, 0.03f);  // stands on it, does not fall
  ASSERT_TRUE(r.scene->navigation().hasMesh());
  NavPath path;
  EXPECT_EQ(r.scene->navigation().calculatePath({-4, 0, -4}, {4, 0, 4}, path),
            NavPathStatus::Complete);
  EXPECT_TRUE(nav.warnings().empty());
}

TEST(ModelColliders, AFileThatCannotBeReadIsNamedWithItsObjectAndLeftOut) {
  Room r;
  const std::string missing = nh::test::tempPath("nh_no_such_model.glb").string();
  GameObject& floor = modelFloor(r, missing, "Broken Floor");
  GameObject& copy = r.scene->instantiate(floor);
  r.step();
  EXPECT_FALSE(r.world->inWorld(*floor.getComponent<Collider>()));
  EXPECT_FALSE(r.world->inWorld(*copy.getComponent<Collider>()));
  bool named = false;
  for (const std::string& w : r.scene->warnings())
    if (w.find("'Broken Floor'") != std::string::npos &&
        w.find("nh_no_such_model.glb") != std::string::npos)
      named = true;
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace nh::test
