// Loading good scenes: prefabs and their overrides, references, and a round trip of every
// kind of setting through the writer.
#include <gtest/gtest.h>

#include "engine/loader/writer.h"
#include "platform/scene.h"
#include "probe.h"

namespace nh::test {
namespace {

std::unique_ptr<Scene> load(const std::string& name, Services& services) {
  return testLoader().load(std::string(NH_TEST_DIR) + "/scenes/" + name, services);
}

GameObject& at(Scene& s, const char* path) { return deref(s.findPath(path)); }

TEST(Prefabs, InstancesTakeTheirOverridesAndKeepTheRest) {
  Services services;
  auto scene = load("prefab_room.json", services);
  GameObject& a = at(*scene, "Lamp A");
  GameObject& b = at(*scene, "Lamp B");

  // An instance without overrides is the prefab.
  EXPECT_EQ(a.tag(), "lamp");
  EXPECT_FLOAT_EQ(a.require<Light>().intensity(), 1);
  EXPECT_NE(a.getComponent<MeshRenderer>(), nullptr);
  EXPECT_NE(a.child("Shade"), nullptr);

  // Overrides change what they name and keep the rest of the prefab.
  EXPECT_EQ(b.tag(), "lampB");
  EXPECT_EQ(b.transform().localPosition(), glm::vec3(4, 0, 0));
  EXPECT_FLOAT_EQ(b.require<Light>().intensity(), 3);
  EXPECT_FLOAT_EQ(b.require<Light>().range, 5);
  EXPECT_EQ(b.getComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(b.child("Shade"), nullptr);
  ASSERT_NE(b.child("Chain"), nullptr);
  GameObject& bulb = deref(b.child("Bulb"));
  EXPECT_FLOAT_EQ(bulb.require<Light>().range, 1);
  EXPECT_FLOAT_EQ(bulb.require<Light>().intensity(), 0.5f);
  EXPECT_EQ(bulb.transform().localPosition(), glm::vec3(0, 0.5f, 0));

  // References inside a prefab are read from its own root, one copy each.
  Probe& pa = a.require<Probe>();
  EXPECT_EQ(pa.target.get(), &a);
  EXPECT_EQ(pa.light.get(), a.child("Bulb")->getComponent<Light>());
  EXPECT_EQ(pa.label, "lamp");
  // An override's references are read from the scene root.
  Probe& pb = b.require<Probe>();
  EXPECT_EQ(pb.target.get(), &b);
  EXPECT_EQ(pb.light.get(), at(*scene, "Hall").getComponent<Light>());
  EXPECT_EQ(pb.count, 8);
  EXPECT_EQ(pb.label, "lamp");
}

TEST(Prefabs, NestedPrefabsTakeOverridesAtEveryLevel) {
  Services services;
  auto scene = load("prefab_room.json", services);
  GameObject& lamp = at(*scene, "Desk/Desk Lamp");
  EXPECT_FLOAT_EQ(lamp.require<Light>().range, 2);        // the desk's override
  EXPECT_FLOAT_EQ(lamp.require<Light>().intensity(), 1);  // the lamp's own value
  EXPECT_EQ(lamp.require<Probe>().label, "desk");         // the scene's override
  EXPECT_EQ(lamp.require<Probe>().target.get(), &lamp);
  EXPECT_EQ(at(*scene, "Desk/Drawer").require<Probe>().target.get(),
            scene->findPath("Desk/Desk Lamp/Bulb"));
}

TEST(References, PathsFindObjectsAndTheirComponents) {
  Services services;
  auto scene = load("prefab_room.json", services);
  Probe& p = at(*scene, "Switch").require<Probe>();
  EXPECT_EQ(p.target.get(), scene->findPath("Lamp B/Chain"));
  ASSERT_EQ(p.lights.size(), 3u);
  EXPECT_EQ(p.lights[0].get(), at(*scene, "Lamp A").getComponent<Light>());
  EXPECT_EQ(p.lights[1].get(), at(*scene, "Lamp A/Bulb").getComponent<Light>());
  EXPECT_EQ(p.lights[2].get(), at(*scene, "Desk/Desk Lamp").getComponent<Light>());
  // A loaded reference is a handle like any other: gone once its object is destroyed.
  scene->destroy(scene->findPath("Lamp A"));
  scene->frame(0.016f);
  EXPECT_TRUE(p.lights[0].gone());
  EXPECT_FALSE(p.lights[2].gone());
}

TEST(Loading, SetsObjectsQuietlyAndBindingsReachTheirOperations) {
  struct Count final : TraceSink {
    int events = 0;
    void event(std::string_view, const GameObject*, std::initializer_list<TraceField>) override {
      ++events;
    }
  } sink;
  Services services;
  services.trace = &sink;
  auto scene = load("round_trip.json", services);
  EXPECT_EQ(sink.events, 0);  // building is not a change of the game
  EXPECT_FALSE(at(*scene, "House/Kitchen/Lamp").activeSelf());
  EXPECT_EQ(at(*scene, "Player").layer(), 8);
  Probe& p = at(*scene, "Player").require<Probe>();
  EXPECT_FALSE(p.enabled());
  EXPECT_FALSE(p.enabledWhenAttached);  // held disabled from its very start
  ASSERT_EQ(p.onClick.size(), 1u);
  const Binding& b = p.onClick[0];
  EXPECT_TRUE(scene->invoke(deref(static_cast<GameObject*>(b.target.raw())), b.behaviour,
                            b.operation, std::stoi(b.argument)));
  EXPECT_EQ(p.level, 3);
}

TEST(Loading, RoundTripKeepsEverySetting) {
  Services services;
  auto first = load("round_trip.json", services);
  const Json written = writeScene(*first);
  const std::string file = writeScene("round_trip_again.json", written.dump(2));
  auto second = testLoader().load(file, services);
  EXPECT_EQ(writeScene(*second), written);

  // Spot checks that the written scene says what the file said.
  const Json& player = written["objects"][1];
  const Json& probe = player["behaviours"][0];
  EXPECT_EQ(probe["speed"], 0.05);
  EXPECT_EQ(probe["colour"], Json::parse("[0.2, 0.4, 0.6, 0.8]"));
  EXPECT_EQ(probe["lights"], Json::parse(R"(["House/Kitchen/Lamp", null, "House/Kitchen/Spare Lamp"])"));
  EXPECT_EQ(probe["onClick"][0]["argument"], "3");
  EXPECT_FALSE(probe.contains("level"));  // state is not a setting
  EXPECT_EQ(probe["enabled"], false);
  const Json& lamp = written["objects"][0]["children"][0]["children"][0];
  EXPECT_EQ(lamp["components"][0]["color"], Json::parse("[1, 0.5, 0.25, 1]"));
  EXPECT_EQ(lamp["components"][1]["colors"]["_TintColor"], Json::parse("[1, 0, 0, 0.5]"));
  const Json& kitchen = written["objects"][0]["children"][0];
  EXPECT_NEAR(kitchen["rotation"][0].get<double>(), 10, 1e-3);
  EXPECT_NEAR(kitchen["rotation"][1].get<double>(), 90, 1e-3);
}

}  // namespace
}  // namespace nh::test

namespace nh::test {
namespace {

// The factory a Runtime uses: names through the index, quiet building, then the finishing
// step (the backends); a failed load keeps the scene that was running.
TEST(SceneFactory, LoadsByNameQuietlyAndKeepsTheOldSceneOnFailure) {
  struct Lines final : TraceSink {
    std::vector<std::string> events;
    void event(std::string_view ev, const GameObject*, std::initializer_list<TraceField>) override {
      events.emplace_back(ev);
    }
  } sink;
  int finished = 0;
  Runtime runtime(sceneFactory(testRegistry(), NH_TEST_DIR, [&](Scene& s) {
    ++finished;
    EXPECT_NE(s.findPath("Room/Ceiling Light"), nullptr);  // the scene is complete by then
  }));
  runtime.services().trace = &sink;
  runtime.load("Fixture Room");
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(runtime.scene().name(), "Fixture Room");
  EXPECT_EQ(sink.events, std::vector<std::string>{"scene"});

  EXPECT_THROW(runtime.load("No Such Room"), SceneLoadError);
  EXPECT_THROW(runtime.load("Missing"), SceneLoadError);  // in the index, but no file
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(runtime.scene().name(), "Fixture Room");
}

}  // namespace
}  // namespace nh::test
