/*
 * Connects animation data to the scene loader by registering a reader and a writer for each
 * structured setting. Controllers and clips are first parsed, then checked against the objects in
 * the scene, and stored on the component only when both steps pass, so a failed read leaves the
 * component's earlier data in place. Parse errors arrive as exceptions and are turned into
 * ReadContext errors here.
 */
#include "engine/animation/animation_settings.h"

#include <fmt/format.h>

#include "engine/animation/animation_json.h"
#include "engine/loader/readers.h"
#include "platform/components.h"
#include "platform/ui.h"

namespace nh {

namespace {

// Every track's target must be an object below the animated one; intensity tracks need a light.
bool checkTargets(const Json& clips, ReadContext& ctx) {
  // Checking goes on after a bad track, so one load reports each of them; callers store nothing
  // when this ends up false.
  bool ok = true;
  GameObject& owner = ctx.owner();
  for (auto clip = clips.begin(); clip != clips.end(); ++clip) {
    auto tracks = clip->find("tracks");
    if (tracks == clip->end()) continue;
    for (const Json& track : *tracks) {
      auto target = track.find("target");
      // The JSON has already passed parseController or parseClips, so types and required keys need
      // no second check.
      const std::string path = target == track.end() ? "" : target->get<std::string>();
      GameObject* o = path.empty() ? &owner : owner.findPath(path);
      // Only a non-empty path can fail to resolve, so `target` refers to a real value whenever it
      // is dereferenced below.
      if (!o) {
        ctx.error(*target, fmt::format("clip \"{}\": no object \"{}\" below \"{}\"", clip.key(),
                                       path, owner.path()));
        ok = false;
      } else if (track["property"] == "intensity" && !o->getComponent<Light>()) {
        ctx.error(track["property"],
                  fmt::format("clip \"{}\": \"{}\" has no Light to dim", clip.key(), o->path()));
        ok = false;
      } else if (track["property"] == "offset" && !o->getComponent<Rect>()) {
        ctx.error(track["property"],
                  fmt::format("clip \"{}\": \"{}\" has no Rect to move", clip.key(), o->path()));
        ok = false;
      }
    }
  }
  return ok;
}

void readController(Component& c, const Json& value, ReadContext& ctx) {
  auto& animator = dynamic_cast<Animator&>(c);
  try {
    auto data = parseController(value);
    if (auto clips = value.find("clips"); clips != value.end() && !checkTargets(*clips, ctx))
      return;
    animator.controllerData = std::move(data);
  } catch (const AnimationDataError& e) {
    // The error points into `value`, which is still alive in this handler.
    ctx.error(e.where(), e.what());
  }
}

void readClips(Component& c, const Json& value, ReadContext& ctx) {
  auto& player = dynamic_cast<AnimationPlayer&>(c);
  try {
    auto clips = parseClips(value);
    if (!checkTargets(value, ctx)) return;
    // An empty default clip name needs no match. The name is compared as it stands now, so one set
    // after this reader runs is not checked here.
    bool found = player.clip.empty();
    for (const AnimationClip& clip : *clips) found = found || clip.name == player.clip;
    if (!found) {
      ctx.error(value, fmt::format("the default clip \"{}\" is not among the clips", player.clip));
      return;
    }
    player.clips = std::move(clips);
  } catch (const AnimationDataError& e) {
    ctx.error(e.where(), e.what());
  }
}

// Starting values of flags: "flags": {"open": false, "end": true}. Set while the scene is
// built, so they are not traced; a dump shows them from the first frame.
void readFlags(Component& c, const Json& value, ReadContext& ctx) {
  auto& animator = dynamic_cast<Animator&>(c);
  if (!value.is_object()) {
    ctx.error(value,
              "'flags' expects an object of flag names to true or false, found " + describe(value));
    return;
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    // A bad entry is reported and skipped; the other flags are still set.
    if (!it->is_boolean()) {
      ctx.error(
          *it, fmt::format("flag \"{}\" expects true or false, found {}", it.key(), describe(*it)));
      continue;
    }
    animator.setBool(it.key(), it->get<bool>());
  }
}

}  // namespace

void registerAnimationSettings() {
  // A static local is initialised once, so the lambda registers the settings on the first call and
  // later calls do nothing.
  static const bool once = [] {
    addSettingReader("Animator", "controller", readController, [](const Component& c) {
      const auto& data = dynamic_cast<const Animator&>(c).controllerData;
      return data ? controllerJson(*data) : Json();
    });
    addSettingReader("Animator", "flags", readFlags, [](const Component& c) {
      const auto& flags = dynamic_cast<const Animator&>(c).flags();
      if (flags.empty()) return Json();
      Json out = Json::object();
      for (const auto& [flag, on] : flags) out[flag] = on;
      return out;
    });
    addSettingReader("AnimationPlayer", "clips", readClips, [](const Component& c) {
      const auto& clips = dynamic_cast<const AnimationPlayer&>(c).clips;
      return clips ? clipsJson(*clips) : Json();
    });
    return true;
  }();
  (void)once;
}

}  // namespace nh
