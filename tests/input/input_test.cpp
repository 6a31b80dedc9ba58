// The virtual input: what a player can reach through the scene's on-screen controls, and
// what one frame sees of presses and drags fed between frames.
#include <gtest/gtest.h>

#include "engine/input/virtual_input.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace nh {
namespace {

// The scene most tests here share: one canvas with a stick, a look field and a jump button under
// it, read through one VirtualInput. A test feeds the input between frames and reads it inside
// frame(). Members are built in the order they are declared, so services must stay above scene,
// and canvas above the three controls that are created under it.
struct Rig {
  Services services;
  Scene scene{"Input", services};
  VirtualInput input;
  GameObject& canvas = scene.createObject("Canvas");
  GameObject& stick = scene.createObject("Stick", &canvas);
  GameObject& look = scene.createObject("Look", &canvas);
  GameObject& jump = scene.createObject("Jump", &canvas);
  Rig() {
    services.input = &input;
    canvas.addComponent<Canvas>();
    stick.addComponent<Joystick>();
    look.addComponent<TouchLook>();
    jump.addComponent<VirtualButton>().button = "Jump";
  }
  // One frame as the runner does it; `during` runs where behaviours would.
  template <class F>
  void frame(F&& during) {
    // What was fed since the last frame is read between beginFrame and endFrame. Both calls are
    // needed for a press to count as new in one frame and as merely held in the next.
    input.beginFrame(scene);
    during();
    input.endFrame();
  }
};

TEST(VirtualInput, StickReachesTheGameOnlyThroughAReachableJoystick) {
  struct Case {
    const char* what;
    // The lambdas in the table capture nothing, so they convert to plain function pointers and
    // reach the scene only through the Rig passed in.
    void (*arrange)(Rig&);
    float expected;
  };
  const Case cases[] = {
      {"joystick shown", [](Rig&) {}, 0.6f},
      {"control disabled", [](Rig& r) { r.stick.getComponent<Joystick>()->setEnabled(false); }, 0},
      {"object hidden", [](Rig& r) { r.stick.setActive(false); }, 0},
      {"canvas hidden", [](Rig& r) { r.canvas.setActive(false); }, 0},
      {"canvas disabled", [](Rig& r) { r.canvas.getComponent<Canvas>()->setEnabled(false); }, 0},
      {"disabled and enabled again",
       [](Rig& r) {
         // Switching the control off and on before the frame must leave no trace: the stick set
         // earlier still reads 0.6 without being fed again.
         r.stick.getComponent<Joystick>()->setEnabled(false);
         r.stick.getComponent<Joystick>()->setEnabled(true);
       },
       0.6f},
  };
  for (const Case& c : cases) {
    Rig r;
    // This vector has length 1 (0.36 + 0.64), so clamping leaves it alone and a reachable joystick
    // gives exactly 0.6. It is set before arrange runs, so the zeros come from the control being
    // out of reach, not from a missing stick.
    r.input.setStick({0.6f, -0.8f});
    c.arrange(r);
    r.frame([&] {
      EXPECT_FLOAT_EQ(r.input.axis("Horizontal"), c.expected) << c.what;
      EXPECT_FLOAT_EQ(r.stick.getComponent<Joystick>()->value().x, c.expected) << c.what;
    });
  }
}

TEST(VirtualInput, StickIsClampedToTheDiscAndHonoursTheDeadZone) {
  Rig r;
  r.stick.getComponent<Joystick>()->deadZone = 0.2f;
  // Length 5, so it is scaled onto the unit disc as (3/5, 4/5). Clamping each axis by itself would
  // give (1, 1) and lose the direction.
  r.input.setStick({3.0f, 4.0f});
  r.frame([&] {
    EXPECT_FLOAT_EQ(r.input.axis("Horizontal"), 0.6f);
    EXPECT_FLOAT_EQ(r.input.axis("Vertical"), 0.8f);
    // An axis name the input does not know reads as zero, even with the stick pushed fully out.
    EXPECT_EQ(r.input.axis("Sideways"), 0.0f);
  });
  // The length is about 0.14, inside the dead zone of 0.2, so the axis must be exactly zero.
  r.input.setStick({0.1f, 0.1f});
  r.frame([&] { EXPECT_EQ(r.input.axis("Horizontal"), 0.0f); });
}

TEST(VirtualInput, DisablingTheJoystickMidFrameStopsInputAtOnce) {
  Rig r;
  r.input.setStick({1, 0});
  r.frame([&] {
    EXPECT_EQ(r.input.axis("Horizontal"), 1.0f);
    // No new frame begins between the two reads, so reachability has to be judged at each read. An
    // answer kept from beginFrame would still give 1 here.
    r.stick.getComponent<Joystick>()->setEnabled(false);
    EXPECT_EQ(r.input.axis("Horizontal"), 0.0f);
  });
}

TEST(VirtualInput, JumpIsDownForOneFrameOthersReadAsHeld) {
  Rig r;
  r.scene.createObject("Low", &r.canvas).addComponent<VirtualButton>().button = "low";
  r.input.setButton("Jump", true);
  r.input.setButton("low", true);
  r.frame([&] {
    EXPECT_TRUE(r.input.buttonDown("Jump"));
    EXPECT_TRUE(r.input.button("low"));
    EXPECT_TRUE(r.input.buttonDown("low"));
  });
  r.frame([&] {
    // Neither button was fed again: the press is no longer new, but both still read as held until
    // they are released.
    EXPECT_FALSE(r.input.buttonDown("Jump"));
    EXPECT_TRUE(r.input.button("Jump"));
    EXPECT_TRUE(r.input.button("low"));
  });
  r.input.setButton("low", false);
  r.frame([&] { EXPECT_FALSE(r.input.button("low")); });
  // Pressed again: a new press.
  r.input.setButton("Jump", false);
  // Released and pressed between the same two frames, so the button is held in both. Comparing the
  // held state of one frame with the next would miss this press.
  r.input.setButton("Jump", true);
  r.frame([&] { EXPECT_TRUE(r.input.buttonDown("Jump")); });
}

TEST(VirtualInput, ATapBetweenFramesIsSeenByOneFrame) {
  Rig r;
  // The tap is over before the frame begins, yet that frame must see it both as down and as held,
  // and the next frame as neither.
  r.input.tapButton("Jump");
  r.frame([&] {
    EXPECT_TRUE(r.input.buttonDown("Jump"));
    EXPECT_TRUE(r.input.button("Jump"));
  });
  r.frame([&] {
    EXPECT_FALSE(r.input.buttonDown("Jump"));
    EXPECT_FALSE(r.input.button("Jump"));
  });
}

TEST(VirtualInput, AButtonNameWithoutAReachableVirtualButtonReadsUnpressed) {
  Rig r;
  r.input.setButton("high", true);  // no "high" button in the scene
  r.input.setButton("Jump", true);
  // Hiding the control hides the press but does not discard it: once the button is shown again,
  // the same press can be read in the same frame.
  r.jump.setActive(false);
  r.frame([&] {
    EXPECT_FALSE(r.input.button("high"));
    EXPECT_FALSE(r.input.buttonDown("Jump"));
    r.jump.setActive(true);
    EXPECT_TRUE(r.input.buttonDown("Jump"));  // shown again within the frame
    EXPECT_TRUE(r.jump.getComponent<VirtualButton>()->held());
  });
}

TEST(VirtualInput, LookReportsTheDragSinceThePreviousFrameWhilePressed) {
  Rig r;
  r.input.addLookDrag({5, 5});  // not pressed: nothing
  r.frame([&] { EXPECT_EQ(r.input.lookDelta(), glm::vec2(0)); });
  r.input.setLookPressed(true);
  r.input.addLookDrag({3, 1});
  // Drags fed between two frames add up: (3, 1) + (2, -4) = (5, -3).
  r.input.addLookDrag({2, -4});
  r.frame([&] {
    EXPECT_EQ(r.input.lookDelta(), glm::vec2(5, -3));
    EXPECT_EQ(r.look.getComponent<TouchLook>()->delta(), glm::vec2(5, -3));
  });
  r.frame([&] { EXPECT_EQ(r.input.lookDelta(), glm::vec2(0)); });  // held still
  r.input.addLookDrag({7, 0});
  r.input.setLookPressed(false);  // moved, then lifted before the frame
  r.frame([&] { EXPECT_EQ(r.input.lookDelta(), glm::vec2(7, 0)); });
  r.input.setLookPressed(true);
  r.input.addLookDrag({1, 1});
  // The drag was made while pressed, but the look field is hidden before the frame reads it, so
  // nothing is reported.
  r.look.setActive(false);
  r.frame([&] { EXPECT_EQ(r.input.lookDelta(), glm::vec2(0)); });
}

TEST(VirtualInput, BackKeyHeldAndReleased) {
  Rig r;
  struct Step {
    void (*feed)(VirtualInput&);
    bool held, released;
  };
  // All steps run on one Rig, so each row starts from the state the row before it left. Their
  // order matters, and the empty feeds check what carries over.
  const Step steps[] = {
      {[](VirtualInput&) {}, false, false},
      {[](VirtualInput& in) { in.setBack(true); }, true, false},
      {[](VirtualInput&) {}, true, false},
      {[](VirtualInput& in) { in.setBack(false); }, false, true},
      {[](VirtualInput&) {}, false, false},
      // Down and up between two frames: held for one frame, released in the next.
      {[](VirtualInput& in) {
         in.setBack(true);
         in.setBack(false);
       },
       true, false},
      {[](VirtualInput&) {}, false, true},
  };
  int i = 0;
  for (const Step& s : steps) {
    s.feed(r.input);
    r.frame([&] {
      EXPECT_EQ(r.input.backHeld(), s.held) << "step " << i;
      EXPECT_EQ(r.input.backReleased(), s.released) << "step " << i;
    });
    ++i;
  }
}

TEST(VirtualInput, ControlsAddedOrDestroyedDuringPlayAreSeen) {
  Services services;
  Scene scene("Late", services);
  VirtualInput input;
  services.input = &input;
  // Set once and never fed again: the same stick reads 0 without a joystick, 1 once there is one,
  // and 0 after it is destroyed.
  input.setStick({0, 1});
  input.beginFrame(scene);
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
  input.endFrame();
  GameObject& stick = scene.createObject("Stick");
  stick.addComponent<Joystick>();
  input.beginFrame(scene);
  EXPECT_EQ(input.axis("Vertical"), 1.0f);
  scene.destroy(&stick);
  scene.frame(0.016f);  // the destruction takes effect at the end of the frame
  // Still the same input frame, begun while the joystick existed. A control found at beginFrame
  // must not be used after the scene has destroyed it.
  EXPECT_EQ(input.axis("Vertical"), 0.0f);
  input.endFrame();
}

}  // namespace
}  // namespace nh
