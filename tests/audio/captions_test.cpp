// The caption line: off unless the player's setting or the scene switches it on; each sound a
// source starts is told in the clip's own words or the source's, for as long as it lasts.
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/loader/loader.h"
#include "engine/store/persistent_store.h"
#include "app/game_registry.h"
#include "platform/captions.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "support/temp_path.h"

namespace nh::audio {
namespace {

// Keeps each "caption" event as "path: text", in the order told. It reads the object's path
// unchecked and takes the text as a string, so a caption event must carry both.
struct Said final : TraceSink {
  std::vector<std::string> captions;
  void event(std::string_view ev, const GameObject* o, std::initializer_list<TraceField> fields) override {
    if (ev != "caption") return;
    for (const TraceField& f : fields)
      if (f.key == "text") captions.push_back(o->path() + ": " + std::get<std::string>(f.value));
  }
};

// Member order matters: services points at store and said, and the scene is built on services.
// Declared after them, the scene is destroyed first, while everything it refers to still exists.
struct Room {
  Services services;
  PersistentStore store;
  Said said;
  std::unique_ptr<Scene> scene;
  AudioSource* window = nullptr;
  AudioSource* attic = nullptr;

  // `setting`: the store's "captions", or none; `sceneSwitch`: the scene's own switch.
  explicit Room(std::optional<int> setting, bool sceneSwitch = false) {
    services.store = &store;
    services.trace = &said;
    // Must come before the settings are read below. With no value the key stays absent, which is a
    // different case from a stored 0.
    if (setting) store.setInt("captions", *setting);
    services.settings = PlayerSettings::read(store);  // as every runner does at the start
    scene = std::make_unique<Scene>("Room", services);
    scene->setCaptionsSwitch(sceneSwitch);
    window = &scene->createObject("Window").addComponent<AudioSource>();
    attic = &scene->createObject("Attic").addComponent<AudioSource>();
    // Only this source has words of its own; window has none, so its captions come from the clip.
    attic->caption = "[a laugh somewhere upstairs]";
    installAudio(*scene, nullptr);
    scene->sceneReady();
  }
  Captions& captions() { return *scene->system<Captions>(); }
  // playOneShot only leaves a request on the source, so a test needs at least one frame before it
  // reads captions. 60 frames make one second.
  void frames(int n) {
    for (int i = 0; i < n; ++i) scene->frame(1.0f / 60);
  }
};

TEST(Captions, OnWhenTheSettingOrTheSceneSaysSo) {
  // Either switch is enough: a stored 0 does not overrule the scene's true. Only 1 counts as on
  // for the setting, so 2 behaves like 0.
  struct Case {
    std::optional<int> setting;
    bool sceneSwitch;
    bool on;
  } cases[] = {{std::nullopt, false, false}, {0, false, false}, {1, false, true},
               {2, false, false},            {std::nullopt, true, true}, {0, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting.value_or(-1) << ", scene " << c.sceneSwitch);
    Room r(c.setting, c.sceneSwitch);
    EXPECT_EQ(r.captions().on(), c.on);
    r.window->playOneShot("thunder");
    r.frames(1);
    EXPECT_EQ(r.said.captions.size(), c.on ? 1u : 0u);
    EXPECT_EQ(r.captions().lines().size(), c.on ? 1u : 0u);
  }
}

// A settings panel switching the player's setting mid-scene: the line follows at once.
TEST(Captions, TheLineFollowsThePlayersSettingAsItIsSwitched) {
  Room r(0);
  r.window->playOneShot("thunder");
  r.frames(1);
  EXPECT_TRUE(r.said.captions.empty());
  r.services.settings.captions = true;
  r.window->playOneShot("thunder");
  r.frames(1);
  EXPECT_EQ(r.captions().lines(), std::vector<std::string>{"[thunder]"});
  r.services.settings.captions = false;
  // No frame runs between the switch and this check, so the lines must already be empty when they
  // are read, not at the next update.
  EXPECT_TRUE(r.captions().lines().empty()) << "the shown line stays after switching off";
  r.attic->playOneShot("laugh");
  r.frames(1);
  // Still one in total: the thunder played before switching on was not told late, and the laugh
  // played after switching off was not told at all.
  EXPECT_EQ(r.said.captions.size(), 1u);
}

TEST(Captions, TheSourceSpeaksForItsClipsAndUnknownWordsStayUnsaid) {
  Room r(1);
  r.window->playOneShot("thunder");
  r.attic->playOneShot("laugh");
  r.window->playOneShot("click");  // a made sound with no caption
  r.frames(1);
  EXPECT_EQ(r.said.captions, (std::vector<std::string>{"Window: [thunder]",
                                                       "Attic: [a laugh somewhere upstairs]"}));
  EXPECT_EQ(r.captions().lines(),
            (std::vector<std::string>{"[thunder]", "[a laugh somewhere upstairs]"}));
}

TEST(Captions, LinesLastWhileTheSoundDoesAndAtMostThreeShow) {
  Room r(1);
  r.window->playOneShot("knock");  // 2.4 s: shown for 2.9 s
  r.frames(1);
  // With the frame above this makes 121 frames, about 2.02 s, so the line still shows. The 60
  // further on bring it to about 3.02 s, past its 2.9 s.
  r.frames(60 * 2);
  EXPECT_EQ(r.captions().lines(), std::vector<std::string>{"[distant knocking]"});
  r.frames(60);
  EXPECT_TRUE(r.captions().lines().empty());

  // All four start in the same frame with room for three lines, so the earliest, the creak, gives
  // way and the rest keep their order.
  for (const char* clip : {"creak", "whisper", "knock", "thunder"}) r.window->playOneShot(clip);
  r.frames(1);
  EXPECT_EQ(r.captions().lines(), (std::vector<std::string>{"[whispering]", "[distant knocking]",
                                                            "[thunder]"}));
  r.window->playOneShot("thunder");  // told again, it stays longer on its own line
  r.frames(1);
  EXPECT_EQ(r.captions().lines().size(), 3u);
  // The first knock, the four clips together and the repeated thunder make six. The creak counts
  // although its line was pushed out, and the repeat counts although it added no line.
  EXPECT_EQ(r.said.captions.size(), 6u);  // every sound that was told is traced
}

TEST(Captions, ASilencedSourceSaysNothing) {
  Room r(1);
  // Captions are on and the object stays active, so the disabled source alone accounts for the
  // silence.
  r.window->setEnabled(false);
  r.window->playOneShot("thunder");
  r.frames(1);
  EXPECT_TRUE(r.said.captions.empty());
}

TEST(Captions, TheSceneFileSwitchesThemOnAndRefusesAnythingButTrueOrFalse) {
  const std::string good = test::tempPath("captions_on.json");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // loader opens it.
  std::ofstream(good) << R"({"name": "Lit", "captions": true, "objects": []})";
  const std::string bad = test::tempPath("captions_bad.json");
  std::ofstream(bad) << R"({"name": "Lit", "captions": 1, "objects": []})";
  SceneLoader loader(nh::gameRegistry(), "");
  Services services;
  Problems problems;
  auto scene = loader.loadFile(good, services, problems);
  ASSERT_TRUE(scene) << problems.errorText();
  EXPECT_TRUE(scene->captionsSwitch());
  // A number is refused here even though the player's stored setting uses 1 for on. No scene comes
  // back, and the reason is added to problems.
  EXPECT_FALSE(loader.loadFile(bad, services, problems));
  EXPECT_NE(problems.errorText().find("'captions' expects true or false, found"), std::string::npos)
      << problems.errorText();
}

}  // namespace
}  // namespace nh::audio
