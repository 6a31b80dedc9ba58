#pragma once
// Items taken with one tap of their prompt button. Each takes the item out of the world and
// shows the carried object that stands for it (an inventory picture or the item in hand);
// other behaviours test the carried objects by their active flag.
#include "interaction/prompt.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace nh::game {

// The torch lying in the world ("torch"). Taking it shows the carried torch, its on/off button
// and the second hint; the prompt is hidden by the frame event once the world torch is gone.
class PICKUP final : public PromptItem {
  NH_BEHAVIOUR(PICKUP)
 public:
  Ref<GameObject> flashlight;  // the torch lying in the world
  Ref<GameObject> torch;       // the carried torch
  Ref<GameObject> button1;     // the torch's on/off button
  Ref<GameObject> text;        // the hint shown before the torch is taken
  Ref<GameObject> text1;       // the hint shown after
  Ref<GameObject> cameraa;     // kept for the scene's sake, never used
  Ref<Camera> cameraaim;       // kept for the scene's sake, never used

  void fields(FieldVisitor& v) override {
    v("button", button)("flashlight", flashlight)("torch", torch)("button1", button1);
    v("text", text)("text1", text1).optional("cameraa", cameraa).optional("cameraaim", cameraaim);
  }
  void operations(Operations& o) override { o("play", &PICKUP::play, this); }
  void onFrame() override {
    if (!flashlight) button->setActive(false);
  }
  void play();
};

namespace pickup_names {
inline constexpr char PICKUP1[] = "PICKUP1";
inline constexpr char PICKUP6[] = "PICKUP6";
inline constexpr char PICKUP8[] = "PICKUP8";
inline constexpr char PICKUP9[] = "PICKUP9";
inline constexpr char PICKUP10[] = "PICKUP10";
inline constexpr char PICKUP11[] = "PICKUP11";
inline constexpr char PICKUP12[] = "PICKUP12";
inline constexpr char PICKUP23[] = "PICKUP23";
inline constexpr char PICKUP24[] = "PICKUP24";
inline constexpr char PICKUP25[] = "PICKUP25";
inline constexpr char PICKUP26[] = "PICKUP26";
inline constexpr char PICKUP27[] = "PICKUP27";
inline constexpr char none[] = "";
inline constexpr char play[] = "play";
inline constexpr char pickup[] = "pickup";
inline constexpr char battery[] = "battery";
inline constexpr char cell[] = "cell";
inline constexpr char key[] = "key";
inline constexpr char key1[] = "key1";
inline constexpr char matchbox[] = "matchbox";
inline constexpr char matchbox1[] = "matchbox1";
inline constexpr char shoval[] = "shoval";
inline constexpr char shoval1[] = "shoval1";
inline constexpr char bangle[] = "bangle";
inline constexpr char bangle1[] = "bangle1";
inline constexpr char wood[] = "wood";
inline constexpr char wood1[] = "wood1";
}  // namespace pickup_names

// Destroys the world item and shows the carried one; the prompt is left to the frame event,
// which hides it in every frame once the world item is gone (from the frame after the tap).
template <const char* Name, const char* Carried, const char* World, const char* Operation>
class TakeThenHide final : public PromptItem {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<TakeThenHide>(*this);
  }

  Ref<GameObject> carried;  // shown once taken
  Ref<GameObject> world;    // the item lying in the world

  void fields(FieldVisitor& v) override { v("button", button)(Carried, carried)(World, world); }
  void operations(Operations& o) override { o(Operation, &TakeThenHide::take, this); }
  void onFrame() override {
    if (!world) button->setActive(false);
  }
  void take() {
    scene().destroy(world);
    carried->setActive(true);
  }
};

using PICKUP1 = TakeThenHide<pickup_names::PICKUP1, pickup_names::battery, pickup_names::cell,
                             pickup_names::play>;
using PICKUP6 = TakeThenHide<pickup_names::PICKUP6, pickup_names::key1, pickup_names::key,
                             pickup_names::pickup>;

// How a pickup takes its item out of the world. A destroyed item is gone from the end of the
// frame (drawers notice that and close); a deactivated one still exists.
enum class Removal { Destroy, Deactivate };

