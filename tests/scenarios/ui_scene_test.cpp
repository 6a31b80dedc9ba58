// The interface read from a scene file: every UI component's settings arrive, a tap calls the
// behaviour its button names, toggles of one group switch each other, and building the scene
// notifies nobody.
#include <gtest/gtest.h>

#include "scenario.h"

namespace nh::test {
namespace {

TEST(UiScene, SettingsFromTheFileAndTapsThroughTheirBindings) {
  const Trace t = runScenario("Menu", 6, R"([
    {"t": 0, "do": "dump", "path": "Canvas/Put"},
    {"t": 0, "do": "dump", "path": "Canvas/Sound"},
    {"t": 0, "do": "dump", "path": "Canvas/Stick"},
    {"t": 0, "do": "dump", "path": "Canvas/Jump"},
    {"t": 1, "do": "tap", "path": "Canvas/Put"},
    {"t": 1.5, "do": "tap", "path": "Canvas/Locked"},
    {"t": 2, "do": "tap", "path": "Canvas/Mute"}
  ])");
  auto component = [&](const char* obj, const char* type) {
    for (const auto& d : t.all("dump", obj))
      for (const auto& c : d["components"])
        if (c["type"] == type) return c["fields"];
    return nlohmann::json();
  };
  const auto rect = component("Canvas/Put", "Rect");
  EXPECT_EQ(rect["anchorMin"], nlohmann::json::parse("[1,1]"));
  EXPECT_EQ(rect["offsetMin"], nlohmann::json::parse("[-200,-120]"));
  EXPECT_EQ(component("Canvas/Put", "Image")["color"], nlohmann::json::parse("[0.2,0.2,0.2,0.8]"));
  const auto button = component("Canvas/Put", "Button");
  EXPECT_EQ(button["interactable"], true);
  EXPECT_EQ(button["onClick"][0]["target"], "Counter");
  EXPECT_EQ(button["onClick"][0]["operation"], "play");
  EXPECT_EQ(component("Canvas/Sound", "Toggle")["isOn"], true);
  EXPECT_EQ(component("Canvas/Sound", "Toggle")["group"], "sound");
  EXPECT_EQ(component("Canvas/Stick", "Joystick")["radius"], 90);
  EXPECT_EQ(component("Canvas/Stick", "Joystick")["deadZone"], 0.1);
  EXPECT_EQ(component("Canvas/Jump", "VirtualButton")["button"], "Jump");

  EXPECT_EQ(t.all("toggle").size(), 2u);  // none while the scene was built
  EXPECT_TRUE(t.first("toggle", "Canvas/Sound", "value", false, 2));
  EXPECT_TRUE(t.first("toggle", "Canvas/Mute", "value", true, 2));
  EXPECT_EQ(t.all("refused").at(0)["reason"], "not interactable");
  // The tap at 1 s and the toggle's binding at 2 s each count a doll 3 s later, shown by the
  // counter's next frame event.
  EXPECT_NEAR(t.first("text", "Counter", "value", "1").value(), 4 + 1 / 60.0, 1e-6);
  EXPECT_NEAR(t.first("text", "Counter", "value", "2").value(), 5 + 1 / 60.0, 1e-6);
}

}  // namespace
}  // namespace nh::test
