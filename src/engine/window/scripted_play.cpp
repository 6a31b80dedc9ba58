#include "engine/window/scripted_play.h"

#include <stdexcept>

#include "engine/runtime.h"

namespace nh {

ScriptedPlay::ScriptedPlay(const std::string& scriptFile, const std::string& traceFile,
                           Runtime& runtime, VirtualInput& input, ads::AdSimulation& ads, double dt)
    : script_(loadScript(scriptFile)),
      trace_(runtime.services(),
             [this](const std::string& line) {
               if (file_.is_open()) file_ << line << '\n';
             }),
      dt_(dt),
      player_(script_, input, trace_, hooks_, answers_, scenes_, dt, loads_) {
  if (!traceFile.empty()) {
    file_.open(traceFile, std::ios::binary | std::ios::trunc);
    if (!file_) throw std::runtime_error("cannot write the trace file '" + traceFile + "'");
    runtime.services().trace = &trace_;  // the game's own lines too, as in `sim`
  }
  // The ad service answers as in `sim`: as the script's "ads" actions say, an ad ending by
  // itself unless they say otherwise, so a walkthrough does not wait for a click on "Close".
  ads.setRule([this](ads::Op op, std::string_view placement) {
    return answers_.reply(op, placement);
  });
  trace_.beginFrame(0, 0.0);  // what the first load writes belongs to frame 0
}

std::string ScriptedPlay::sceneOf(const std::string& name) const {
  return scenes_.named() ? scenes_.fileOf(name) : name;
}

void ScriptedPlay::beginFrame() {
  trace_.beginFrame(frame_, frame_ * dt_);
}

void ScriptedPlay::applyActions(Scene& scene) {
  player_.frameStart(scene, frame_);
}

void ScriptedPlay::endFrame() {
  trace_.endFrame();
  if (file_.is_open()) file_.flush();
  ++frame_;
}

}  // namespace nh
