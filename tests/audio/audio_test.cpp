// Sound: the silent output keeps every call working, the scene's sources play, loop, stop
// and follow their switches, and OpenAL's loopback device really mixes what was played.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/clips.h"
#include "engine/audio/openal_output.h"
#include "platform/components.h"
#include "platform/scene.h"
#include "support/temp_path.h"

namespace nh::audio {
namespace {

double energy(const std::vector<std::int16_t>& s, int channel = -1) {
  double sum = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (channel < 0 || int(i % 2) == channel) sum += double(s[i]) * s[i];
  return sum;
}

TEST(MadeSounds, EachIsAudibleAndTheSameOnEveryRun) {
  for (const std::string& name : synthesisedClipNames()) {
    Clip a = synthesise(name), b = synthesise(name);
    EXPECT_GT(a.seconds(), 0.04) << name;
    EXPECT_LT(a.seconds(), 10.0) << name;
    EXPECT_GT(energy(a.samples) / a.samples.size(), 1e5) << name;
    EXPECT_EQ(a.samples, b.samples) << name;
  }
  EXPECT_TRUE(synthesise("no such sound").samples.empty());
}

TEST(ClipFiles, AWavIsReadMixedToMonoAndABadOneIsNamed) {
  auto dir = nh::test::tempPath("nh_audio_test");
  std::filesystem::create_directories(dir);
  // 4 stereo frames of 16-bit PCM at 8000 Hz.
  std::vector<std::int16_t> pcm{1000, 3000, -2000, -4000, 0, 0, 100, 300};
  std::ofstream out(dir / "beep.wav", std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + 16);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(2);
  u32(8000);
  u32(8000 * 4);
  u16(4);
  u16(16);
  out.write("data", 4);
  u32(16);
  out.write(reinterpret_cast<char*>(pcm.data()), 16);
  out.close();
  std::ofstream(dir / "broken.wav") << "not a sound";

  Clip c = readClipFile((dir / "beep.wav").string());
  EXPECT_EQ(c.sampleRate, 8000);
  EXPECT_EQ(c.samples, (std::vector<std::int16_t>{2000, -3000, 0, 200}));

  std::vector<std::string> warnings;
  ClipLibrary library(dir.string(), [&](const std::string& w) { warnings.push_back(w); });
  EXPECT_NE(library.get("beep", "House/Radio"), nullptr);  // found without its extension
  EXPECT_NE(library.get("thunder", "Sky"), nullptr);       // made, no file needed
  EXPECT_EQ(library.get("broken.wav", "House/Clock"), nullptr);
  EXPECT_EQ(library.get("missing", "House/Door"), nullptr);
  EXPECT_EQ(library.get("missing", "House/Door"), nullptr);  // said once
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("broken.wav"), std::string::npos);
  EXPECT_NE(warnings[0].find("House/Clock"), std::string::npos);
  EXPECT_NE(warnings[1].find("'missing'"), std::string::npos);
  EXPECT_NE(warnings[1].find("House/Door"), std::string::npos);
}

TEST(SilentOutput, VoicesLastTheirClipAndLoopsUntilStopped) {
  auto out = makeSilentOutput();
  Clip click = synthesise("click");
  auto once = out->start(click, {});
  auto loop = out->start(click, {true});
  EXPECT_TRUE(out->playing(once));
  out->update(float(click.seconds()) + 0.01f);
  EXPECT_FALSE(out->playing(once));
  EXPECT_TRUE(out->playing(loop));
  out->stop(loop);
  EXPECT_FALSE(out->playing(loop));
  out->stop(12345);  // unknown voices are ignored
  EXPECT_EQ(out->voicesInUse(), 0);
}

// A scene with a looping footstep source that plays on awake and a door that plays on call.
struct Rig {
  Services services;
  Scene scene{"Sound", services};
  GameObject& steps = scene.createObject("Footsteps");
  GameObject& door = scene.createObject("Door");
  AudioSource* stepSource;
  AudioSource* doorSource;
  AudioSystem* system;
  Rig() {
    stepSource = &steps.addComponent<AudioSource>();
    stepSource->clip = "footsteps";
    stepSource->loop = true;
    stepSource->playOnAwake = true;
    stepSource->setEnabled(false);
    doorSource = &door.addComponent<AudioSource>();
    doorSource->clip = "door";
    installAudio(scene, nullptr);
    system = scene.system<AudioSystem>();
  }
  void frame(float dt = 1.0f / 60) { system->afterLateFrame(dt); }
};

TEST(AudioSystem, FootstepsSoundWhileTheirSourceIsEnabled) {
  Rig r;
  r.frame();
  EXPECT_EQ(r.system->voices(), 0);
  r.stepSource->setEnabled(true);
  r.frame();
  EXPECT_EQ(r.system->voices(), 1);
  EXPECT_TRUE(r.stepSource->isPlaying());
  for (int i = 0; i < 200; ++i) r.frame();  // a loop outlasts its clip
  EXPECT_EQ(r.system->voices(), 1);
  r.stepSource->setEnabled(false);
  r.frame();
  EXPECT_EQ(r.system->voices(), 0);
  r.steps.setActive(true);
  r.stepSource->setEnabled(true);
  r.frame();
  EXPECT_EQ(r.system->voices(), 1);
  r.steps.setActive(false);  // an inactive object is silent too
  r.frame();
  EXPECT_EQ(r.system->voices(), 0);
}

// Sources that start in the same pass start, and are traced, in the order they came into the
// scene, whatever their addresses: rooms made again come last, though the allocator is free to
// put their sources back where the old ones were, before the others.
TEST(AudioSystem, SourcesStartInTheOrderTheyCameIntoTheScene) {
  struct Heard final : TraceSink {
    std::vector<std::string> played;
    void event(std::string_view ev, const GameObject* o, std::initializer_list<TraceField>) override {
      if (ev == "sound" && o) played.push_back(o->name());
    }
  } heard;
  Services services;
  services.trace = &heard;
  Scene scene{"Sound", services};
  installAudio(scene, nullptr);
  GameObject& hall = scene.createObject("Hall");
  auto room = [&](const char* name) {
    auto& a = scene.createObject(name, &hall).addComponent<AudioSource>();
    a.clip = "door";
    a.playOnAwake = true;
    return &a.gameObject();
  };
  GameObject* kitchen = room("Kitchen");
  GameObject* study = room("Study");
  room("Nursery");
  room("Cellar");
  scene.destroy(kitchen);
  scene.destroy(study);
  scene.frame(1.0f / 60);
  room("Study");
  room("Kitchen");
  hall.setActive(false);
  scene.frame(1.0f / 60);
  heard.played.clear();
  hall.setActive(true);
  scene.frame(1.0f / 60);
  EXPECT_EQ(heard.played, (std::vector<std::string>{"Nursery", "Cellar", "Study", "Kitchen"}));
}

TEST(AudioSystem, PlayOneShotsAndStop) {
  Rig r;
  r.doorSource->play();
  r.doorSource->playOneShot("click");
  r.doorSource->playOneShot("click");
  r.frame();
  EXPECT_EQ(r.system->voices(), 3);
  r.frame(0.2f);  // the clicks are over, the door still creaks
  EXPECT_EQ(r.system->voices(), 1);
  r.doorSource->stop();
  r.frame();
  EXPECT_EQ(r.system->voices(), 0);
  r.doorSource->play();
  r.frame();
  r.frame(3.0f);  // a clip that is not looped ends by itself
  EXPECT_FALSE(r.doorSource->isPlaying());
  // Destroying the object stops its sound with it.
  r.doorSource->play();
  r.frame();
  r.scene.destroy(&r.door);
  r.scene.frame(1.0f / 60);
  EXPECT_EQ(r.system->voices(), 0);
}

TEST(LoopbackDevice, MixesWhatIsPlayedWhereItIs) {
  std::string why;
  auto out = openLoopbackOutput(22050, why);
  if (!out) GTEST_SKIP() << why;
  EXPECT_LT(energy(out->render(2205)), 4.0 * 4410);  // nothing playing: silence (dither only)
  Clip scream = synthesise("scream");
  out->setListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  auto v = out->start(scream, {false, 1, true, {3, 0, 0}});  // to the right of the listener
  ASSERT_NE(v, 0);
  auto mixed = out->render(11025);
  EXPECT_GT(energy(mixed), 1e6);
  EXPECT_GT(energy(mixed, 1), energy(mixed, 0) * 1.5);  // louder in the right ear
  out->stop(v);
  out->render(512);
  EXPECT_LT(energy(out->render(2205)), 4.0 * 4410);
}

TEST(LoopbackDevice, AScenePlaysThroughIt) {
  std::string why;
  auto loopback = openLoopbackOutput(22050, why);
  if (!loopback) GTEST_SKIP() << why;
  LoopbackOutput* device = loopback.get();
  Sound sound;
  sound.output = std::move(loopback);
  sound.clips = std::make_unique<ClipLibrary>("", nullptr);
  Services services;
  Scene scene("Sound", services);
  auto& src = scene.createObject("Thunder").addComponent<AudioSource>();
  installAudio(scene, &sound);
  src.playOneShot("thunder");
  scene.system<AudioSystem>()->afterLateFrame(0);
  EXPECT_GT(energy(device->render(4410)), 1e6);
}

}  // namespace
}  // namespace nh::audio

