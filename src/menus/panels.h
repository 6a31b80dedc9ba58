#pragma once
// Buttons that open, close and animate panels and turn pages, pause and resume play, and the
// three watchers of Android's back key. Each panel button does its two steps in order.
#include <memory>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace nh::game {

enum class PanelStep { None, Show, Hide, Freeze, Resume };

struct PanelButtonKind {
  const char* name;
  const char* method;
  PanelStep first;
  PanelStep second = PanelStep::None;
};

template <const PanelButtonKind& Kind>
class PanelButton final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Kind.name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<PanelButton>(*this); }

  Ref<GameObject> panel;

  void fields(FieldVisitor& v) override { v("panel", panel); }
  void operations(Operations& o) override { o(Kind.method, &PanelButton::press, this); }
  void press() {
    apply(Kind.first);
    apply(Kind.second);
  }

 private:
  void apply(PanelStep step) {
    switch (step) {
      case PanelStep::None: break;
      case PanelStep::Show: panel->setActive(true); break;
      case PanelStep::Hide: panel->setActive(false); break;
      case PanelStep::Freeze: scene().setTimeScale(0); break;
      case PanelStep::Resume: scene().setTimeScale(1); break;
    }
  }
};

namespace panel_buttons {
using S = PanelStep;
inline constexpr PanelButtonKind load11{"load11", "play", S::Resume, S::Hide};
inline constexpr PanelButtonKind exit{"exit", "play", S::Resume, S::Hide};
inline constexpr PanelButtonKind load12{"load12", "play", S::Show};
inline constexpr PanelButtonKind hint1{"hint1", "play", S::Show};
inline constexpr PanelButtonKind load14{"load14", "play", S::Hide};
inline constexpr PanelButtonKind open{"open", "play", S::Show, S::Freeze};
inline constexpr PanelButtonKind pause{"pause", "pauseplay", S::Freeze, S::Show};
}  // namespace panel_buttons

using load11 = PanelButton<panel_buttons::load11>;
using exit = PanelButton<panel_buttons::exit>;
using load12 = PanelButton<panel_buttons::load12>;
using hint1 = PanelButton<panel_buttons::hint1>;
using load14 = PanelButton<panel_buttons::load14>;
using open = PanelButton<panel_buttons::open>;
using pause = PanelButton<panel_buttons::pause>;

// Swipes the panel of the About and info pages: sets the animator flag `On` to true, then
// `Off` to false, on the panel's animation controller.
template <const char* Name, const char* On, const char* Off>
class SwipeButton final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<SwipeButton>(*this); }

  Ref<GameObject> panel;  // carries an Animator with the flags "swipe" and "swipe1"

  void fields(FieldVisitor& v) override { v("panel", panel); }
  void operations(Operations& o) override { o("play", &SwipeButton::play, this); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void play();
};

namespace swipe_names {
inline constexpr char load9[] = "load9";
inline constexpr char load10[] = "load10";
inline constexpr char swipe[] = "swipe";
inline constexpr char swipe1[] = "swipe1";
}  // namespace swipe_names

using load9 = SwipeButton<swipe_names::load9, swipe_names::swipe, swipe_names::swipe1>;
using load10 = SwipeButton<swipe_names::load10, swipe_names::swipe1, swipe_names::swipe>;

// Turns a page: hides `image`, shows `image1`.
template <const char* Name>
class PageTurn final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<PageTurn>(*this); }

  Ref<GameObject> image;   // the page hidden
  Ref<GameObject> image1;  // the page shown

  void fields(FieldVisitor& v) override { v("image", image)("image1", image1); }
  void operations(Operations& o) override { o("nextplay", &PageTurn::nextplay, this); }
  void nextplay() {
    image->setActive(false);
    image1->setActive(true);
  }
};

namespace page_names {
inline constexpr char next[] = "next";
inline constexpr char next1[] = "next1";
}  // namespace page_names

using next = PageTurn<page_names::next>;
using next1 = PageTurn<page_names::next1>;

// Closes the last page and lets play run again.
class nextback final : public Behaviour {
  NH_BEHAVIOUR(nextback)
 public:
  Ref<GameObject> image;  // the page hidden

  void fields(FieldVisitor& v) override { v("image", image); }
  void operations(Operations& o) override { o("next", &nextback::next, this); }
  void next() {
    scene().setTimeScale(1);
    image->setActive(false);
  }
};

}  // namespace nh::game
