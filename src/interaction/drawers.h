#pragma once
// Drawers. Those with an item open on a tap and show the item inside a moment later; once the
// item is taken (destroyed by its own pickup) the drawer is held closed and its prompt hidden.
// The others open while the look ray rests on their tag (the probe sets their flags), and one of
// them also while the player stands in a volume tagged "drawer2".
//
// The drawer's animation controller opens on the flag "open" and closes on "close", following
// "close" when both are set.
#include <array>
#include <string>

#include "interaction/prompt.h"
#include "platform/components.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace nh::game {

enum class DrawerStep { Open, HideButton, StartWait, Close };

// The order of a drawer's steps and the delay before its item shows. The members differ in
// nothing else, and the order matters only when a reference is missing (a step on it ends the
// rest).
struct DrawerPlan {
  double delay;                     // seconds from the tap to the item showing
  std::array<DrawerStep, 3> play;   // the operation
  std::array<DrawerStep, 2> taken;  // every frame once the item is gone
};

template <const char* Name, const char* Item, const char* Operation, DrawerPlan Plan>
class ItemDrawer final : public PromptItem {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<ItemDrawer>(*this); }

  Ref<GameObject> item;    // inside the drawer, inactive until the drawer opens
  Ref<GameObject> drawer;  // carries the Animator with the flags "open" and "close"
  std::string open;        // sound clips, kept for the scene's sake, never played
  std::string close;

  void fields(FieldVisitor& v) override {
    v("button", button)(Item, item)("drawer", drawer)("open", open)("close", close);
  }
  void operations(Operations& o) override { o(Operation, &ItemDrawer::tap, this); }

  void tap() {
    for (DrawerStep s : Plan.play) act(s);
  }
  // A deactivated item is not gone: its drawer stays as it is.
  void onFrame() override {
    if (!item)
      for (DrawerStep s : Plan.taken) act(s);
  }

 private:
  void act(DrawerStep s) {
    switch (s) {
      case DrawerStep::Open:
        drawer->require<Animator>().setBool("open", true);
        break;
      case DrawerStep::Close:
        drawer->require<Animator>().setBool("close", true);
        break;
      case DrawerStep::HideButton:
        button->setActive(false);
        break;
      case DrawerStep::StartWait:
        run(wait());
        break;
    }
  }
  Sequence wait() {
    co_await nh::wait(Plan.delay);
    item->setActive(true);
  }
};

namespace drawer_names {
inline constexpr char PICKUP3[] = "PICKUP3";
inline constexpr char PICKUP15[] = "PICKUP15";
inline constexpr char PICKUP16[] = "PICKUP16";
inline constexpr char PICKUP18[] = "PICKUP18";
inline constexpr char PICKUP30[] = "PICKUP30";
inline constexpr char PICKUP31[] = "PICKUP31";
inline constexpr char PICKUP33[] = "PICKUP33";
inline constexpr char bangle[] = "bangle";
inline constexpr char match[] = "match";
inline constexpr char key[] = "key";
inline constexpr char note1[] = "note1";
inline constexpr char play[] = "play";
inline constexpr char pick[] = "pick";
}  // namespace drawer_names

namespace drawer_names {
using enum DrawerStep;
inline constexpr DrawerPlan plan3{0.2, {Open, HideButton, StartWait}, {HideButton, Close}};
inline constexpr DrawerPlan plan15{0.2, {StartWait, Open, HideButton}, {HideButton, Close}};
inline constexpr DrawerPlan plan16{0.5, {HideButton, Open, StartWait}, {Close, HideButton}};
inline constexpr DrawerPlan plan18{0.2, {HideButton, StartWait, Open}, {HideButton, Close}};
}  // namespace drawer_names

using PICKUP3 = ItemDrawer<drawer_names::PICKUP3, drawer_names::bangle, drawer_names::play,
                           drawer_names::plan3>;
using PICKUP15 = ItemDrawer<drawer_names::PICKUP15, drawer_names::match, drawer_names::play,
                            drawer_names::plan15>;
using PICKUP16 =
    ItemDrawer<drawer_names::PICKUP16, drawer_names::key, drawer_names::pick, drawer_names::plan16>;
using PICKUP18 = ItemDrawer<drawer_names::PICKUP18, drawer_names::note1, drawer_names::play,
                            drawer_names::plan18>;

// A drawer driven by the look ray alone; the probe sets its flags.
template <const char* Name>
class LookOnlyDrawer final : public LookDrawer {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<LookOnlyDrawer>(*this);
  }
  void fields(FieldVisitor& v) override { v("drawer", drawer); }
};

using PICKUP30 = LookOnlyDrawer<drawer_names::PICKUP30>;
using PICKUP31 = LookOnlyDrawer<drawer_names::PICKUP31>;
using PICKUP33 = LookOnlyDrawer<drawer_names::PICKUP33>;

// A look-driven drawer that also opens while the player stands in a volume tagged "drawer2".
class PICKUP32 final : public LookDrawer {
  NH_BEHAVIOUR(PICKUP32)
 public:
  void fields(FieldVisitor& v) override { v("drawer", drawer); }
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;
};

}  // namespace nh::game
