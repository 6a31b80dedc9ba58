#pragma once
// A loaded scene: its objects, their behaviours, their timed sequences and the services
// the behaviours reach through it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/services.h"

namespace nh {

class Scheduler;
class Physics;
class Navigation;

// The fastest the game clock runs; past it the physics, whose step is fixed, could no longer
// keep up with a frame.
constexpr float kMaxTimeScale = 100.0f;

// An engine part that lives with a scene (physics world, navigation, animation, audio).
// It hears about components as they come and go and acts at fixed points of the frame.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void componentAdded(Component& c) {}
  virtual void componentRemoved(Component& c) {}
  virtual void physicsStep(float dt) {}    // frame step 2: trigger events are sent from here
  virtual void afterLateFrame(float dt) {} // after late frame events: animation, agents
  virtual void sceneReady() {}             // the scene is fully built (bake the navmesh here)
  virtual void activeChanged(GameObject& object) {}  // `object` was activated or deactivated
  // Problems found in the scene's content (each names its object), for `validate`.
  virtual void collectWarnings(std::vector<std::string>& out) const {}
};

class Scene {
 public:
  Scene(std::string name, Services& services);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Services& services() const { return *services_; }
  const Clock& clock() const { return services_->clock; }
  Random& random() const { return services_->random; }

  // --- Objects
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Active objects only; the first in scene order.
  GameObject* find(std::string_view name) const;
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  // The first active object tagged "MainCamera" that carries a camera; null if none.
  GameObject* mainCamera() const;
  // An object by a path of names from the root, active or not ("House/Kitchen/Drawer").
  GameObject* findPath(std::string_view path) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  // How many moves of objects there have been (GameObject::movedAt).
  std::uint64_t moves() const { return moves_; }
  // All objects in scene order (depth first), including inactive ones.
  std::vector<GameObject*> allObjects() const;

  // A copy of `original` and everything below it, placed under `parent` (or at the root).
  // References inside the copied tree point into the copy.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& original, const glm::vec3& position,
                          const glm::quat& rotation, GameObject* parent = nullptr);
  // Takes effect at the end of this frame, or of the first frame `delay` scaled seconds on.
  void destroy(GameObject* object, float delay = 0.0f);
  void destroy(const Ref<GameObject>& object, float delay = 0.0f) { destroy(object.get(), delay); }

  // --- Game services
  void loadScene(std::string name);  // after this frame; the time scale survives
  void reloadScene();  // this scene again from its beginning, as it was loaded (name or file)
  void quit();
  void log(std::string_view line);
  float timeScale() const { return services_->timeScale; }
  // Clamped to [0, kMaxTimeScale]; NaN leaves the scale as it was.
  void setTimeScale(float scale);
  int qualityLevel() const { return services_->qualityLevel; }
  void setQualityLevel(int level);
  bool isAndroid() const { return services_->android; }
  Input& input() const { return deref(services_->input); }
  Store& store() const { return deref(services_->store); }
  AdService& ads() const { return deref(services_->ads); }
  Physics& physics() const { return deref(physics_); }
  bool hasPhysics() const { return physics_ != nullptr; }
  Navigation& navigation() const { return deref(navigation_); }

  // --- Tracing of discrete changes
  bool tracing() const { return services_->trace != nullptr && !quiet_; }
  void trace(std::string_view ev, const GameObject* object,
             std::initializer_list<TraceField> fields = {}) const {
    if (services_->trace && !quiet_) services_->trace->event(ev, object, fields);
  }
  // While a loader builds the scene its settings are not changes of the game.
  void setQuiet(bool quiet) { quiet_ = quiet; }
  // What the built scene set going on its own (sources and particles playing on awake),
  // traced once as the scene starts, as it would be when they start later.
  void traceAwake() const;

  // The scene's own caption switch ("captions": true in its file); see platform/captions.h.
  bool captionsSwitch() const { return captionsSwitch_; }
  void setCaptionsSwitch(bool on) { captionsSwitch_ = on; }

  // --- Engine side
  Scheduler& scheduler() { return *scheduler_; }
  void addSystem(std::unique_ptr<SceneSystem> system);
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  // Tells every system the scene is built; called once by installBackends.
  void sceneReady() {
    for (auto& s : systems_) s->sceneReady();
  }
  // Problems that the systems found in the scene's content, each naming its object.
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (auto& s : systems_) s->collectWarnings(out);
    return out;
  }
  void setPhysics(Physics* p) { physics_ = p; }
  void setNavigation(Navigation* n) { navigation_ = n; }

  // One frame of the runtime contract: beginFrame, then runFrame.
  void frame(float realDelta);
  // Moves the clock to this frame's time. Input and script actions are applied after it
  // (frame step 1), so a sequence they start counts from this frame.
  void beginFrame(float realDelta);
  // Frame steps 2 to 7.
  void runFrame();
  // Runs one event handler: a step on a gone reference ends it, anything else propagates.
  template <class F>
  static void guarded(F&& f) {
    try { f(); } catch (const GoneReference&) {}
  }

  // Calls a public operation of the first behaviour named `behaviour` on `target`, as a
  // button would: it reaches disabled behaviours, but not those on inactive objects.
  // Returns false when there is no such behaviour or operation, or the object is inactive.
  bool invoke(GameObject& target, std::string_view behaviour, std::string_view operation,
              const OperationArg& arg = {});

  // Called by objects and components.
  void componentAttached(Component& c);
  void activeChanged(GameObject& object, bool wasActiveInHierarchy);

 private:
  friend class GameObject;
  void runStarts();
  void endOfFrame();
  void removeNow(GameObject* object);
  void collectBehaviours(GameObject& object, std::vector<Behaviour*>& out) const;

  std::string name_;
  Services* services_;
  std::unique_ptr<Scheduler> scheduler_;
  std::vector<std::unique_ptr<GameObject>> owned_;
  std::vector<GameObject*> roots_;
  std::vector<Behaviour*> behaviours_;  // in scene order; rebuilt when objects change
  bool behavioursDirty_ = true;
  bool firstFrame_ = true;
  float frameScale_ = 1;  // the time scale this frame's clock was set with
  bool quiet_ = false;
  std::uint64_t moves_ = 0;
  bool captionsSwitch_ = false;
  std::vector<GameObject*> destroyNow_;
  struct Delayed { double due; Ref<GameObject> object; };
  std::vector<Delayed> destroyLater_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  Physics* physics_ = nullptr;
  Navigation* navigation_ = nullptr;
};

}  // namespace nh
