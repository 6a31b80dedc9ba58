#pragma once
// The caption line: the game's sounds told in words ("[thunder]", "[a laugh somewhere
// upstairs]") at the bottom of the screen, for players who cannot hear them.
//
// Captions are on when the player's setting says so (the store's int "captions" is 1) or the
// scene's own switch is set; both are read when the scene is ready. The audio backend shows a
// caption when a source starts a clip; the renderer draws the lines; `sim` traces each one.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace nh {

class Captions final : public SceneSystem {
 public:
  explicit Captions(Scene& scene) : scene_(scene) {}
  static constexpr const char* kStoreKey = "captions";
  static constexpr int kMaxLines = 3;

  bool on() const { return on_; }
  void setOn(bool on) { on_ = on; }
  void sceneReady() override;

  // Shows `text` for `seconds` of real time, said by `source`, and traces it as "caption".
  // Nothing while captions are off or the text is empty. The same text while it is shown
  // stays longer instead of taking a second line.
  void show(const std::string& text, double seconds, const GameObject* source);
  // The lines shown now, oldest first.
  std::vector<std::string> lines() const;

 private:
  struct Line {
    std::string text;
    double until;  // real seconds, on the game's clock
  };
  Scene& scene_;
  bool on_ = false;
  std::vector<Line> lines_;
};

}  // namespace nh
