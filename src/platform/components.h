#pragma once
// Components that need no backend to hold their state. The renderer, audio and animation
// backends read them; every switch a behaviour makes is traced.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/fields.h"
#include "platform/object.h"

namespace nh {

class Camera final : public Component {
  NH_COMPONENT(Camera, "camera")
 public:
  float depth = 0;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.05f;
  float farClip = 100;
  void fields(FieldVisitor& v) override {
    v("depth", depth)("fieldOfView", fieldOfView)("near", nearClip)("far", farClip);
  }
};

class Light final : public Component {
  NH_COMPONENT(Light, "light")
 public:
  std::string type = "point";  // "spot", "point", "directional"
  glm::vec4 color{1, 1, 1, 1};
  float range = 10;
  float spotAngle = 30;  // full cone, degrees
  float intensity() const { return intensity_; }
  void setIntensity(float value);
  void fields(FieldVisitor& v) override {
    v("type", type)("color", color)("intensity", intensity_)("range", range)("spotAngle", spotAngle);
  }

 private:
  float intensity_ = 1;
};

// A material instance: a base colour, an optional texture, emission and named colours.
struct Material {
  glm::vec4 color{1, 1, 1, 1};
  glm::vec4 emission{0, 0, 0, 1};
  std::string texture;
  std::map<std::string, glm::vec4, std::less<>> colors;  // "_TintColor", ...
};

class MeshRenderer final : public Component {
  NH_COMPONENT(MeshRenderer, "renderer")
 public:
  std::string mesh = "box";  // a primitive ("box", "plane", "cylinder", "sphere", "capsule") or a model file
  Material material;
  // How a box's, a plane's or a cylinder's texture is laid: "tile", one repeat per metre of
  // the object's size (walls, floors); "stretch", the whole picture once over each face (a
  // photo, a note, a map lying in the world). Round meshes and models keep their own.
  std::string textureFit = "tile";
  // The part of the picture laid where the whole would be: [left, top, right, bottom] as
  // fractions of its width and height (the two halves of a folded map each show their half).
  glm::vec4 textureRect{0, 0, 1, 1};
  bool stretchesTexture() const { return textureFit == "stretch"; }
  glm::vec4 getColor(std::string_view property) const;
  void setColor(std::string_view property, const glm::vec4& value);
  void fields(FieldVisitor& v) override {
    v("mesh", mesh)("color", material.color)("emission", material.emission)(
        "texture", material.texture)("textureFit", textureFit)("textureRect", textureRect);
  }
  void checkSettings(std::vector<SettingFault>& faults) const override;
};

class TextLabel final : public Component {
  NH_COMPONENT(TextLabel, "text")
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text);
  float fontSize = 32;
  glm::vec4 color{1, 1, 1, 1};
  void fields(FieldVisitor& v) override { v("text", text_)("fontSize", fontSize)("color", color); }

 private:
  std::string text_;
};

struct AnimatorController;

// Boolean flags of an animation controller. The states, transitions and tracks that the
// flags drive are the controller data (platform/animation.h), played by the animation backend.
class Animator : public Component {
  NH_COMPONENT(Animator, "animator")
 public:
  bool getBool(std::string_view flag) const;
  void setBool(std::string_view flag, bool value);
  const std::map<std::string, bool, std::less<>>& flags() const { return flags_; }
  // The scene file gives the controller as a structured setting ("controller"), read by the
  // animation backend's reader.
  void fields(FieldVisitor& v) override { v.state("state", state_); }
  // The controller from the scene file; without one the flags drive nothing.
  std::shared_ptr<const AnimatorController> controllerData;
  // The state the backend is playing; "" until its first frame.
  const std::string& state() const { return state_; }
  void setState(std::string_view state) { state_ = state; }

 private:
  std::map<std::string, bool, std::less<>> flags_;
  std::string state_;
};

class AudioSource final : public Component {
  NH_COMPONENT(AudioSource, "audio")
 public:
  std::string clip;
  bool loop = false;
  bool playOnAwake = false;
  float volume = 1;
  bool spatial = true;
  bool music = false;  // music or ambience: the player's music volume applies, else effects
  // The caption of what this source plays ("[a laugh somewhere upstairs]"); "" takes the
  // clip's own (the made sounds have one). See platform/captions.h.
  std::string caption;
  void play();
  void playOneShot(const std::string& clip);
  void stop();
  bool isPlaying() const { return playing_; }
  void fields(FieldVisitor& v) override {
    v("clip", clip)("loop", loop)("playOnAwake", playOnAwake)("volume", volume)("spatial", spatial)(
        "music", music)("caption", caption);
  }

  // What was asked of the source; the audio backend drains it.
  struct Request { std::string clip; bool oneShot; };
  std::vector<Request>& requests() { return requests_; }
  void setPlaying(bool playing) { playing_ = playing; }

 protected:
  void onAttached() override;

 private:
  void request(Request r);
  std::vector<Request> requests_;
  bool playing_ = false;
};

// Particles such as dust in a torch beam; the renderer emits and draws them while playing.
class ParticleSystem final : public Component {
  NH_COMPONENT(ParticleSystem, "particles")
 public:
  float rate = 20;          // particles per second
  float lifetime = 2;       // seconds
  float speed = 0.05f;      // units per second, in random directions
  float size = 0.02f;
  float radius = 0.5f;      // particles are born inside this sphere around the object
  float rise = 0;           // units per second straight up, on top of the drift (flames, smoke)
  glm::vec4 color{1, 1, 1, 0.3f};
  bool playOnAwake = false;
  // Switching is traced as "particles" with "playing".
  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  void fields(FieldVisitor& v) override {
    v("rate", rate)("lifetime", lifetime)("speed", speed)("size", size)("radius", radius)(
        "rise", rise)("color", color)("playOnAwake", playOnAwake);
  }

 protected:
  void onAttached() override;

 private:
  bool playing_ = false;
};

// The light and air of the whole scene: what is left where no lamp reaches (`ambient`) and
// the dark fog that swallows the distance. Colours are written as seen on screen, like every
// colour. The first active, enabled one in scene order counts; a scene without one has these
// defaults, the darkness every scene had before it could choose its own.
class Environment final : public Component {
  NH_COMPONENT(Environment, "environment")
 public:
  glm::vec3 ambient{0.1233f, 0.1287f, 0.1526f};
  glm::vec3 fog{0.0813f, 0.0813f, 0.0977f};
  float fogDensity = 0.075f;  // per metre; at 0.075 about three quarters is gone at 15 m
  void fields(FieldVisitor& v) override {
    v("ambient", ambient)("fog", fog)("fogDensity", fogDensity);
  }
  void checkSettings(std::vector<SettingFault>& faults) const override;
};

}  // namespace nh
