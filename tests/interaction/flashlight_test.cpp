// The torch's on/off switch and its light rig.
#include <gtest/gtest.h>

#include "interaction/flashlight.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "support/frames.h"

namespace nh::game {
namespace {

// Sets a reference field by name, the way a scene file does: through the field list.
void setRef(Component& c, const char* field, Object* target) {
  // Visits each field the component lists and resets the one whose name matches; a null target
  // clears it. A name that matches nothing changes nothing and reports nothing, so a misspelt
  // field shows up only as a failing expectation.
  struct Assign final : ReferenceVisitor {
    std::string_view name;
    Object* target;
    void visit(const char* n, RefBase& v, const RefKind&, FieldUse) override {
      if (n == name) v.reset(target);
    }
  } a;
  a.name = field;
  a.target = target;
  c.fields(a);
}

// Members are built in the order written, so the scene exists before its objects and each parent
// before its children. The children of the rig must be in place before the step that ends the
// constructor, because the start event looks for them.
struct Torch {
  test::TestGame game;
  Scene& s = *game.scene;
  GameObject& player = s.createObject("Player");
  GameObject& carried = s.createObject("Torch");
  GameObject& battery = s.createObject("Battery");
  GameObject& message = s.createObject("NeedBattery");
  GameObject& rig = s.createObject("Lights", &carried);
  GameObject& spot = s.createObject("Spotlight", &rig);
  GameObject& glow = s.createObject("ambient", &rig);
  GameObject& dust = s.createObject("Dust", &carried);
  AudioSource& click = carried.addComponent<AudioSource>();
  Lamp_KIT& lamp = player.addComponent<Lamp_KIT>();

  Torch() {
    carried.setActive(false);
    battery.setActive(false);
    message.setActive(false);
    rig.setActive(false);
    dust.setActive(false);
    spot.addComponent<Light>().type = "spot";
    // The alpha of 0.04 differs from every value expected later, so a matching alpha proves that
    // it was written.
    glow.addComponent<MeshRenderer>().setColor("_TintColor", {0.9f, 0.8f, 0.6f, 0.04f});
    dust.addComponent<ParticleSystem>();
    click.clip = "click";
    lamp.torch = &carried;
    lamp.battery = &battery;
    lamp.text = &message;
    setRef(lamp, "Lights", &rig);
    setRef(lamp, "switch_sound", &click);
    setRef(lamp, "dust_particles", dust.getComponent<ParticleSystem>());
    game.step();
  }

