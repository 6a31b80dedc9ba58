#include "engine/sim/runner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>

#include "engine/ads/ad_answers.h"
#include "engine/input/virtual_input.h"
#include "engine/sim/bot.h"
#include "engine/sim/dump.h"
#include "engine/sim/scene_map.h"
#include "engine/sim/trace.h"
#include "engine/store/persistent_store.h"
#include "platform/ui.h"

namespace nh {

namespace {

constexpr double kTimeEpsilon = 1e-9;

// Applies a script's actions at the start of their frames.
class ActionPlayer {
 public:
  ActionPlayer(const Script& script, VirtualInput& input, SimTrace& trace, const SimHooks& hooks,
               ads::ScriptedAnswers& answers, SceneMap& scenes, double dt, const int& loads)
      : script_(script),
        input_(input),
        trace_(trace),
        hooks_(hooks),
        answers_(answers),
        scenes_(scenes),
        dt_(dt),
        loads_(loads),
        bot_(input, trace, dt) {}

  // Step 1 of frame `frame`: what earlier actions left running, then the actions now due.
  void frameStart(Scene& scene, long long frame) {
    frame_ = frame;
    const double t = frame * dt_;
    for (auto it = releases_.begin(); it != releases_.end();) {
      if (it->frame > frame) {
        ++it;
        continue;
      }
      if (it->back)
        input_.setBack(false);
      else
        input_.setButton(it->button, false);
      it = releases_.erase(it);
    }
    if (liftLook_ && liftLook_ <= frame) {
      input_.setLookPressed(false);
      liftLook_ = 0;
    }
    if (auto drag = bot_.steer(scene, frame, loads_)) botDrag(*drag);
    // A bot action with "wait" holds back the actions after it until it ends.
    while (next_ < script_.actions.size() && script_.actions[next_].t <= t + kTimeEpsilon &&
           !bot_.holding())
      apply(scene, script_.actions[next_++]);
    bool dragging = false;
    for (Drag& d : drags_) {
      if (d.frames <= 0) continue;
      input_.addLookDrag(d.step);
      dragging = dragging || --d.frames > 0;
    }
    std::erase_if(drags_, [](const Drag& d) { return d.frames <= 0; });
    if (!dragging && liftPending_) {
      liftLook_ = frame + 1;  // the finger comes up once the last piece of the drag is seen
      liftPending_ = false;
    }
  }
  bool stopped() const { return stopped_; }

 private:
  struct Release {
    long long frame;
    bool back;
    std::string button;
  };
  struct Drag {
    long long frames;
    glm::vec2 step;
  };

  // The bot's finger on the look field: down, moved by `step` in this frame.
  void botDrag(glm::vec2 step) {
    input_.setLookPressed(true);
    liftLook_ = 0;
    drags_.push_back({1, step});
    liftPending_ = true;
  }

  // The first frame at or after `seconds` from this frame's time.
  long long frameAfter(double seconds) const {
    const double due = frame_ * dt_ + seconds;
    return std::max<long long>(frame_, static_cast<long long>(std::ceil(due / dt_ - 1e-6)));
  }

  void refuse(const Action& a, const GameObject* object, std::string_view reason) {
    if (a.path.empty())
      trace_.event("refused", object,
                   {{"do", actionName(a.kind)}, {"reason", std::string(reason)}});
    else
      trace_.event("refused", object,
                   {{"do", actionName(a.kind)}, {"path", a.path}, {"reason", std::string(reason)}});
  }

  static std::string whyNot(const Component& element, bool interactable) {
    const GameObject& o = element.gameObject();
    if (!o.activeInHierarchy()) return "inactive";
    if (!element.enabled()) return "disabled";
    if (!reachable(element)) return "its canvas is hidden";
    if (!interactable) return "not interactable";
    return "refused";
  }

  static bool argumentFor(const char* parameter, const nlohmann::json& arg, OperationArg& out,
                          std::string& why) {
    const std::string_view p = parameter;
    if (p.empty()) {
      if (!arg.is_null()) {
        why = "the operation takes no argument";
        return false;
      }
      out = std::monostate{};
      return true;
    }
    bool fits = false;
    if (p == "bool" && arg.is_boolean()) {
      out = arg.get<bool>();
      fits = true;
    } else if (p == "int" && arg.is_number_integer()) {
      out = arg.get<int>();
      fits = true;
    } else if (p == "float" && arg.is_number()) {
      out = arg.get<float>();
      fits = true;
    } else if (p == "string" && arg.is_string()) {
      out = arg.get<std::string>();
      fits = true;
    }
    if (!fits) why = fmt::format("the operation needs a {} argument", p);
    return fits;
  }

