#pragma once
// The caption line: the game's sounds told in words ("[thunder]", "[a laugh somewhere
// upstairs]") at the bottom of the screen, for players who cannot hear them.
//
// Captions are on while the player's setting says so (PlayerSettings::captions, kept in the
// store as the int "captions") or the scene's own switch is set. The setting is read at every
// step, so switching it on a settings panel shows or hides the line at once. The audio backend
// shows a caption when a source starts a clip; the renderer draws the lines; `sim` traces each.
#include <string>
#include <vector>

#include "platform/scene.h"

namespace nh {

class Captions final : public SceneSystem {
 public:
  explicit Captions(Scene& scene) : scene_(scene) {}
  static constexpr int kMaxLines = 3;

  bool on() const;

  // Shows `text` for `seconds` of real time, said by `source`, and traces it as "caption".
  // Nothing while captions are off or the text is empty. The same text while it is shown
  // stays longer instead of taking a second line.
  void show(const std::string& text, double seconds, const GameObject* source);
  // The lines shown now, oldest first; none while captions are off.
  std::vector<std::string> lines() const;

 private:
  struct Line {
    std::string text;
    double until;  // real seconds, on the game's clock
  };
  Scene& scene_;
  std::vector<Line> lines_;
};

}  // namespace nh