namespace nh::audio {
namespace {

// What tells one sound from another by ear, roughly: how long it lasts, how bright it is
// (zero crossings per second) and how much of it is sounding (50 ms windows above a quarter
// of its loudest).
struct Character {
  double seconds, crossings, sounding;
};

Character characterOf(const Clip& c) {
  Character k{c.seconds(), 0, 0};
  for (size_t i = 1; i < c.samples.size(); ++i)
    if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) k.crossings += 1;
  k.crossings /= k.seconds;
  const size_t window = size_t(c.sampleRate / 20);
  std::vector<double> rms;
  for (size_t at = 0; at + window <= c.samples.size(); at += window) {
    double e = 0;
    for (size_t i = at; i < at + window; ++i) e += double(c.samples[i]) * c.samples[i];
    rms.push_back(std::sqrt(e / window));
  }
  const double loudest = *std::max_element(rms.begin(), rms.end());
  for (double r : rms) k.sounding += r > loudest / 4 ? 1 : 0;
  k.sounding /= double(rms.size());
  return k;
}

TEST(MadeSounds, TheHouseAtNightSoundsAreToldApart) {
  const std::vector<std::string> names{"creak", "knock", "whisper", "laugh", "thunder", "rain"};
  std::vector<Character> ks;
  for (const std::string& n : names) {
    ks.push_back(characterOf(synthesise(n)));
    EXPECT_FALSE(madeClipCaption(n).empty()) << n;
  }
  auto apart = [](double a, double b) { return std::abs(a - b) > 0.3 * std::max(a, b); };
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j)
      EXPECT_TRUE(apart(ks[i].seconds, ks[j].seconds) || apart(ks[i].crossings, ks[j].crossings) ||
                  apart(ks[i].sounding, ks[j].sounding))
          << names[i] << " and " << names[j] << " are too alike";
}

}  // namespace
}  // namespace nh::audio
