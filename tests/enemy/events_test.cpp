// Trigger events: the slamming doors with the enemy glimpsed, the chair, the book, the
// projector, the blood, and the props that come with the torch.
#include <gtest/gtest.h>

#include "enemy/events.h"
#include "events_corridor.h"

namespace nh::game {
namespace {

using test::Corridor;

// The tests walk a player through trigger volumes and check what each event behaviour changes,
// which sounds it plays and when. The behaviours sit on the player, while the volumes carry the
// tags they react to. Each walk sets a position and runs one frame, so the time read right after
// it is the moment of entry that later checks count from. Active flags, animator flags and the
// shared trace of lines are the evidence. `DoorCorridor` adds the door, its animator and a hidden
// figure for the tests of the slamming doors.
struct DoorCorridor : Corridor {
  GameObject& door = object("Door");
  Animator& doorAnimator = door.addComponent<Animator>();
  GameObject& figure = object("Figure", false);

  // Both door behaviours have the same field names, so one template sets up either. The returned
  // reference lets a test point `col` at another volume later.
  template <class Door>
  Door& slam(GameObject& col) {
    auto& d = player.addComponent<Door>();
    d.door = &door;
    d.close = "close";
    d.enemy = &figure;
    d.scream = "scream";
    d.col = &col;
    return d;
  }
};

template <class T>
class SlammingDoors : public ::testing::Test {};
using Doors = ::testing::Types<DoorClose, DoorClose1>;
TYPED_TEST_SUITE(SlammingDoors, Doors);

TYPED_TEST(SlammingDoors, TheDoorSlamsAndTheEnemyIsGlimpsedForTwoSeconds) {
  const bool first = std::is_same_v<TypeParam, DoorClose>;
  // The delay differs by type: `DoorClose` shows the figure 1 s after entry and removes it at 3 s,
  // `DoorClose1` shows it at 2 s and removes it at 4 s.
  const double shown = first ? 1 : 2;  // seconds after entry
  DoorCorridor c;
  c.doorAnimator.setBool("open", true);
  GameObject& v = c.volume("Volume", first ? "close" : "close1", 0);
  c.slam<TypeParam>(v);
  // Both objects are destroyed during the test. A `Ref` can still be asked whether its object is
  // gone, where the plain references must not be used any more.
  Ref<GameObject> volume(&v);
  Ref<GameObject> figure(&c.figure);
  // This volume reaches from z = -3 to -2 and the right one from -0.5 to 0.5, so the player, 0.3
  // in radius, is never in both at once.
  c.volume("Other", first ? "close1" : "close", -2.5f);  // the other door's tag
  c.walkTo(-5);
  c.walkTo(-2.5f);
  EXPECT_EQ(c.played("close"), 0) << "not this door's volume";
  c.walkTo(0);
  const double entered = c.game.now();
  EXPECT_FALSE(c.doorAnimator.getBool("open"));
  EXPECT_TRUE(c.doorAnimator.getBool("close"));
  EXPECT_EQ(c.played("close"), 1);
  EXPECT_TRUE(volume.gone()) << "destroyed at the end of the entry's frame";
  // The checks stand close on both sides of the due time. For `DoorClose` they fall at 0.97 s and
  // 1.01 s for the appearance, then at 2.97 s and 3.01 s for the removal.
  c.game.runUntil(entered + shown - 0.03);
  EXPECT_FALSE(c.figure.activeSelf());
  EXPECT_EQ(c.played("scream"), 0);
  c.game.runUntil(entered + shown + 0.01);
  EXPECT_TRUE(c.figure.activeSelf());
  EXPECT_EQ(c.played("scream"), 1);
  c.game.runUntil(entered + shown + 1.97);
  EXPECT_FALSE(figure.gone());
  c.game.runUntil(entered + shown + 2.01);
  EXPECT_TRUE(figure.gone());
}

TEST(Events, ASecondDoorAfterTheEnemyIsGoneSlamsWithoutAScream) {
  DoorCorridor c;
  GameObject& first = c.volume("First", "close", 0);
  GameObject& second = c.volume("Second", "close", 6);
  auto& door = c.slam<DoorClose>(first);
  c.walkTo(-5);
  c.walkTo(0);
  // The first sequence takes 1 + 2 = 3 s, so after 4 s the figure has been destroyed and the
  // second slam starts without it.
  c.runFor(4);  // the figure came and went
  // The first volume was destroyed on entry, so the same behaviour is given the second one to
  // remove.
  door.col = &second;
  // The flags are put back by hand, or the checks below would pass on what the first slam left
  // behind.
  c.doorAnimator.setBool("open", true);
  c.doorAnimator.setBool("close", false);
  c.walkTo(6);
  EXPECT_TRUE(c.doorAnimator.getBool("close"));
  EXPECT_FALSE(c.doorAnimator.getBool("open"));
  EXPECT_EQ(c.played("close"), 2);
  c.runFor(5);
  EXPECT_EQ(c.played("scream"), 1) << "the second sequence ended at the gone figure";
}

TEST(Events, TheChairMovesWithBothSoundsAtOnce) {
  Corridor c;
  GameObject& chair = c.volume("Chair", "front", 0);
  auto& chairAnimator = chair.addComponent<Animator>();
  auto& a = c.player.addComponent<anim>();
  a.chair = &chair;
  a.clip = "creak";
  a.clip1 = "scrape";
  c.walkTo(-5);
  // Lines from this index on belong to the entry alone, which leaves out what the walk to the
  // start recorded.
  const std::size_t before = c.trace.lines.size();
  c.walkTo(0);
  EXPECT_TRUE(chairAnimator.getBool("start"));
  EXPECT_EQ(c.played("creak"), 1);
  EXPECT_EQ(c.played("scrape"), 1);
  // The text before the first space is taken as the frame's stamp. Every later line must begin
  // with it, which shows that both sounds and the animation fall in one frame.
  const std::string frame = c.trace.lines[before].substr(0, c.trace.lines[before].find(' '));
  for (std::size_t i = before; i < c.trace.lines.size(); ++i)
    EXPECT_EQ(c.trace.lines[i].rfind(frame, 0), 0u) << "one frame: " << c.trace.lines[i];
  EXPECT_FALSE(chair.getComponent<Collider>()->enabled()) << "it fires once";
  c.walkTo(-5);
  c.walkTo(0);
  EXPECT_EQ(c.played("creak"), 1);
}

TEST(Events, TheBookFallsAndItsSoundComesLater) {
  Corridor c;
  GameObject& books = c.volume("Book", "book", 0);
  auto& bookAnimator = books.addComponent<Animator>();
  auto& b = c.player.addComponent<book>();
  b.books = &books;
  b.clip = "thud";
  c.walkTo(-5);
  c.walkTo(0);
  const double entered = c.game.now();
  EXPECT_TRUE(bookAnimator.getBool("start"));
  EXPECT_FALSE(books.getComponent<Collider>()->enabled());
  // The sound is due 1.2 s after entry, and the two checks at 1.17 s and 1.21 s enclose that
  // moment.
  c.game.runUntil(entered + 1.17);
  EXPECT_EQ(c.played("thud"), 0);
  c.game.runUntil(entered + 1.21);
  EXPECT_EQ(c.played("thud"), 1);
}

TEST(Events, BloodAlreadyGoneStaysGoneQuietly) {
  Corridor c;
  c.volume("Blood", "blood", 0);
  GameObject& stain = c.object("Stain");
  c.player.addComponent<blood>().bloodobj = &stain;
  c.walkTo(-5);
  c.walkTo(0);
  EXPECT_FALSE(stain.activeSelf());
  c.walkTo(-5);
  // Counted after the player has stepped out, so an equal count means that the second entry
  // recorded neither a change nor a sound.
  const std::size_t before = c.trace.lines.size();
  c.walkTo(0);
  EXPECT_EQ(c.trace.lines.size(), before) << "nothing happens the second time";
}

TEST(Events, TheProjectorEnteredTwiceIsNotProlonged) {
  Corridor c;
  c.volume("Projector", "projector", 0);
  GameObject& pro = c.object("ProjectorBody");  // not the volume: it stays armed
  pro.addComponent<BoxCollider>();
  // Its collider is kept far from the corridor, so the player cannot touch it.
  pro.transform().setPosition({50, 0, 0});
  GameObject& plane = c.object("Plane", false);
  GameObject& spot = c.object("Spotlight", false);
  auto& p = c.player.addComponent<projector>();
  p.spotlight = &spot;
  p.pro = &pro;
  p.plane = &plane;
  c.walkTo(-5);
  c.walkTo(0);
  const double first = c.game.now();
  EXPECT_TRUE(plane.activeSelf());
  EXPECT_TRUE(spot.activeSelf());
  c.walkTo(-5);
  c.game.runUntil(first + 4);
  c.walkTo(0);  // the second entry, 4 s on
  // Each entry runs its own wait of 9 s. Were the wait restarted at 4 s, the plane would still be
  // showing at 9.01 s.
  c.game.runUntil(first + 8.97);
  EXPECT_TRUE(plane.activeSelf());
  c.game.runUntil(first + 9.01);
  EXPECT_FALSE(plane.activeSelf()) << "9 s after the first entry";
  EXPECT_FALSE(spot.activeSelf());
  plane.setActive(true);  // shown by something else: the second sequence hides it at 13 s
  c.game.runUntil(first + 12.9);
  EXPECT_TRUE(plane.activeSelf());
  c.game.runUntil(first + 13.1);
  EXPECT_FALSE(plane.activeSelf());
}

TEST(Events, TheTorchBringsThePropsAndKeepsThemThere) {
  Corridor c;
  GameObject& torch = c.object("Torch", false);
  GameObject* props[] = {&c.object("Chair", false), &c.object("Blood", false),
                         &c.object("Book", false), &c.object("Projector", false)};
  auto& o = c.player.addComponent<on>();
  o.chair = props[0];
  o.blood = props[1];
  o.book = props[2];
  o.projector = props[3];
  o.torch = &torch;
  c.game.steps(3);
  for (GameObject* p : props) EXPECT_FALSE(p->activeSelf()) << "no torch yet";
  torch.setActive(true);  // picked up
  c.game.step();
  for (GameObject* p : props) EXPECT_TRUE(p->activeSelf()) << p->name();
  // Hidden by hand while the torch is still active, to show that the props are switched on again
  // in later frames and not just once at the pickup.
  props[1]->setActive(false);
  c.game.step();
  EXPECT_TRUE(props[1]->activeSelf()) << "back the next frame";
}

}  // namespace
}  // namespace nh::game
