// On a desktop the prompt that E takes wears a key cap "E" at its left; on a phone, where
// prompts are tapped, nothing is drawn beside it.
#include <filesystem>

#include <gtest/gtest.h>

#include "gl_window.h"

#include "engine/controls/controls.h"
#include "engine/input/virtual_input.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh::render {
namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(KeyCap, ThePromptEWouldTakeShowsTheKeyOnADesktopAndNothingOnAPhone) {
  Window* window = test::glWindow();
  if (!window) GTEST_SKIP() << "no GL context";
  if (!std::filesystem::exists(kFont)) GTEST_SKIP() << kFont << " is not installed";
  window->makeCurrent();
  UiRenderer ui(NH_ASSET_DIR, kFont, [](const std::string& w) { ADD_FAILURE() << w; });
  const glm::ivec2 size = window->size();
  // The brightness of the band just left of a prompt button, and whether it wears the cap.
  auto beside = [&](bool android, bool prompt, bool& capped) {
    Services services;
    services.android = android;
    VirtualInput input;
    services.input = &input;
    Scene scene("Prompt", services);
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // A prompt button right of the centre, 100 to 400 reference px; its key cap goes in the
    // 50 px left of it.
    GameObject& o = scene.createObject("Take", &canvas);
    Rect& rect = o.addComponent<Rect>();
    rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
    rect.offsetMin = {100, -40};
    rect.offsetMax = {400, 40};
    o.addComponent<nh::Image>().color = {0.2f, 0.2f, 0.2f, 1};
    o.addComponent<Button>().prompt = prompt;
    Controls controls(input, 1.0f);
    controls.beforeFrame(scene, 1.0f / 60);
    const Button* keyed = controls.keyCapPrompt(scene);
    capped = keyed != nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.draw(scene, size, keyed, Controls::kPromptKey);
    const std::vector<std::uint8_t> rgba = readPixels(size);
    EXPECT_EQ(test::meanBrightness(rgba, size, {0.0f, 0.0f}, {0.45f, 1.0f}), 0)
        << "nothing is drawn far from the button";
    const float x = 0.5f + 100.0f / 1280;  // the button's left edge (a 16:9 window)
    return test::meanBrightness(rgba, size, {x - 0.05f, 0.4f}, {x, 0.6f});
  };
  bool desktopCap = false, phoneCap = true, plainCap = true;
  const float desktop = beside(false, true, desktopCap);
  const float phone = beside(true, true, phoneCap);
  const float plain = beside(false, false, plainCap);  // a button that is no prompt
  EXPECT_TRUE(desktopCap);
  EXPECT_FALSE(phoneCap);
  EXPECT_FALSE(plainCap);
  EXPECT_GT(desktop, phone + 10) << "the key cap shows beside the prompt on a desktop";
  EXPECT_EQ(phone, plain) << "a phone draws nothing beside it";
}

}  // namespace
}  // namespace nh::render
