/*
 * Plays sounds at random intervals and answers the music buttons. sounds and menusound each add up
 * frame time until it reaches a drawn limit, play, then draw a new limit. muscic keeps no timer
 * and looks at the input on every frame.
 */
#include "atmosphere/ambient.h"

#include "atmosphere/setup.h"
#include "platform/input.h"
#include "platform/scene.h"

namespace nh::game {

void sounds::checkSetup(std::vector<std::string>& problems) const {
  needOwn<AudioSource>(*this, "to play the sounds", problems);
  needFinite(problems, {{"time", time}});
  if (clips.empty()) problems.push_back("'clips' is empty: it plays nothing");
  for (const std::string& c : clips)
    if (c.empty()) problems.push_back("'clips' has an empty name: that sound stays silent");
}

void sounds::onStart() {
  // Removing this draw would shift the values that later draws take from the scene's generator.
  random1 = scene().random().range(10, 30);
  aud = getComponent<AudioSource>();
  random1 = scene().random().range(10, 30);  // this draw is the one that counts
}

void sounds::onFrame() {
  time += deltaTime();
  if (time < float(random1)) return;
  if (!clips.empty()) {
    // Relies on range leaving out its upper bound: with 3 clips the pick must be 0, 1 or 2.
    const int pick = scene().random().range(0, int(clips.size()));
    aud->clip = clips[size_t(pick)];
    aud->playOneShot(aud->clip);
  }
  random1 = scene().random().range(10, 30);
  // Counting restarts at 1, so a drawn 20 means about 19 s until the next sound.
  time = 1;
}

void menusound::checkSetup(std::vector<std::string>& problems) const {
  needOwn<AudioSource>(*this, "to play the laugh", problems);
  needFinite(problems, {{"thetime", thetime}});
  if (laugh.empty()) problems.push_back("'laugh' is empty: the laugh stays silent");
}

void menusound::onStart() { Thattime = float(scene().random().range(15, 30)); }

void menusound::onFrame() {
  thetime += deltaTime();
  if (thetime < Thattime) return;
  gameObject().require<AudioSource>().playOneShot(laugh);
  Thattime = float(scene().random().range(15, 30));
  // Restarts at 1 here too: a limit of 15 comes after about 14 s.
  thetime = 1;
}

void muscic::onFrame() {
  if (scene().input().button("off")) {
    scene().loadScene("Chapter 1");
    if (GameObject* amb = scene().find("amb")) amb->setActive(false);
  }
  if (scene().input().button("on")) {
    scene().loadScene("Chapter 1");
    if (GameObject* amb = scene().find("amb")) amb->setActive(true);
  }
}

}  // namespace nh::game
