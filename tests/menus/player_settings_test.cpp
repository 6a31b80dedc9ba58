// The player's own settings: stepped and switched on the settings screen, kept in the store
// through a restart and a corrupt file, and applied by the engine at once.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/controls/controls.h"
#include "menu_rig.h"
#include "menus/player_options.h"
#include "platform/components.h"
#include "support/temp_path.h"

namespace nh::game {
namespace {

using test::MenuRig;

// Wires a label and a toggle to PlayerOptions and then runs a frame, so the references are in
// place when the component first fills them. Steps go through press() by operation and setting
// name, while the toggle goes through its own click and binding.
struct OptionsScreen : MenuRig {
  PlayerOptions& options = object("Options").addComponent<PlayerOptions>();
  TextLabel& volume = object("Master Value").addComponent<TextLabel>();
  Toggle& invert = object("Invert").addComponent<Toggle>();
  OptionsScreen() {
    options.masterVolume.reset(&volume);
    options.invertY.reset(&invert);
    invert.onValueChanged.push_back(bind(options.gameObject(), "PlayerOptions", "setInvertY"));
    frame();
  }
  void press(const char* op, const char* key) {
    ASSERT_TRUE(scene->invoke(options.gameObject(), "PlayerOptions", op, std::string(key)));
  }
  PlayerSettings& now() { return game.services.settings; }
};

TEST(PlayerOptions, StepsStayInTheirRangeShowOnTheLabelAndAreSavedAtOnce) {
  OptionsScreen s;
  EXPECT_EQ(s.volume.text(), "100%");
  s.press("more", "masterVolume");  // already at the top
  EXPECT_FLOAT_EQ(s.now().masterVolume, 1.0f);
  for (int i = 0; i < 3; ++i) s.press("less", "masterVolume");
  EXPECT_NEAR(s.now().masterVolume, 0.7f, 1e-6);
  EXPECT_EQ(s.volume.text(), "70%");
  // Seven steps are enough to get from 0.7 to 0; the other thirteen push against the lower bound,
  // which must give exactly 0 and not a small remainder or a negative volume.
  for (int i = 0; i < 20; ++i) s.press("less", "masterVolume");
  EXPECT_EQ(s.now().masterVolume, 0.0f);
  EXPECT_EQ(s.volume.text(), "0%");
  s.press("more", "lookSensitivity");
  EXPECT_FLOAT_EQ(s.now().lookSensitivity, 1.25f);
  s.press("more", "no such setting");  // nothing happens
  s.invert.click();
  EXPECT_TRUE(s.now().invertY);
  EXPECT_FALSE(s.store.unsaved());
  const PlayerSettings kept = PlayerSettings::read(s.store);
  EXPECT_EQ(kept.masterVolume, 0.0f);
  EXPECT_FLOAT_EQ(kept.lookSensitivity, 1.25f);
  EXPECT_TRUE(kept.invertY);
}

TEST(PlayerOptions, TheScreenShowsTheSettingsInForceWhenItOpens) {
  MenuRig r;
  // Set before the component exists, so the 40% label and the switched-on toggle have to be filled
  // from these values when the screen starts.
  r.game.services.settings.invertY = true;
  r.game.services.settings.masterVolume = 0.4f;
  PlayerOptions& o = r.object("Options").addComponent<PlayerOptions>();
  TextLabel& label = r.object("Value").addComponent<TextLabel>();
  Toggle& invert = r.object("Invert").addComponent<Toggle>();
  o.masterVolume.reset(&label);
  o.invertY.reset(&invert);
  r.frame();
  EXPECT_EQ(label.text(), "40%");
  EXPECT_TRUE(invert.isOn());
}

TEST(PlayerSettings, SurviveARestartAndACorruptStore) {
  const auto file = test::tempPath("player_settings.json");
  PlayerSettings chosen;
  chosen.lookSensitivity = 2.0f;
  chosen.mouseSensitivity = 0.5f;
  chosen.invertY = true;
  chosen.musicVolume = 0.3f;
  chosen.captions = false;
  chosen.brightness = 1.4f;
  chosen.controlSize = 1.25f;
  chosen.controlOpacity = 0.6f;
  chosen.leftHanded = true;
  {
    // This store goes out of scope before the file is opened again, so the values below come from
    // the disk, as after a restart.
    auto store = PersistentStore::open(file);
    chosen.write(*store);
    store->save();
  }
  auto again = PersistentStore::open(file);
  const PlayerSettings read = PlayerSettings::read(*again);
  EXPECT_EQ(read.lookSensitivity, 2.0f);
  EXPECT_EQ(read.mouseSensitivity, 0.5f);
  EXPECT_TRUE(read.invertY);
  EXPECT_FLOAT_EQ(read.musicVolume, 0.3f);
  EXPECT_FALSE(read.captions);
  // Captions read as false from a store without the key too, so the fallback of -1 is what tells a
  // stored 0 from a value that was never written.
  EXPECT_EQ(again->getInt("captions", -1), 0);
  EXPECT_FLOAT_EQ(read.brightness, 1.4f);
  EXPECT_EQ(read.controlSize, 1.25f);
  EXPECT_FLOAT_EQ(read.controlOpacity, 0.6f);
  EXPECT_TRUE(read.leftHanded);

  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // store opens it. The JSON object is left unclosed, and the 2.0 in it must not be salvaged:
  // lookSensitivity reads 1.0 below.
  std::ofstream(file, std::ios::trunc) << "{\"lookSensitivity\": 2.0, ";  // torn by hand
  std::string warned;
  auto broken = PersistentStore::open(file, [&](const std::string& m) { warned = m; });
  const PlayerSettings fresh = PlayerSettings::read(*broken);
  EXPECT_FALSE(warned.empty());
  EXPECT_EQ(fresh.lookSensitivity, 1.0f);
  EXPECT_FALSE(fresh.captions);
  EXPECT_FALSE(fresh.leftHanded);
  chosen.write(*broken);  // and the game goes on keeping what the player sets
  broken->save();
  EXPECT_EQ(PlayerSettings::read(*PersistentStore::open(file)).lookSensitivity, 2.0f);
}

TEST(PlayerSettings, ValuesAStoreShouldNotHoldReadAsTheNearestAllowedOrTheDefault) {
  PersistentStore s;
  // Numbers out of range are pulled to the nearest end: 50 becomes the top of kSensitivityRange
  // and -3 becomes 0. A value of the wrong kind, such as the string for brightness, gives the
  // default instead.
  s.setFloat("lookSensitivity", 50.0f);
  s.setFloat("masterVolume", -3.0f);
  s.setString("brightness", "very");
  s.setInt("controlSize", 1);  // an integer where a float belongs still counts
  // The integer 7, a string and a float, even 1.0, do not switch a flag on; the three flags here
  // read as false.
  s.setInt("invertY", 7);
  s.setString("captions", "off");
  s.setFloat("leftHanded", 1.0f);
  s.setFloat("controlOpacity", INFINITY);
  const PlayerSettings p = PlayerSettings::read(s);
  EXPECT_EQ(p.lookSensitivity, PlayerSettings::kSensitivityRange.max);
  EXPECT_EQ(p.masterVolume, 0.0f);
  EXPECT_EQ(p.brightness, 1.0f);
  EXPECT_EQ(p.controlSize, 1.0f);
  EXPECT_FALSE(p.invertY);
  EXPECT_FALSE(p.captions);
  EXPECT_FALSE(p.leftHanded);
  EXPECT_EQ(p.controlOpacity, 1.0f);
}

// --- Applied by the engine

TEST(PlayerSettingsApplied, LookSensitivityAndInvertYReachTheLookDrag) {
  MenuRig r;
  GameObject& canvas = r.object("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& look = r.scene->createObject("Look", &canvas);
  Rect& rect = look.addComponent<Rect>();
  // Anchors at 0 and 1 with no offsets stretch the rect over the whole canvas, so a finger put
  // down at the centre lands on it.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.offsetMin = rect.offsetMax = {0, 0};
  look.addComponent<TouchLook>();
  Controls controls(r.input, 1.0f);
  const glm::vec2 screen{1280, 720};
  auto drag = [&](glm::vec2 by) {
    WindowEvent e;
    e.type = WindowEvent::Type::FingerDown;
    e.finger = 1;
    e.position = {640, 360};
    controls.handle(e, *r.scene, screen);
    e.type = WindowEvent::Type::FingerMove;
    e.position += by;
    e.delta = by;
    controls.handle(e, *r.scene, screen);
    // The look is read between beginFrame and endFrame, after the move has been handled; the
    // finger is then lifted so that the next drag starts afresh.
    r.input.beginFrame(*r.scene);
    const glm::vec2 seen = r.input.lookDelta();
    r.input.endFrame();
    e.type = WindowEvent::Type::FingerUp;
    controls.handle(e, *r.scene, screen);
    return seen;
  };
  EXPECT_EQ(drag({10, -20}), glm::vec2(10, 20));
  r.game.services.settings.lookSensitivity = 2.0f;
  r.game.services.settings.invertY = true;
  // With the defaults, -20 on the screen gave a look of +20. Now x is 10 * 2 = 20, and y is 20 * 2
  // = 40 before the inversion turns it to -40.
  EXPECT_EQ(drag({10, -20}), glm::vec2(20, -40));
  r.game.services.settings.mouseSensitivity = 0.5f;  // the mouse's own, not the finger's
  EXPECT_EQ(drag({10, -20}), glm::vec2(20, -40));
}

// Records the volume last handed to a voice, whether by start or by place, and reports its voice
// as still playing. The initial -1 matches no expected volume, so a sound that never starts fails
// the first check.
class VolumeOutput final : public audio::SoundOutput {
 public:
  float last = -1;
  std::string description() const override { return "test"; }
  bool silent() const override { return true; }
  Voice start(const audio::Clip&, const audio::VoiceSettings& s) override {
    last = s.volume;
    return 1;
  }
  void stop(Voice) override {}
  bool playing(Voice) const override { return true; }
  void place(Voice, glm::vec3, float volume) override { last = volume; }
  void setListener(glm::vec3, glm::vec3, glm::vec3) override {}
  void update(float) override {}
  int voicesInUse() const override { return 1; }
};

TEST(PlayerSettingsApplied, MasterMusicAndEffectsVolumesReachEveryVoiceAtOnce) {
  for (bool music : {false, true}) {
    // The output and the clips outlive the rig's scene, whose sound system stops its voices
    // on them as it goes.
    VolumeOutput out;
    audio::ClipLibrary clips("", {});
    MenuRig r;
    r.scene->addSystem(std::make_unique<audio::AudioSystem>(*r.scene, out, clips));
    AudioSource& source = r.object("Radio").addComponent<AudioSource>();
    source.clip = "footsteps";
    source.loop = true;
    source.volume = 0.5f;
    source.music = music;
    source.play();
    r.frame();
    EXPECT_FLOAT_EQ(out.last, 0.5f);
    r.game.services.settings.masterVolume = 0.5f;
    r.game.services.settings.musicVolume = 0.4f;
    r.game.services.settings.effectsVolume = 0.2f;
    r.frame();
    // The source has been playing since the first frame, so the new volumes must reach a running
    // voice: 0.5 * 0.5 * 0.4 = 0.1 for music and 0.5 * 0.5 * 0.2 = 0.05 for effects. The two
    // differ so that using the wrong one shows.
    EXPECT_FLOAT_EQ(out.last, 0.5f * 0.5f * (music ? 0.4f : 0.2f)) << "music " << music;
  }
}

TEST(PlayerSettingsApplied, ControlSizeAndTheLeftHandedLayoutMoveTheControlsNotTheMenus) {
  MenuRig r;
  const glm::vec2 screen{1280, 720};
  // With both anchors at 0 the offsets are the corners in pixels. The return type is spelled out
  // because a deduced one would drop the reference.
  auto place = [&](GameObject& canvas, const char* name, glm::vec2 min, glm::vec2 max) -> GameObject& {
    GameObject& o = r.scene->createObject(name, &canvas);
    Rect& rect = o.addComponent<Rect>();
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.offsetMin = min;
    rect.offsetMax = max;
    return o;
  };
  GameObject& play = r.object("Play Canvas");
  play.addComponent<Canvas>();
  GameObject& stick = place(play, "Stick", {60, 420}, {300, 660});
  stick.addComponent<Joystick>();
  GameObject& torch = place(play, "Torch Switch", {1100, 100}, {1200, 200});
  torch.addComponent<Button>();
  GameObject& menu = r.object("Menu Canvas");
  menu.addComponent<Canvas>().playerControls = false;
  GameObject& low = place(menu, "Low", {100, 100}, {200, 200});
  low.addComponent<VirtualButton>().button = "low";

  // The stick is 240 px wide about (180, 540); at 1.5 times it is 360, spanning x 0 to 360 and y
  // 360 to 720. Mirrored in the 1280 px width, x becomes 920 to 1280.
  r.game.services.settings.controlSize = 1.5f;
  r.game.services.settings.leftHanded = true;
  const ScreenRect s = screenRect(stick, screen);
  EXPECT_EQ(s.min, glm::vec2(1280 - 360, 360));  // 360 px wide about its centre, mirrored
  EXPECT_EQ(s.max, glm::vec2(1280, 720));
  EXPECT_EQ(screenRect(torch, screen).min, glm::vec2(1100, 100)) << "not a control";
  EXPECT_EQ(screenRect(low, screen).min, glm::vec2(100, 100)) << "a menu's virtual button";
}

}  // namespace
}  // namespace nh::game
