#pragma once
// A window with a GL context and the input that reaches it, in the engine's own terms, so
// another window layer (a web page, a phone) can stand in for SDL.
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/vec2.hpp>

#include "platform/services.h"

namespace nh {

// No display, no GL 3.3 context: the message says which and why.
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WindowOptions {
  std::string title = "Night House";
  glm::ivec2 size{1280, 720};  // landscape 16:9 by default
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;
};

enum class Key { Unknown, W, A, S, D, Up, Down, Left, Right, Space, E, Escape, Back, Tab, F12 };
enum class PadAxis { LeftX, LeftY, RightX, RightY };
enum class PadButton { Unknown, South, East, West, North, Start, Back };

// One input or window event. Pointer coordinates are drawable pixels, origin at the top left.
struct WindowEvent {
  enum class Type {
    Quit, Resized, FocusLost, FocusGained,
    FingerDown, FingerMove, FingerUp,  // touch, and the mouse acting as one finger
    MouseLook,                         // relative mouse movement while the mouse is captured
    KeyDown, KeyUp,
    PadAxis, PadButtonDown, PadButtonUp,
  };
  // The finger id of the mouse's left button, which acts as one more finger.
  static constexpr long long kMouseFinger = -1;

  Type type = Type::Quit;
  long long finger = 0;   // stable id for the life of the touch
  glm::vec2 position{0};  // FingerDown/Move/Up
  glm::vec2 delta{0};     // FingerMove, MouseLook: pixels, x right, y down
  Key key = Key::Unknown;
  bool repeat = false;
  PadAxis axis = PadAxis::LeftX;
  float value = 0;        // PadAxis: -1..1 (y down positive, as the stick reports)
  PadButton button = PadButton::Unknown;
};

class Window {
 public:
  virtual ~Window() = default;
  // Size of the drawable surface in pixels.
  virtual glm::ivec2 size() const = 0;
  // Pixels per density-independent pixel (160 per inch), at least 1; 1 where the display
  // does not say.
  virtual float density() const = 0;
  // The next pending event; false when there is none.
  virtual bool poll(WindowEvent& event) = 0;
  // Shows the frame drawn into the default framebuffer.
  virtual void present() = 0;
  // A captured mouse is hidden and reports MouseLook instead of finger events.
  virtual void captureMouse(bool captured) = 0;
  virtual bool mouseCaptured() const = 0;
  virtual void setFullscreen(bool fullscreen) = 0;
  // Makes this window's GL context the current one.
  virtual void makeCurrent() = 0;
  // The edges the device keeps for itself (notch, rounded corners), in drawable pixels. SDL 2
  // cannot tell them, so a desktop window has none; a phone's window layer reports its own.
  virtual ScreenInsets safeArea() const { return {}; }
  // True where fingers are the way to play (a phone's or a tablet's browser): the game then
  // plays as on a phone. A desktop window says false.
  virtual bool touchScreen() const { return false; }
};

// Opens a window with an OpenGL 3.3 core context made current. Throws WindowError.
std::unique_ptr<Window> openSdlWindow(const WindowOptions& options);

// "1280x720" -> {1280, 720}; throws std::invalid_argument with a message on anything else.
glm::ivec2 parseWindowSize(const std::string& text);
// "44,0,44,21" -> insets in dp (left, top, right, bottom); throws std::invalid_argument.
ScreenInsets parseSafeArea(const std::string& text);

}  // namespace nh
