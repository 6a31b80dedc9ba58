// The map and the photos: their views, timers and back buttons, the map button, and the copy
// that `randomobj` places.
#include <gtest/gtest.h>

#include "interaction/chest.h"
#include "interaction/pickup_fixture.h"
#include "interaction/views.h"

namespace nh::game {
namespace {

// Runs frames until `o` is inactive: the scaled seconds since `from`.
double shownSince(test::ItemRoom& room, GameObject& o, double from) {
  while (o.activeSelf()) room.step();
  // The clock has already moved past the frame that closed the view, so the result can exceed the
  // timer by up to one frame. The callers allow 1/60 s for that.
  return room.time() - from;
}

TEST(Views, TheMapShowsForThreeSecondsThenItsButtonStaysOfferedExceptWhileOpen) {
  test::ItemRoom room;
  GameObject& prompt = room.object("Prompt");
  GameObject& map = room.object("Map");
  GameObject& view = room.object("View", false);
  GameObject& mapButton = room.object("MapButton", false);
  room.add("PICKUP2", {{"button", &prompt}, {"map", &map}, {"map1", &view}});
  room.add("Mapbutton", {{"map", &map}, {"map1", &view}, {"button", &mapButton}});
  room.step();
  EXPECT_FALSE(mapButton.activeSelf()) << "not before the map is taken";
  const double tapped = room.time();
  // The tap must find the prompt still working, and the view opens within the tap itself, before
  // another frame runs.
  ASSERT_TRUE(room.tap("PICKUP2", "play"));
  EXPECT_TRUE(view.activeSelf());
  room.step();  // the map goes at the end of this frame
  EXPECT_TRUE(prompt.activeSelf());
  room.step();
  EXPECT_FALSE(prompt.activeSelf());
  EXPECT_FALSE(mapButton.activeSelf()) << "hidden while the view is open";
  EXPECT_NEAR(shownSince(room, view, tapped), 3.0, 1.0 / 60 + 1e-9);
  room.step();
  EXPECT_TRUE(mapButton.activeSelf());
  // Two taps 1 s apart: the view closes 3 s after the first.
  const double first = room.time();
  ASSERT_TRUE(room.tap("Mapbutton", "mapplay"));
  room.runFor(1);
  // A second tap that restarted the timer would close the view 4 s after the first tap, and one
  // that only added its own timer would still close it at 3 s.
  ASSERT_TRUE(room.tap("Mapbutton", "mapplay"));
  while (view.activeSelf()) room.step();
  EXPECT_NEAR(room.time() - first, 3.0, 1.0 / 60 + 1e-9);
}

TEST(Views, TheMapsBackButtonFollowsTheViewAndHandsThePromptBack) {
  test::ItemRoom room;
  GameObject& view = room.object("View", false);
  GameObject& back = room.object("Back");
  room.add("MapBack", {{"map", &view}, {"button", &back}});
  // PICKUP4 is switched off first, so finding it enabled after the tap shows that the back button
  // did it.
  Behaviour& lock = room.add("PICKUP4", {});
  lock.setEnabled(false);
  room.step();
  EXPECT_FALSE(back.activeSelf());
  view.setActive(true);
  room.step();
  EXPECT_TRUE(back.activeSelf());
  ASSERT_TRUE(room.tap("MapBack", "back"));
  EXPECT_FALSE(view.activeSelf());
  EXPECT_TRUE(lock.enabled());
  room.step();
  // The tap closes the view at once, but the button is hidden by the next frame, when MapBack sees
  // the view inactive.
  EXPECT_FALSE(back.activeSelf());
}

struct PhotoCase {
  const char* pickup;
  const char* back;      // the back behaviour that serves its view, or "" for a timed view
  const char* viewField; // that behaviour's name for the view
  bool buttonFirst;      // the back button goes before the view
};

// PICKUP34 appears twice because two back behaviours serve its view, and each is tried alone in
// its own room.
const PhotoCase kPhotos[] = {
    {"PICKUP17", "MapBack1", "photo1", true},
    {"PICKUP34", "MapBack2", "photo", false},
    {"PICKUP34", "MapBack3", "photo", false},
    {"PICKUP19", "", "", false},
};

class Photos : public ::testing::TestWithParam<PhotoCase> {};

TEST_P(Photos, TakingAPhotoShowsItUntilItsBackButtonOrForFourSeconds) {
  const PhotoCase& c = GetParam();
  test::ItemRoom room;
  GameObject& prompt = room.object("Prompt");
  GameObject& photo = room.object("Photo");
  GameObject& view = room.object("View", false);
  GameObject& back = room.object("Back", false);
  // All pickups get the same four settings, so the timed PICKUP19 also has a back button assigned,
  // and the check after the tap shows that it leaves it hidden.
  room.add(c.pickup, {{"button", &prompt}, {"photo", &photo}, {"photo1", &view}, {"back", &back}});
  if (*c.back) room.add(c.back, {{c.viewField, &view}, {"button", &back}});
  room.step();
  const double tapped = room.time();
  ASSERT_TRUE(room.tap(c.pickup, "play"));
  EXPECT_TRUE(view.activeSelf());
  EXPECT_EQ(back.activeSelf(), *c.back != '\0');
  room.steps(2);
  EXPECT_FALSE(room.exists("Photo"));
  EXPECT_FALSE(prompt.activeSelf()) << "hidden once the photo is gone";
  if (!*c.back) {
    EXPECT_NEAR(shownSince(room, view, tapped), 4.0, 1.0 / 60 + 1e-9);
    return;
  }
  // Ten seconds is well past the 4 s of the timed photo, so a timer started by mistake would have
  // closed the view by now.
  room.runFor(10);
  EXPECT_TRUE(view.activeSelf()) << "no timer: it stays until the back button";
  // The order of the two steps shows when one of them is gone.
  room.game.scene->destroy(c.buttonFirst ? &view : &back);
  // The destroyed object is gone only after this frame, and the tap has to meet it missing.
  room.step();
  // The handler ends at the missing object, so just the step before it takes effect. With
  // buttonFirst the view is gone and the button must still be hidden; in the reverse order the
  // handler would stop first and leave the button showing.
  ASSERT_TRUE(room.tap(c.back, "back"));
  if (c.buttonFirst)
    EXPECT_FALSE(back.activeSelf());
  else
    EXPECT_FALSE(view.activeSelf());
}

// The back behaviour is part of the name because gtest needs unique names: PICKUP34MapBack2 and
// PICKUP34MapBack3 would otherwise both be PICKUP34.
INSTANTIATE_TEST_SUITE_P(Views, Photos, ::testing::ValuesIn(kPhotos), [](const auto& info) {
  return std::string(info.param.pickup) + (*info.param.back ? info.param.back : "Timed");
});

TEST(Views, RandomobjPlacesOneCopyAtAChosenPointOrNothingWithoutPoints) {
  for (int points : {0, 1, 3}) {
    SCOPED_TRACE(points);
    test::ItemRoom room;
    GameObject& map = room.object("Template");
    map.transform().setLocalPosition({0, 0.5f, 0});
    std::vector<GameObject*> at;
    for (int i = 0; i < points; ++i) {
      at.push_back(&room.object("Point" + std::to_string(i)));
      // Points lie 10 units apart and the template sits 0.5 up, so x tells which point the copy
      // belongs to and y whether its local offset was kept.
      at.back()->transform().setPosition({float(i) * 10, 0, 0});
    }
    auto& place = static_cast<randomobj&>(room.add("randomobj", {{"map", &map}}));
    // The points have to be filled in before the first step, because that is when the copy is
    // placed.
    for (GameObject* p : at) place.point.emplace_back(p);
    room.step();
    int copies = 0;
    for (GameObject* p : at)
      for (GameObject* child : p->children()) {
        ++copies;
        EXPECT_EQ(child->name(), "Template(Clone)");
        EXPECT_NEAR(child->transform().position().y, 0.5f, 1e-6f) << "kept relative to the point";
        EXPECT_NEAR(child->transform().position().x, p->transform().position().x, 1e-6f);
      }
    // The count runs over all points together, so three points must still give one copy in total.
    EXPECT_EQ(copies, points ? 1 : 0);
  }
}

// An unset point, a gone template: the start ends there, nothing throws.
TEST(Views, UnassignedReferencesEndTheirSteps) {
  test::ItemRoom room;
  auto& place = static_cast<randomobj&>(room.add("randomobj", {}));
  // Two unset entries make the list non-empty, so the start does choose a point and then finds
  // nothing there.
  place.point.resize(2);
  for (const char* type : {"PICKUP2", "Mapbutton", "MapBack", "MapBack1", "MapBack2", "MapBack3",
                           "PICKUP17", "PICKUP19", "PICKUP34"})
    room.add(type, {});
  room.step();
  for (const char* type : {"PICKUP2", "PICKUP17", "PICKUP19", "PICKUP34"}) room.tap(type, "play");
  room.tap("Mapbutton", "mapplay");
  for (const char* type : {"MapBack", "MapBack1", "MapBack2", "MapBack3"}) room.tap(type, "back");
  // Five seconds outlasts both the 3 s map timer and the 4 s photo timer, so steps that wait for a
  // timer also get their chance to run.
  room.runFor(5);
}

}  // namespace
}  // namespace nh::game
