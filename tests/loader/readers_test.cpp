// Structured settings: a component type registers a reader for a JSON value of its own.
#include <gtest/gtest.h>

#include "engine/loader/readers.h"
#include "engine/loader/writer.h"
#include "platform/scene.h"
#include "probe.h"

namespace nh::test {
namespace {

// A toy keyframe list: [{"time": 0, "light": "Room/Lamp"}, ...].
struct Keys {
  // The lights are plain pointers into the loaded scene, so they mean something only while that
  // scene is alive.
  std::vector<std::pair<float, Light*>> keys;
};
// Probe has no field for these keys, so the reader leaves its result here for the tests to look
// at; each read replaces the one before.
Keys gKeys;

void registerKeysReader() {
  // Each test that reads 'keys' calls this itself, so it does not depend on another test having
  // run first.
  addSettingReader(Probe::kTypeName, "keys", [](Component&, const Json& value, ReadContext& ctx) {
    gKeys.keys.clear();
    if (!value.is_array()) return ctx.error(value, "'keys' expects a list");
    for (const Json& k : value) {
      if (!k.is_object()) continue;
      // An unknown key is reported but does not end the entry, so its light is still looked up and
      // can add a second problem.
      ctx.onlyKeys(k, {"time", "light"}, "a key");
      float t = 0;
      auto time = k.find("time");
      // A missing time stays 0; one of the wrong type is reported and drops the entry before its
      // light is looked at.
      if (time != k.end() && !ctx.read(*time, t, "'time'")) continue;
      // at() throws when the entry has no 'light', which the throwing test below relies on. The
      // kind passed to target() must match the type cast to.
      auto* light = static_cast<Light*>(ctx.target(k.at("light"), refKindOf<Light>()));
      gKeys.keys.emplace_back(t, light);
    }
  });
}

TEST(SettingReaders, ReadStructuredValuesAndResolvePaths) {
  registerKeysReader();
  const std::string file = writeScene("keys.json", R"({"name": "x", "objects": [
    {"name": "Lamp", "components": [{"component": "Light"}]},
    {"name": "A", "behaviours": [{"behaviour": "Probe", "keys": [{"time": 0.5, "light": "Lamp"}]}]}
  ]})");
  Services services;
  auto scene = testLoader().load(file, services);
  ASSERT_EQ(gKeys.keys.size(), 1u);
  EXPECT_FLOAT_EQ(gKeys.keys[0].first, 0.5f);
  EXPECT_EQ(gKeys.keys[0].second, scene->findPath("Lamp")->getComponent<Light>());
}

TEST(SettingReaders, ReportProblemsWithTheirPlace) {
  registerKeysReader();
  const std::string file = writeScene("bad_keys.json", R"({"name": "x", "objects": [
    {"name": "A", "behaviours": [{"behaviour": "Probe", "keys": [
      {"time": "soon", "light": "A"},
      {"time": 1, "light": "Nowhere", "ease": 2}
    ]}]}
  ]})");
  Services services;
  Problems problems;
  EXPECT_EQ(testLoader().loadFile(file, services, problems), nullptr);
  const std::string m = problems.errorText();
  // The first entry gives one error and stops at its time; the second gives two, for 'ease' and
  // 'Nowhere'.
  EXPECT_EQ(problems.errors(), 3) << m;
  EXPECT_NE(m.find(":3:16: error: A: 'time' expects a number"), std::string::npos) << m;
  // An unknown key is placed at the key itself, column 39, while the other two problems are placed
  // at their values.
  EXPECT_NE(m.find(":4:39: error: A: unknown key 'ease' in a key"), std::string::npos) << m;
  EXPECT_NE(m.find(":4:28: error: A: path 'Nowhere' names no object"), std::string::npos) << m;
}

TEST(SettingReaders, AReaderThatThrowsIsAProblemNotACrash) {
  registerKeysReader();
  const std::string file = writeScene("throwing_keys.json", R"({"name": "x", "objects": [
    {"name": "A", "behaviours": [{"behaviour": "Probe", "keys": [{"time": 1}]}]}
  ]})");
  Services services;
  Problems problems;
  EXPECT_EQ(testLoader().loadFile(file, services, problems), nullptr);
  // Column 65 is the opening bracket of the whole list, not the entry that lacks its light.
  EXPECT_NE(problems.errorText().find(":2:65: error: A: Probe 'keys' could not be read: "),
            std::string::npos)
      << problems.errorText();
}

TEST(SettingReaders, MaterialColoursAreReadAndWritten) {
  const std::string file = writeScene("tint.json", R"({"name": "x", "objects": [
    {"name": "Glass", "components": [{"component": "MeshRenderer",
                                      "colors": {"_TintColor": [0, 1, 0]}}]}
  ]})");
  Services services;
  auto scene = testLoader().load(file, services);
  const auto& r = scene->findPath("Glass")->require<MeshRenderer>();
  // The file gives three numbers, so alpha is filled in as 1, and the writer then gives all four.
  EXPECT_EQ(r.getColor("_TintColor"), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(writeComponent(r)["colors"]["_TintColor"], Json::parse("[0, 1, 0, 1]"));
}

}  // namespace
}  // namespace nh::test
