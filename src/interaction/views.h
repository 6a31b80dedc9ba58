#pragma once
// The map and the photos: taking one shows it full screen, for a few seconds or until its back
// button is tapped; once the map is taken an on-screen button shows it again for 3 s. And
// `randomobj`, which places a copy of an object at one of its points when the scene begins.
#include <string>
#include <vector>

#include "interaction/prompt.h"
#include "platform/scene.h"

namespace nh::game {

// The map ("map"): taking it shows the full-screen view for 3 s.
class PICKUP2 final : public PromptItem {
  NH_BEHAVIOUR(PICKUP2)
 public:
  Ref<GameObject> map;   // the map lying in the world
  Ref<GameObject> map1;  // the full-screen map view

  void fields(FieldVisitor& v) override { v("button", button)("map", map)("map1", map1); }
  void operations(Operations& o) override { o("play", &PICKUP2::play, this); }
  void onFrame() override {
    if (!map) button->setActive(false);
  }
  void play();

 private:
  Sequence wait();
};

// The on-screen map button: shown once the map is taken, hidden while the view is open; each
// tap shows the map for 3 s.
class Mapbutton final : public Behaviour {
  NH_BEHAVIOUR(Mapbutton)
 public:
  Ref<GameObject> map;     // the map lying in the world
  Ref<GameObject> map1;    // the full-screen map view
  Ref<GameObject> button;  // the on-screen map button

  void fields(FieldVisitor& v) override { v("map", map)("map1", map1)("button", button); }
  void operations(Operations& o) override { o("mapplay", &Mapbutton::mapplay, this); }
  void onFrame() override {
    if (!map) button->setActive(true);
    if (map1->activeSelf()) button->setActive(false);
  }
  void mapplay();

 private:
  Sequence wait();
};

// The back button of a full-screen view, visible exactly while the view is.
class MapBack final : public Behaviour {
  NH_BEHAVIOUR(MapBack)
 public:
  Ref<GameObject> map;     // a full-screen view
  Ref<GameObject> button;  // its back button

  void fields(FieldVisitor& v) override { v("map", map)("button", button); }
  void operations(Operations& o) override { o("back", &MapBack::back, this); }
  void onFrame() override {
    if (!map->activeSelf()) button->setActive(false);
    if (map->activeSelf()) button->setActive(true);
  }
  void back();
};

namespace view_names {
inline constexpr char MapBack1[] = "MapBack1";
inline constexpr char MapBack2[] = "MapBack2";
inline constexpr char MapBack3[] = "MapBack3";
inline constexpr char PICKUP17[] = "PICKUP17";
inline constexpr char PICKUP19[] = "PICKUP19";
inline constexpr char PICKUP34[] = "PICKUP34";
inline constexpr char photo[] = "photo";
inline constexpr char photo1[] = "photo1";
}  // namespace view_names

// Which goes first when a photo's back button is tapped.
enum class BackOrder { ButtonThenView, ViewThenButton };

// The back button of a photo view: `back` hides the button and the view, in the member's order.
template <const char* Name, const char* View, BackOrder Order>
class PhotoBack final : public Behaviour {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  const char* traceKind() const override { return "behaviour"; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<PhotoBack>(*this); }

  Ref<GameObject> view;    // the full-screen photo view
  Ref<GameObject> button;  // its back button

  void fields(FieldVisitor& v) override { v(View, view)("button", button); }
  void operations(Operations& o) override { o("back", &PhotoBack::back, this); }
  void back() {
    if constexpr (Order == BackOrder::ButtonThenView) {
      button->setActive(false);
      view->setActive(false);
    } else {
      view->setActive(false);
      button->setActive(false);
    }
  }
};

using MapBack1 = PhotoBack<view_names::MapBack1, view_names::photo1, BackOrder::ButtonThenView>;
using MapBack2 = PhotoBack<view_names::MapBack2, view_names::photo, BackOrder::ViewThenButton>;
using MapBack3 = PhotoBack<view_names::MapBack3, view_names::photo, BackOrder::ViewThenButton>;

// How a photo's full-screen view closes.
enum class PhotoClose { ByBackButton, After4Seconds };

// A photo lying in the world: taking it destroys it and shows its full-screen view, with the
// view's back button or for 4 s; the prompt is hidden by the frame event once the photo is gone.
template <const char* Name, PhotoClose Close>
class Photo final : public PromptItem {
 public:
  static constexpr const char* kTypeName = Name;
  const char* typeName() const override { return kTypeName; }
  const char* traceKind() const override { return "behaviour"; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<Photo>(*this); }

  Ref<GameObject> photo;   // the photo in the world
  Ref<GameObject> photo1;  // its full-screen view
  Ref<GameObject> back;    // the back button of the view (never used by a timed view)

  void fields(FieldVisitor& v) override {
    v("button", button)("photo", photo)("photo1", photo1);
    if constexpr (Close == PhotoClose::ByBackButton)
      v("back", back);
    else
      v.optional("back", back);
  }
  void operations(Operations& o) override { o("play", &Photo::play, this); }
  void onFrame() override {
    if (!photo) button->setActive(false);
  }
  void play() {
    photo1->setActive(true);
    scene().destroy(photo);
    if constexpr (Close == PhotoClose::ByBackButton)
      back->setActive(true);
    else
      run(wait());
  }

 private:
  Sequence wait() {
    co_await nh::wait(4);
    photo1->setActive(false);
  }
};

using PICKUP17 = Photo<view_names::PICKUP17, PhotoClose::ByBackButton>;  // "photo1"
using PICKUP19 = Photo<view_names::PICKUP19, PhotoClose::After4Seconds>;  // "photo"
using PICKUP34 = Photo<view_names::PICKUP34, PhotoClose::ByBackButton>;  // "photo"

// Places a copy of `map` under one of its points, chosen at random, when the scene begins.
class randomobj final : public Behaviour {
  NH_BEHAVIOUR(randomobj)
 public:
  Ref<GameObject> map;                 // the template to copy
  std::vector<Ref<GameObject>> point;  // the spawn points

  void fields(FieldVisitor& v) override { v("map", map)("point", point).state("random", random); }
  void checkSetup(std::vector<std::string>& problems) const override;
  void onStart() override;

 private:
  int random = 0;  // the point chosen
};

}  // namespace nh::game