  void apply(Scene& scene, const Action& a) {
    using K = Action::Kind;
    GameObject* object = a.path.empty() ? nullptr : scene.findPath(a.path);
    const bool needsObject = !a.path.empty();
    if (needsObject && !object) return refuse(a, nullptr, "no such object");
    switch (a.kind) {
      case K::Joystick:
        input_.setStick(a.vec);
        break;
      case K::Press:
        input_.tapButton(a.button);
        break;
      case K::Hold:
        input_.setButton(a.button, true);
        if (a.seconds) releases_.push_back({frameAfter(*a.seconds), false, a.button});
        break;
      case K::Release:
        input_.setButton(a.button, false);
        break;
      case K::Look: {
        const long long frames =
            std::max<long long>(1, std::llround(a.seconds.value_or(0.0) / dt_));
        input_.setLookPressed(true);
        liftLook_ = 0;
        drags_.push_back({frames, a.vec / static_cast<float>(frames)});
        liftPending_ = true;
        break;
      }
      case K::Tap:
        if (auto* b = object->getComponent<Button>()) {
          if (!b->click()) refuse(a, object, whyNot(*b, b->interactable));
        } else if (auto* t = object->getComponent<Toggle>()) {
          if (!t->click()) refuse(a, object, whyNot(*t, t->interactable));
        } else {
          refuse(a, object, "no button or toggle there");
        }
        break;
      case K::Call: {
        const char* parameter = operationParameter(*object, a.behaviour, a.operation);
        if (!parameter)
          return refuse(a, object,
                        fmt::format("no behaviour {} with operation {}", a.behaviour, a.operation));
        if (!object->activeInHierarchy()) return refuse(a, object, "inactive");
        OperationArg arg;
        std::string why;
        if (!argumentFor(parameter, a.arg, arg, why)) return refuse(a, object, why);
        scene.invoke(*object, a.behaviour, a.operation, arg);
        break;
      }
      case K::Toggle: {
        auto* t = object->getComponent<Toggle>();
        if (!t) return refuse(a, object, "no toggle there");
        if (!t->canClick()) return refuse(a, object, whyNot(*t, t->interactable));
        t->setIsOn(a.flag);
        break;
      }
      case K::Move:
        if (a.position) object->transform().setPosition(*a.position);
        if (a.rotation) object->transform().setEulerAngles(*a.rotation);
        break;
      case K::Active:
        object->setActive(a.flag);
        break;
      case K::Enabled: {
        Component* c = nullptr;
        for (const auto& each : object->components())
          if (a.component == each->typeName()) {
            c = each.get();
            break;
          }
        if (!c) return refuse(a, object, fmt::format("no {} there", a.component));
        c->setEnabled(a.flag);  // traced as "enabled" when the flag changes
        break;
      }
      case K::Scenes: {
        std::string why;
        if (a.indexFile.empty())
          scenes_.set(a.files, script_.folder);
        else if (!scenes_.readIndex(a.indexFile, script_.folder, why))
          refuse(a, nullptr, why);
        break;
      }
      case K::TimeScale:
        scene.setTimeScale(static_cast<float>(a.number));
        break;
      case K::Ads: {
        std::string why;
        const bool taken = hooks_.adsAnswer ? hooks_.adsAnswer(scene, a.arg, why)
                                            : answers_.apply(a.arg, why);
        if (!taken) refuse(a, nullptr, why);
        break;
      }
      case K::Back:
        input_.setBack(true);
        releases_.push_back({a.seconds ? frameAfter(*a.seconds) : frame_ + 1, true, {}});
        break;
      case K::Dump:
        trace_.custom("dump", object, dumpObject(*object));
        break;
      case K::Stop:
        stopped_ = true;
        break;
      case K::WalkTo:
      case K::LookAt:
        bot_.start(scene, a, object, frame_, loads_);
        if (auto drag = bot_.steer(scene, frame_, loads_)) botDrag(*drag);
        break;
      case K::TapPrompt:
        if (a.seconds.value_or(0.0) > 0) {  // the bot waits for the prompt to show
          bot_.start(scene, a, nullptr, frame_, loads_);
          bot_.steer(scene, frame_, loads_);
        } else if (std::string why = PlayerBot::tapPrompt(scene, a.path, a.text); !why.empty()) {
          refuse(a, object, why);
        }
        break;
    }
  }

