#pragma once
// The staged openings of a chapter: the room appears piece by piece, then the controls.
#include <cstddef>

#include "platform/behaviour.h"
#include "platform/merged_step.h"
#include "platform/object.h"

namespace nh::game {

// Stages the room objects and reveals the canvases, images, touch area and `amb` over the
// first 18 s. It starts its five sequences anew in every frame until it disables itself;
// their copies are merged (platform/merged_step.h), so a pause in those 18 s, however long,
// keeps one entry per sequence instead of five more sequences a frame.
class start final : public Behaviour {
  NH_BEHAVIOUR(start)
 public:
  Ref<GameObject> cat, amb, glass, video, tv, canvas, canvas1, image, image1, touch;

  void fields(FieldVisitor& v) override {
    v("cat", cat)("amb", amb)("glass", glass)("video", video)("tv", tv)("canvas", canvas)(
        "canvas1", canvas1)("image", image)("image1", image1)("touch", touch);
  }
  void onStart() override;
  void onFrame() override;

  // Copies of the five sequences waiting in merged form (for tests and benchmarks).
  std::size_t pendingCopies() const;
  // Starts one literal timed sequence per copy instead (the reference form).
  void setMergeCopies(bool merge);

 private:
  void showCat();       // after `waitforseconds`
  void showGlass();     // after `waitforsecond`
  void showControls();  // after `wait`
  void showTv();        // after `waits`
  void pictureOff();    // after `waiting`
  Sequence waitt();

  // The five sequences, each with the wait it is started with.
  MergedStep<start> waitforseconds{6, &start::showCat};
  MergedStep<start> waitforsecond{4, &start::showGlass};
  MergedStep<start> wait{17, &start::showControls};
  MergedStep<start> waits{11, &start::showTv};
  MergedStep<start> waiting{17, &start::pictureOff};
};

// Reveals the jump button, joystick, touch area, an image and `amb` after 10 s.
class start2 final : public Behaviour {
  NH_BEHAVIOUR(start2)
 public:
  Ref<GameObject> jump, joystick, touch, image, amb;

  void fields(FieldVisitor& v) override {
    v("jump", jump)("joystick", joystick)("touch", touch)("image", image)("amb", amb);
  }
  void onStart() override { run(wait()); }

 private:
  Sequence wait();
};

// On the player: after 9.5 s shows the camera `cam` and hands walking to the player.
class up final : public Behaviour {
  NH_BEHAVIOUR(up)
 public:
  Ref<GameObject> cam;

  void fields(FieldVisitor& v) override { v("cam", cam); }
  void onStart() override { run(wait()); }

 private:
  Sequence wait();
};

}  // namespace nh::game