  // Counts the play requests recorded so far. The number is never reset, so two taps give 2.
  std::size_t clicks() const {
    std::size_t n = 0;
    for (auto& r : click.requests())
      if (r.clip == "click") ++n;
    return n;
  }
  void runFor(double seconds) {
    // The small margin absorbs rounding in the summed frame times. Without it, a clock a hair
    // short of the end would run one frame more.
    const double end = game.now() + seconds;
    while (game.now() + 1e-9 < end) game.step();
  }
};

TEST(Flashlight, WithTorchAndBatteryEachTapSwitchesTheRigWithAClick) {
  Torch t;
  t.carried.setActive(true);
  t.battery.setActive(true);
  t.lamp.torchOn();
  EXPECT_TRUE(t.rig.activeSelf());
  EXPECT_EQ(t.clicks(), 1u);
  t.lamp.torchOn();
  EXPECT_FALSE(t.rig.activeSelf());
  EXPECT_EQ(t.clicks(), 2u);
  EXPECT_FALSE(t.message.activeSelf());
}

TEST(Flashlight, WithoutTheBatteryTheMessageShowsForOneSecondFromTheFirstTap) {
  Torch t;
  t.carried.setActive(true);
  const double first = t.game.now();
  t.lamp.torchOn();
  EXPECT_TRUE(t.message.activeSelf());
  t.runFor(0.5);
  // This tap comes half a second in and must not extend the message: it goes at 1 s, not at 1.5 s.
  // The loop runs to 2 s to cover the end of the second sequence as well.
  t.lamp.torchOn();
  double hidden = -1;
  while (t.game.now() < first + 2) {
    t.game.step();
    if (hidden < 0 && !t.message.activeSelf()) hidden = t.game.now();
  }
  EXPECT_NEAR(hidden, first + 1, 1.5 * t.game.dt);
  EXPECT_FALSE(t.message.activeSelf());  // the second tap's sequence finds it hidden
  EXPECT_FALSE(t.rig.activeSelf());
  EXPECT_EQ(t.clicks(), 0u);
  EXPECT_FALSE(t.lamp.isOn());
}

TEST(Flashlight, IntensityIsClampedAndSetsBeamAndGlow) {
  struct Case { float percentage, intensity, alpha; };
  // The percentage is held to 0 to 100 and scales an intensity of 8 and an alpha of 0.05. So 50
  // gives 4 and 0.025, 150 gives the same as 100, and -5 gives 0.
  const Case cases[] = {{150, 8, 0.05f}, {-5, 0, 0}, {50, 4, 0.025f}, {100, 8, 0.05f}};
  Torch t;
  for (const Case& c : cases) {
    t.lamp.Change_Intensivity(c.percentage);
    EXPECT_FLOAT_EQ(t.spot.getComponent<Light>()->intensity(), c.intensity) << c.percentage;
    const glm::vec4 tint = t.glow.getComponent<MeshRenderer>()->getColor("_TintColor");
    EXPECT_FLOAT_EQ(tint.a, c.alpha) << c.percentage;
    EXPECT_EQ(glm::vec3(tint), glm::vec3(0.9f, 0.8f, 0.6f));  // the colour of the start event
  }
}

TEST(Flashlight, DustShowsAndHidesWithItsObject) {
  Torch t;
  auto& dust = *t.dust.getComponent<ParticleSystem>();
  t.lamp.Enable_Particles(true);
  EXPECT_TRUE(t.dust.activeSelf());
  EXPECT_TRUE(dust.isPlaying());
  t.lamp.Enable_Particles(false);
  EXPECT_FALSE(dust.isPlaying());
  EXPECT_FALSE(t.dust.activeSelf());
}

TEST(Flashlight, WithoutClickOrDustItSwitchesSilently) {
  Torch t;
  // The sound source stays on the torch and only the lamp's reference is cleared, so a count of 0
  // shows that the lamp asked for no click.
  setRef(t.lamp, "switch_sound", nullptr);
  setRef(t.lamp, "dust_particles", nullptr);
  t.carried.setActive(true);
  t.battery.setActive(true);
  t.lamp.torchOn();
  EXPECT_TRUE(t.rig.activeSelf());
  EXPECT_EQ(t.clicks(), 0u);
  t.lamp.Enable_Particles(true);
  EXPECT_FALSE(t.dust.activeSelf());
}

TEST(Flashlight, ARigWithoutItsChildrenOnlyLosesTheIntensityControl) {
  test::TestGame game;
  GameObject& rig = game.scene->createObject("Lights");
  rig.setActive(false);
  GameObject& torch = game.scene->createObject("Torch");
  auto& lamp = torch.addComponent<Lamp_KIT>();
  lamp.torch = &torch;
  // One active object stands for both torch and battery, which is enough for the tap to switch the
  // rig.
  lamp.battery = &torch;
  setRef(lamp, "Lights", &rig);
  game.step();  // the start event ends at the missing "Spotlight"
  Scene::guarded([&] { lamp.torchOn(); });
  EXPECT_TRUE(rig.activeSelf());
  // Cleared only if the call below returns. When the missing light ends the step early, guarded
  // takes the exception and the flag stays true.
  bool ended = true;
  Scene::guarded([&] {
    lamp.Change_Intensivity(50);
    ended = false;
  });
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace nh::game