  const Script& script_;
  VirtualInput& input_;
  SimTrace& trace_;
  const SimHooks& hooks_;
  ads::ScriptedAnswers& answers_;
  SceneMap& scenes_;
  double dt_;
  std::size_t next_ = 0;
  long long frame_ = 0;
  std::vector<Release> releases_;
  std::vector<Drag> drags_;
  bool liftPending_ = false;
  long long liftLook_ = 0;
  bool stopped_ = false;
  const int& loads_;  // scenes loaded so far
  PlayerBot bot_;
};

}  // namespace

double defaultSeconds(const Script& script) {
  return std::max(10.0, script.lastTime());
}

long long simFrames(const SimOptions& options, const Script& script) {
  if (options.frames) return std::min(*options.frames, kMaxSimFrames + 1);
  const double frames =
      std::floor(options.seconds.value_or(defaultSeconds(script)) / options.dt + kTimeEpsilon) + 1;
  // Also NaN, from a delta that is not a number.
  if (!(frames <= static_cast<double>(kMaxSimFrames))) return kMaxSimFrames + 1;
  return static_cast<long long>(frames);
}

SimResult runSim(const Runtime::SceneFactory& factory, const SimOptions& options,
                 const Script& script, const std::function<void(const std::string&)>& out,
                 const SimHooks& hooks) {
  SimResult result;
  // Once a scenario names its scenes, its loads use them instead of the game's index.
  SceneMap scenes;
  int loads = 0;
  Runtime runtime([&](const std::string& name, Services& s) {
    auto scene = factory(scenes.named() ? scenes.fileOf(name) : name, s);
    ++loads;
    return scene;
  });
  Services& services = runtime.services();
  SimTrace trace(services, out);
  trace.setContinuous(options.intensity);
  VirtualInput input;
  std::unique_ptr<PersistentStore> store =
      options.storeFolder.empty() ? std::make_unique<PersistentStore>()
                                  : PersistentStore::open(storeFile(options.storeFolder));
  store->setTrace(&trace);
  services.trace = &trace;
  services.input = &input;
  services.store = store.get();
  services.settings = PlayerSettings::read(*store);
  services.android = options.android;
  // The stall guard of a real clock would shorten a chosen delta: a run takes the delta it is
  // given.
  services.maxDeltaTime = std::max(services.maxDeltaTime, static_cast<float>(options.dt));
  if (options.seed) services.random.seed(*options.seed);
  services.log = [](std::string_view) {};  // the trace has every log line
  ads::AdSimulation adService(options.ads, services);
  ads::ScriptedAnswers answers;
  adService.setRule([&](ads::Op op, std::string_view placement) { return answers.reply(op, placement); });
  adService.setReport([&](const std::string& m) { trace.event("adsOff", nullptr, {{"message", m}}); });
  services.ads = &adService;
  runtime.onLoadError = [&](const std::string& message) {
    trace.event("loadFailed", nullptr, {{"message", message}});
  };
  if (hooks.prepare) hooks.prepare(runtime);

  trace.beginFrame(0, 0.0);
  try {
    runtime.load(options.scene);
  } catch (const SceneLoadError& e) {
    result.loadError = e.what();
    trace.endFrame();
    return result;
  }
  const long long frames = std::min(simFrames(options, script), kMaxSimFrames);
  ActionPlayer player(script, input, trace, hooks, answers, scenes, options.dt, loads);
  long long frame = 0;
  runtime.setFrameHook([&](Scene& scene) {
    player.frameStart(scene, frame);
    input.beginFrame(scene);
    adService.deliver(frame * options.dt);  // after the script: an answer it sets holds now
  });
  for (; frame < frames; ++frame) {
    trace.beginFrame(frame, frame * options.dt);
    runtime.frame(static_cast<float>(options.dt));
    input.endFrame();
    result.frames = frame + 1;
    result.quit = runtime.quitRequested();
    result.stopped = player.stopped() || (hooks.interrupted && hooks.interrupted());
    if (result.quit) store->flush();  // values set without a save are written when the game quits
    trace.endFrame();
    if (result.quit || result.stopped) break;
  }
  store->flush();
  return result;
}

std::vector<std::string> simulate(const Runtime::SceneFactory& factory, const SimOptions& options,
                                  const std::string& script, const SimHooks& hooks) {
  std::vector<std::string> lines;
  const Script parsed = parseScript(script, "script");
  const SimResult r = runSim(
      factory, options, parsed, [&](const std::string& l) { lines.push_back(l); }, hooks);
  if (!r.loadError.empty()) throw SceneLoadError(r.loadError);
  return lines;
}

}  // namespace nh
