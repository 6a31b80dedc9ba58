// Clips are ready before the first frame that plays them: a made sound is made once per
// process, and a scene's backends make every clip its settings name when the scene is built.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/clips.h"
#include "platform/components.h"
#include "platform/scene.h"

namespace nh::audio {
namespace {

TEST(MadeClips, AreMadeOncePerProcessAndSharedByEveryLibrary) {
  const Clip* first = madeClip("thunder");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(madeClip("thunder"), first);
  EXPECT_EQ(madeClip("no such sound"), nullptr);
  ClipLibrary a("", nullptr), b("", nullptr);
  EXPECT_EQ(a.get("thunder", "A"), first);
  EXPECT_EQ(b.get("thunder", "B"), first);
}

TEST(MadeClips, ASceneMakesTheClipsItsSettingsNameWhenItIsBuilt) {
  ClipLibrary clips("", nullptr);
  auto output = makeSilentOutput();
  Services services;
  Scene scene("Test", services);  // its sound goes before the output and clips it uses
  scene.createObject("Door").addComponent<AudioSource>().clip = "door";
  scene.createObject("Sign").addComponent<TextLabel>().setText("not a sound");
  scene.addSystem(std::make_unique<AudioSystem>(scene, *output, clips));
  EXPECT_FALSE(clips.known("door"));
  scene.sceneReady();
  EXPECT_TRUE(clips.known("door"));
  EXPECT_FALSE(clips.known("not a sound"));  // neither a file nor a made sound: left alone
  EXPECT_TRUE(clips.warnings().empty());
}

}  // namespace
}  // namespace nh::audio
