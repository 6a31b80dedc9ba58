#pragma once
// Buttons that move the player between scenes or leave the game. Every member has one public
// operation an on-screen button calls and does, in this order, what its row of the table below
// says: load a scene (or quit), show its `text`, hide the ad banner through
// the `AdManager` on its own object, set the time scale to 1. A load takes effect after the
// frame, so the steps after it still act on the scene being left.
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace nh::game {

struct SceneButtonKind {
  const char* name;
  const char* method;     // the operation buttons call: "play" or "loadc"
  const char* scene;      // the scene loaded, or null
  bool quit = false;      // leaves the game instead
  bool showText = false;  // shows `text` while the next scene loads
  bool hideBanner = false;
  bool resume = false;    // sets the time scale to 1
  bool again = false;     // loads the scene being played once more (scene is null)
};

template <const SceneButtonKind& Kind>
class SceneButton final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Kind.name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<SceneButton>(*this); }

  Ref<GameObject> text;  // shown while the chapter loads (members that show one)

  void fields(FieldVisitor& v) override {
    if constexpr (Kind.showText) v("text", text);
  }
  void operations(Operations& o) override { o(Kind.method, &SceneButton::press, this); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void press();
};

namespace scene_buttons {
// name, operation, scene, quit, text, banner, resume
inline constexpr SceneButtonKind load{"load", "loadc", "Chapter 1", false, true, true, true};
inline constexpr SceneButtonKind load13{"load13", "loadc", "Chapter 2", false, true, true, true};
inline constexpr SceneButtonKind load1{"load1", "play", "Main Menu", false, false, false, true};
inline constexpr SceneButtonKind load17{"load17", "play", "Main Menu", false, false, false, true};
inline constexpr SceneButtonKind load2{"load2", "play", "Main Menu 1"};
inline constexpr SceneButtonKind load3{"load3", "play", nullptr, true};
inline constexpr SceneButtonKind load4{"load4", "play", "settings"};
inline constexpr SceneButtonKind load5{"load5", "play", "Main Menu", false, false, true};
inline constexpr SceneButtonKind load8{"load8", "play", "Main Menu", false, false, true};
inline constexpr SceneButtonKind load15{"load15", "play", "Main Menu", false, false, true};
inline constexpr SceneButtonKind load6{"load6", "play", "About"};
inline constexpr SceneButtonKind load7{"load7", "play", "info"};
inline constexpr SceneButtonKind load16{"load16", "play", "Chapter 2"};
inline constexpr SceneButtonKind load18{"load18", "play", "Chapter 1", false, false, true};
// Try Again on a game-over panel: whatever the player was playing, from its beginning.
inline constexpr SceneButtonKind Replay{"Replay", "loadc", nullptr, false, true, true, true, true};
}  // namespace scene_buttons

using load = SceneButton<scene_buttons::load>;
using load13 = SceneButton<scene_buttons::load13>;
using load1 = SceneButton<scene_buttons::load1>;
using load17 = SceneButton<scene_buttons::load17>;
using load2 = SceneButton<scene_buttons::load2>;
using load3 = SceneButton<scene_buttons::load3>;
using load4 = SceneButton<scene_buttons::load4>;
using load5 = SceneButton<scene_buttons::load5>;
using load8 = SceneButton<scene_buttons::load8>;
using load15 = SceneButton<scene_buttons::load15>;
using load6 = SceneButton<scene_buttons::load6>;
using load7 = SceneButton<scene_buttons::load7>;
using load16 = SceneButton<scene_buttons::load16>;
using load18 = SceneButton<scene_buttons::load18>;
using Replay = SceneButton<scene_buttons::Replay>;

// Asks the `AdManager` on its own object for the rewarded video that opens "Chapter 2" (the
// `load13` beside it does the load once the video completes), then sets the time scale to 1
// so the reward's waits run even when pressed from a paused panel.
class load19 final : public Behaviour {
  NH_BEHAVIOUR(load19)
 public:
  void operations(Operations& o) override { o("play", &load19::play, this); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void play();
};

}  // namespace nh::game
