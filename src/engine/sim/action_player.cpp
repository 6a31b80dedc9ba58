/*
 * Plays a script's timed actions into a running scene, one frameStart() call per frame. Each call
 * first settles what earlier actions left behind (buttons to let go, a look finger to lift, the
 * bot's next step), then applies the actions now due in script order, and last feeds look drags to
 * the input. apply() turns an action into player input, a UI click, a scene change or a bot task;
 * one that is turned down is traced as "refused" and the script goes on. Later effects are stored
 * as frame numbers worked out from frame_, which is why frameStart() sets it before anything else.
 */
#include "engine/sim/action_player.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/input/virtual_input.h"
#include "engine/sim/dump.h"
#include "engine/sim/runner.h"
#include "engine/sim/trace.h"
#include "platform/ui.h"

namespace nh {

namespace {
// Slack for comparing an action's time with frame * dt_, whose rounding may land just under the
// time written in the script.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// Everything but dt is kept by reference, so the caller's objects must outlive the player; loads_
// in particular is read afresh each frame to notice a scene load.
ActionPlayer::ActionPlayer(const Script& script, VirtualInput& input, SimTrace& trace,
                           const SimHooks& hooks, ads::ScriptedAnswers& answers, SceneMap& scenes,
                           double dt, const int& loads)
    : script_(script),
      input_(input),
      trace_(trace),
      hooks_(hooks),
      answers_(answers),
      scenes_(scenes),
      dt_(dt),
      loads_(loads),
      bot_(input, trace, dt) {}

void ActionPlayer::frameStart(Scene& scene, long long frame) {
  frame_ = frame;
  const double t = frame * dt_;
  // Releases come before new actions, so a button let go in this frame can be pressed again by an
  // action due in the same frame.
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
  // Zero means no lift is planned. This runs before the bot steers, so a bot that is still turning
  // the view puts the finger down again within the same call.
  if (liftLook_ && liftLook_ <= frame) {
    input_.setLookPressed(false);
    liftLook_ = 0;
  }
  if (auto drag = bot_.steer(scene, frame, loads_)) botDrag(*drag);
  // A bot action with "wait" holds back the actions after it until it ends, a `wait` for its
  // seconds.
  while (next_ < script_.actions.size() && script_.actions[next_].t <= t + kTimeEpsilon &&
         !bot_.holding() && frame >= heldUntil_)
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

// The bot's finger on the look field: down, moved by `step` in this frame.
void ActionPlayer::botDrag(glm::vec2 step) {
  input_.setLookPressed(true);
  liftLook_ = 0;
  drags_.push_back({1, step});
  liftPending_ = true;
}

// The first frame at or after `seconds` from this frame's time.
long long ActionPlayer::frameAfter(double seconds) const {
  // Rounds up to a whole frame: at dt 0.02, frame 10 plus 0.05 s is 0.25 s, or 12.5 frames, giving
  // 13. The 1e-6 keeps a quotient a hair above 15 from becoming 16, and the max keeps the result
  // from lying in the past.
  const double due = frame_ * dt_ + seconds;
  return std::max<long long>(frame_, static_cast<long long>(std::ceil(due / dt_ - 1e-6)));
}

void ActionPlayer::refuse(const Action& a, const GameObject* object, std::string_view reason) {
  if (a.path.empty())
    trace_.event("refused", object, {{"do", actionName(a.kind)}, {"reason", std::string(reason)}});
  else
    trace_.event("refused", object,
                 {{"do", actionName(a.kind)}, {"path", a.path}, {"reason", std::string(reason)}});
}

// Names the first obstacle found, from the object outward to the element's own flag; the plain
// "refused" is left for when none of these explains it.
std::string ActionPlayer::whyNot(const Component& element, bool interactable) {
  const GameObject& o = element.gameObject();
  if (!o.activeInHierarchy()) return "inactive";
  if (!element.enabled()) return "disabled";
  if (!reachable(element)) return "its canvas is hidden";
  if (!interactable) return "not interactable";
  return "refused";
}

// Matches the script's JSON value to the operation's parameter type without converting text or
// booleans. A whole number such as 3 fits both int and float, while 1.5 fits only float. An empty
// type name means no argument, so anything but null is turned down.
bool ActionPlayer::argumentFor(const char* parameter, const nlohmann::json& arg, OperationArg& out,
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

void ActionPlayer::apply(Scene& scene, const Action& a) {
  using K = Action::Kind;
  // A path that finds nothing ends the action here, before any case runs. An empty path leaves
  // object null, as for actions on the input or the whole scene.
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
      // Hold with 0 seconds still lasts a frame: its release is stamped with this frame, but this
      // frame's releases have already been handled.
      if (a.seconds) releases_.push_back({frameAfter(*a.seconds), false, a.button});
      break;
    case K::Release:
      input_.setButton(a.button, false);
      break;
    case K::Look: {
      // The whole movement is split into equal steps, at least one: 0.5 s at dt 0.02 makes 25
      // steps of a 25th each. The first is fed in this same frame, since drags are handled after
      // the actions.
      const long long frames = std::max<long long>(1, std::llround(a.seconds.value_or(0.0) / dt_));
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
      // Null means no such operation, whereas an empty string means one that takes no argument.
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
      // setIsOn() is given the wanted state directly instead of going through click(), so whether
      // the player could click it is asked first.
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
      // Only the first component with the type name is changed, even if the object has several.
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
      // A hook, when set, takes the answer in place of answers_.
      const bool taken =
          hooks_.adsAnswer ? hooks_.adsAnswer(scene, a.arg, why) : answers_.apply(a.arg, why);
      if (!taken) refuse(a, nullptr, why);
      break;
    }
    case K::Back:
      input_.setBack(true);
      // Without a length, back stays down for this frame only and is let go at the start of the
      // next.
      releases_.push_back({a.seconds ? frameAfter(*a.seconds) : frame_ + 1, true, {}});
      break;
    case K::Dump:
      trace_.custom("dump", object, dumpObject(*object));
      break;
    case K::Stop:
      stopped_ = true;
      break;
    case K::Wait:
      // Actions that fall due meanwhile are not dropped; they run in order once this frame is
      // reached. A wait of 0 holds nothing back, even in this frame.
      heldUntil_ = frameAfter(*a.seconds);
      break;
    case K::WalkTo:
    case K::LookAt:
      bot_.start(scene, a, object, frame_, loads_);
      // The bot's step for this frame came before the actions, so a fresh task is steered once
      // here or it would start a frame late.
      if (auto drag = bot_.steer(scene, frame_, loads_)) botDrag(*drag);
      break;
    case K::TapPrompt:
      // Even when the bot is to wait for the prompt, a given path must already find an object,
      // because of the check above. With no seconds there is a single try, refused at once if it
      // fails.
      if (a.seconds.value_or(0.0) > 0) {  // the bot waits for the prompt to show
        bot_.start(scene, a, nullptr, frame_, loads_);
        bot_.steer(scene, frame_, loads_);
      } else if (std::string why = PlayerBot::tapPrompt(scene, a.path, a.text); !why.empty()) {
        refuse(a, object, why);
      }
      break;
  }
}
}  // namespace nh
