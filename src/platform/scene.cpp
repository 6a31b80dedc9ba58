/*
 * Runs a scene: owns its objects, finds and copies them, steps their behaviours and removes them.
 * A frame is beginFrame, which advances the clock, then runFrame, which steps physics, starts new
 * behaviours, runs the per-frame calls and due sequences, and frees destroyed objects last. owned_
 * decides how long objects live, while roots_ and the children lists give the order of searches
 * and behaviour calls. Changes to the tree set behavioursDirty_, and the next runFrame rebuilds
 * the list from it. Scene loads, quitting, time scale and quality are recorded in the shared
 * services.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "platform/scheduler.h"
#include "platform/components.h"

namespace nh {

Scene::Scene(std::string name, Services& services)
    : name_(std::move(name)), services_(&services), scheduler_(std::make_unique<Scheduler>()) {}

Scene::~Scene() {
  // Sequences and systems go before the objects whose behaviours and components they were given.
  scheduler_->clear();
  systems_.clear();
  // Children before parents does not matter: objects do not own each other.
  owned_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  owned_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  // This reference outlives growth of owned_, which moves the pointers and not the objects.
  GameObject& o = *owned_.back();
  o.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(&o);
  behavioursDirty_ = true;
  return o;
}

std::vector<GameObject*> Scene::allObjects() const {
  std::vector<GameObject*> out;
  out.reserve(owned_.size());
  for (GameObject* r : roots_) r->collectSubtree(out);
  return out;
}

namespace {

// Depth-first walk in scene order that stops when `f` returns true.
template <class F>
GameObject* firstInOrder(const std::vector<GameObject*>& roots, F&& f) {
  // A parent is tested before its children, and a whole subtree before the next sibling.
  for (GameObject* r : roots) {
    if (f(r)) return r;
    if (GameObject* found = firstInOrder(r->children(), f)) return found;
  }
  return nullptr;
}

}  // namespace

GameObject* Scene::find(std::string_view name) const {
  return firstInOrder(roots_, [&](GameObject* o) {
    return o->name() == name && o->activeInHierarchy();
  });
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  return firstInOrder(roots_, [&](GameObject* o) {
    return o->tag() == tag && o->activeInHierarchy();
  });
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  // Returning false for each object keeps the walk going through the whole tree, so matches come
  // out in scene order.
  firstInOrder(roots_, [&](GameObject* o) {
    if (o->tag() == tag && o->activeInHierarchy()) out.push_back(o);
    return false;
  });
  return out;
}

GameObject* Scene::mainCamera() const {
  return firstInOrder(roots_, [&](GameObject* o) {
    return o->tag() == "MainCamera" && o->activeInHierarchy() && o->getComponent<Camera>();
  });
}

GameObject* Scene::findPath(std::string_view path) const {
  // The first name picks a root and the rest is looked up below it. Only the first root of that
  // name is tried, and unlike find, inactive objects count.
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_)
    if (r->name() == first)
      return slash == std::string_view::npos ? r : r->findPath(path.substr(slash + 1));
  return nullptr;
}

namespace {

// Points the references of copied components that lead into the copied tree at the copy.
class RemapVisitor final : public ReferenceVisitor {
 public:
  explicit RemapVisitor(const std::unordered_map<const Object*, Object*>& map) : map_(map) {}
  void visit(const char*, std::vector<Binding>& list, FieldUse) override {
    for (Binding& b : list) remap(b.target);
  }
  void visit(const char*, RefBase& r, const RefKind&, FieldUse) override { remap(r); }
  void visit(const char*, std::vector<RefBase*>& list, const RefKind&, FieldUse,
             void (*)(void*, std::size_t, std::vector<RefBase*>&), void*) override {
    for (RefBase* r : list) remap(*r);
  }

 private:
  void remap(RefBase& r) {
    // A target outside the copied tree is not in the map, so the copy goes on sharing it with the
    // original.
    auto it = map_.find(r.raw());
    if (it != map_.end()) r.reset(it->second);
  }
  const std::unordered_map<const Object*, Object*>& map_;
};

}  // namespace

// Copies in two passes, because a component may refer to an object that is copied later. If a
// component on Door points at its child Handle, its clone first points at the original Handle;
// once the tree is complete, the second pass finds that Handle in the map and switches to the
// copy. Only references that a component lists in fields are switched.
GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
  std::unordered_map<const Object*, Object*> map;
  std::vector<Component*> copies;
  // The lambda takes itself as a parameter so that it can recurse into the children.
  auto copyTree = [&](auto&& self, const GameObject& from, GameObject* under,
                      std::string name) -> GameObject& {
    GameObject& to = createObject(std::move(name), under);
    map[&from] = &to;
    to.tag_ = from.tag_;
    to.layer_ = from.layer_;
    to.active_ = from.active_;
    to.transform_.setLocalPosition(from.transform_.localPosition());
    to.transform_.setLocalRotation(from.transform_.localRotation());
    to.transform_.setLocalScale(from.transform_.localScale());
    for (auto& c : from.components_) {
      std::unique_ptr<Component> copy = c->clone();
      map[c.get()] = copy.get();
      copies.push_back(copy.get());
      // Systems and onAttached are called here, while references still lead to the originals and
      // the children are not yet copied.
      to.attach(std::move(copy));
    }
    for (GameObject* child : from.children_) self(self, *child, &to, child->name_);
    return to;
  };
  // Only the top object's name gets the suffix; those below keep theirs, so paths inside the copy
  // still work.
  GameObject& root = copyTree(copyTree, original, parent, original.name_ + "(Clone)");
  RemapVisitor remap(map);
  for (Component* c : copies) c->fields(remap);
  return root;
}

GameObject& Scene::instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, GameObject* parent) {
  GameObject& copy = instantiate(original, parent);
  // Set after copying, so the pose holds in the world whatever the parent; scale stays as copied.
  copy.transform().setPosition(position);
  copy.transform().setRotation(rotation);
  return copy;
}

void Scene::destroy(GameObject* object, float delay) {
  // A null object or a repeated request is ignored, so an object enters destroyNow_ once.
  if (!object || object->destroyRequested_) return;
  if (delay <= 0) {
    object->destroyRequested_ = true;
    destroyNow_.push_back(object);
  } else {
    // A behaviour may ask again in every frame: keep only the earliest request per object.
    const double due = clock().time + delay;
    for (Delayed& d : destroyLater_) {
      if (d.object.get() != object) continue;
      d.due = std::min(d.due, due);
      return;
    }
    destroyLater_.push_back({due, Ref<GameObject>(object)});
  }
}

// Only records the request; this scene keeps running until whoever reads the services acts on it.
void Scene::loadScene(std::string name) {
  trace("load", nullptr, {{"scene", name}});
  services_->requestedScene = std::move(name);
  services_->sceneRequested = true;
}

void Scene::reloadScene() {
  loadScene(services_->loadedScene.empty() ? name_ : services_->loadedScene);
}

void Scene::quit() {
  trace("quit", nullptr);
  services_->quitRequested = true;
}

void Scene::log(std::string_view line) {
  trace("log", nullptr, {{"line", std::string(line)}});
  // A string_view need not end in a null character, so printf is given its length.
  if (services_->log) services_->log(line);
  else std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
}

void Scene::setTimeScale(float scale) {
  // NaN would pass through clamp and then spoil the clock for good.
  if (std::isnan(scale)) return;
  scale = std::clamp(scale, 0.0f, kMaxTimeScale);
  if (scale == services_->timeScale) return;
  services_->timeScale = scale;
  trace("timeScale", nullptr, {{"value", static_cast<double>(scale)}});
}

void Scene::setQualityLevel(int level) {
  level = std::clamp(level, 0, 3);
  if (level == services_->qualityLevel) return;
  services_->qualityLevel = level;
  trace("quality", nullptr, {{"value", level}});
}

// A system added late is told of the components already in the tree; later ones reach it through
// componentAttached.
void Scene::addSystem(std::unique_ptr<SceneSystem> system) {
  SceneSystem& s = *system;
  systems_.push_back(std::move(system));
  for (GameObject* o : allObjects())
    for (auto& c : o->components_) s.componentAdded(*c);
}

// Reports sounds and particles that are already playing on active objects, which no switch during
// play would trace.
void Scene::traceAwake() const {
  if (!tracing()) return;
  for (GameObject* o : allObjects()) {
    if (!o->activeInHierarchy()) continue;
    for (auto& c : o->components_) {
      if (auto* a = dynamic_cast<const AudioSource*>(c.get()); a && a->isPlaying())
        trace("sound", o, {{"clip", a->clip}, {"oneShot", false}});
      if (auto* p = dynamic_cast<const ParticleSystem*>(c.get()); p && p->isPlaying())
        trace("particles", o, {{"playing", true}});
    }
  }
}

void Scene::componentAttached(Component& c) {
  if (dynamic_cast<Behaviour*>(&c)) behavioursDirty_ = true;
  // Systems hear of the component first, so what they set up is in place when onAttached runs.
  for (auto& s : systems_) s->componentAdded(c);
  c.onAttached();
}

// An object's own behaviours come before those of its children. Inactive and disabled ones are
// included, so callers must check.
void Scene::collectBehaviours(GameObject& object, std::vector<Behaviour*>& out) const {
  for (auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) out.push_back(b);
  for (GameObject* child : object.children_) collectBehaviours(*child, out);
}

void Scene::activeChanged(GameObject& object, bool wasActiveInHierarchy) {
  for (auto& s : systems_) s->activeChanged(object);
  // Goes on only when the object has just left the hierarchy. Switching one off below an inactive
  // parent changes nothing here, since its sequences ended when the parent went.
  if (!wasActiveInHierarchy || object.activeInHierarchy()) return;
  // Leaving the hierarchy ends the timed sequences of everything below.
  std::vector<Behaviour*> below;
  collectBehaviours(object, below);
  for (Behaviour* b : below) scheduler_->endAll(*b);
}

void Scene::runStarts() {
  // The size is read again on each turn. Disabled or inactive behaviours are passed over and get
  // another chance in later frames.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ || !b->enabled() || !b->gameObject().activeInHierarchy()) continue;
    // Set before the call, so onStart is not run again whatever happens inside it.
    b->started_ = true;
    guarded([&] { b->onStart(); });
  }
}

void Scene::frame(float realDelta) {
  beginFrame(realDelta);
  runFrame();
}

void Scene::beginFrame(float realDelta) {
  Clock& c = services_->clock;
  // The first frame of a scene is its time zero: nothing has elapsed in it yet.
  const bool first = firstFrame_;
  firstFrame_ = false;
  // A long stall counts as at most maxDeltaTime: with a cap of 0.1, a 0.5 s gap at time scale 0.5
  // gives 0.1 unscaled and 0.05 scaled.
  const float real = first ? 0.0f : std::min(realDelta, services_->maxDeltaTime);
  c.unscaledDeltaTime = real;
  c.deltaTime = real * services_->timeScale;
  c.unscaledTime += real;
  c.time += c.deltaTime;
  if (!first) {
    c.sceneTime += real;
    ++c.frame;
  }
  scheduler_->setNow(c.time);
  // Kept so that runFrame can notice a change of scale made between the two calls.
  frameScale_ = services_->timeScale;
}

void Scene::runFrame() {
  Clock& c = services_->clock;
  if (services_->timeScale != frameScale_) {
    // Input or a script changed the time scale at the start of this frame: it applies now.
    c.time -= c.deltaTime;
    // With 0.02 s of real time and the scale going from 1 to 0.5, time goes back 0.02 and forward
    // 0.01, as if the frame had begun at the new scale.
    c.deltaTime = c.unscaledDeltaTime * services_->timeScale;
    c.time += c.deltaTime;
    scheduler_->setNow(c.time);
  }
  // Must come before behaviours_ is used: after a removal the old list still holds pointers to
  // freed behaviours.
  if (behavioursDirty_) {
    behaviours_.clear();
    for (GameObject* r : roots_) collectBehaviours(*r, behaviours_);
    behavioursDirty_ = false;
  }

  for (auto& s : systems_) s->physicsStep(c.deltaTime);
  runStarts();
  const std::size_t count = behaviours_.size();  // behaviours added now start next frame
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    // Asked anew for each call, since an earlier behaviour may have switched this one off in the
    // same frame.
    if (b->started_ && b->enabled() && b->gameObject().activeInHierarchy())
      guarded([&] { b->onFrame(); });
  }
  // Sequences resume between the two passes, so onLateFrame sees what they changed.
  scheduler_->resumeDue();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    if (b->started_ && b->enabled() && b->gameObject().activeInHierarchy())
      guarded([&] { b->onLateFrame(); });
  }
  for (auto& s : systems_) s->afterLateFrame(c.deltaTime);
  endOfFrame();
}

void Scene::endOfFrame() {
  const double now = clock().time;
  // Delayed requests are looked at first, so those now due can join destroyNow_ before it is
  // emptied. An entry whose object is already gone is dropped.
  for (auto it = destroyLater_.begin(); it != destroyLater_.end();) {
    if (!it->object) {
      it = destroyLater_.erase(it);
    } else if (it->due <= now) {
      destroy(it->object.get());
      it = destroyLater_.erase(it);
    } else {
      ++it;
    }
  }
  if (destroyNow_.empty()) return;
  // In request order, each subtree depth first, so removals and their trace repeat exactly
  // from run to run; `sorted` is only for lookups.
  std::vector<GameObject*> requested;
  // An object can turn up twice, by its own request and below a requested parent. Requesting B and
  // then its parent A, which also holds C, gives B, A, B, C here and B, A, C in doomed.
  for (GameObject* o : destroyNow_) o->collectSubtree(requested);
  destroyNow_.clear();
  std::vector<GameObject*> sorted = requested;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<GameObject*> doomed;
  doomed.reserve(sorted.size());
  std::vector<bool> taken(sorted.size(), false);
  for (GameObject* o : requested) {
    // The position in sorted also indexes taken, which marks objects already listed.
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), o) - sorted.begin();
    if (taken[at]) continue;
    taken[at] = true;
    doomed.push_back(o);
  }
  // Sequences end and systems let go of components while all doomed objects still exist and are
  // linked.
  for (GameObject* o : doomed) {
    for (auto& c : o->components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) scheduler_->endAll(*b);
      for (auto& s : systems_) s->componentRemoved(*c);
    }
  }
  for (GameObject* o : doomed) {
    // A parent that was itself requested is going too, so its list needs no update.
    if (o->parent_ && !o->parent_->destroyRequested_) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    }
    if (!o->parent_) roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
  }
  // Trace the removals that were asked for, in request order, then free everything.
  for (GameObject* o : doomed)
    if (o->destroyRequested_) trace("destroyed", o);
  auto isDoomed = [&](const std::unique_ptr<GameObject>& p) {
    // Compares addresses without following them, so it still works while remove_if frees objects
    // by moving others over them.
    return std::binary_search(sorted.begin(), sorted.end(), p.get());
  };
  owned_.erase(std::remove_if(owned_.begin(), owned_.end(), isDoomed), owned_.end());
  behavioursDirty_ = true;
}

}  // namespace nh

namespace nh {

// Calls a named operation on the first behaviour of the given type name. The behaviour lists its
// operations to Finder, which keeps the first match. False means the object is inactive or the
// behaviour or operation was not found; a disabled behaviour can still be called.
bool Scene::invoke(GameObject& target, std::string_view behaviour, std::string_view operation,
                   const OperationArg& arg) {
  if (!target.activeInHierarchy()) return false;
  struct Finder final : Operations {
    std::string_view want;
    std::function<void(const OperationArg&)> found;
    void add(const char* name, const char*, std::function<void(const OperationArg&)> call) override {
      if (!found && want == name) found = std::move(call);
    }
  };
  for (auto& c : target.components_) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || behaviour != b->typeName()) continue;
    Finder finder;
    finder.want = operation;
    b->operations(finder);
    // The search ends here, even if another behaviour of the same type follows.
    if (!finder.found) return false;
    guarded([&] { finder.found(arg); });
    return true;
  }
  return false;
}

}  // namespace nh