// Shows the carried item, takes the world item away and hides its own prompt, all on the tap.
// With a `StartTag`, the world item is the active object with that tag found at the start event.
template <const char* Name, const char* World, const char* Carried, Removal How,
          const char* StartTag = pickup_names::none>
class Take final : public PromptItem {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Take>(*this); }

  Ref<GameObject> world;    // the item lying in the world
  Ref<GameObject> carried;  // shown once taken

  void fields(FieldVisitor& v) override {
    v("button", button);
    if constexpr (StartTag[0] != '\0')
      v.optional(World, world);
    else
      v(World, world);
    v(Carried, carried);
  }
  void operations(Operations& o) override { o("play", &Take::play, this); }
  void onStart() override {
    if constexpr (StartTag[0] != '\0') world = scene().findWithTag(StartTag);
  }
  void play() {
    carried->setActive(true);
    if constexpr (How == Removal::Destroy)
      scene().destroy(world);
    else
      world->setActive(false);
    button->setActive(false);
  }
};

namespace pickup_names {
// The loose matchboxes ("stick" to "stick4") are only deactivated when taken.
template <const char* Name>
using Matchbox = Take<Name, matchbox, matchbox1, Removal::Deactivate>;
template <const char* Name>
using Bangle = Take<Name, bangle, bangle1, Removal::Destroy>;
}  // namespace pickup_names

using PICKUP8 =
    Take<pickup_names::PICKUP8, pickup_names::matchbox, pickup_names::matchbox1, Removal::Destroy>;
using PICKUP9 =
    Take<pickup_names::PICKUP9, pickup_names::shoval, pickup_names::shoval1, Removal::Deactivate>;
using PICKUP10 = pickup_names::Bangle<pickup_names::PICKUP10>;
using PICKUP11 = pickup_names::Bangle<pickup_names::PICKUP11>;
using PICKUP12 = Take<pickup_names::PICKUP12, pickup_names::wood, pickup_names::wood1,
                      Removal::Deactivate, pickup_names::wood>;
using PICKUP23 = pickup_names::Matchbox<pickup_names::PICKUP23>;
using PICKUP24 = pickup_names::Matchbox<pickup_names::PICKUP24>;
using PICKUP25 = pickup_names::Matchbox<pickup_names::PICKUP25>;
using PICKUP26 = pickup_names::Matchbox<pickup_names::PICKUP26>;
using PICKUP27 = pickup_names::Matchbox<pickup_names::PICKUP27>;

// The necklace ("necklace"), buried under the ground `plane`: its capsule collider, off in the
// scene, is switched on once the ground is gone, so the look ray can reach it.
class PICKUP13 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP13)
 public:
  Ref<GameObject> necklace;   // in the world, capsule collider starting disabled
  Ref<GameObject> necklace1;  // carried
  Ref<GameObject> plane;      // the ground that covers the necklace

  void fields(FieldVisitor& v) override {
    v("button", button)("necklace", necklace)("necklace1", necklace1)("plane", plane);
  }
  void operations(Operations& o) override { o("play", &PICKUP13::play, this); }
  void onFrame() override {
    if (!plane) necklace->require<CapsuleCollider>().setEnabled(true);
  }
  void play() {
    necklace1->setActive(true);
    necklace->setActive(false);
    button->setActive(false);
  }
};

// Digging the ground ("body") with the carried shovel: the ground's capsule collider, off in the
// scene, is switched on while the shovel is carried; digging destroys the ground, shows the dug
// state and uses the shovel up.
class PICKUP14 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP14)
 public:
  Ref<GameObject> shavol;  // the carried shovel
  Ref<GameObject> plane;   // the ground to dig, capsule collider starting disabled
  Ref<GameObject> plane1;  // the dug-up state shown afterwards

  void fields(FieldVisitor& v) override {
    v("button", button)("shavol", shavol)("plane", plane)("plane1", plane1);
  }
  void operations(Operations& o) override { o("play", &PICKUP14::play, this); }
  void onFrame() override {
    if (shavol->activeSelf()) plane->require<CapsuleCollider>().setEnabled(true);
  }
  void play() {
    scene().destroy(plane);
    plane1->setActive(true);
    shavol->setActive(false);
    button->setActive(false);
  }
};

}  // namespace nh::game
