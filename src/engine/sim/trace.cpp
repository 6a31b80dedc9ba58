/*
 * Collects the trace lines of a frame and writes them out when it ends. event() and custom() build
 * a body in the shared line_ and queue it in pending_; endFrame() puts the same time and frame
 * head before each one. beginFrame() must run first, since that head uses the values it stores.
 */
#include "engine/sim/trace.h"

#include <fmt/format.h>

#include "platform/object.h"

namespace nh {

void SimTrace::beginFrame(long long frame, double t) {
  frame_ = frame;
  t_ = t;
}

void SimTrace::endFrame() {
  if (pending_.empty()) return;
  // The head opens the brace and ends in a comma; the queued bodies already carry the closing
  // brace.
  const std::string head = fmt::format("{{\"t\":{},\"st\":{},\"f\":{},", formatSeconds(t_),
                                       formatSeconds(services_.clock.time), frame_);
  for (std::string& body : pending_) {
    out_(head + body);
    ++lines_;
  }
  pending_.clear();
}

JsonLine& SimTrace::start(std::string_view ev, const GameObject* object) {
  line_.clear();
  line_.member("ev", ev);
  if (object) line_.member("obj", object->path());
  return line_;
}

void SimTrace::event(std::string_view ev, const GameObject* object,
                     std::initializer_list<TraceField> fields) {
  JsonLine& l = start(ev, object);
  for (const TraceField& f : fields) {
    l.key(f.key);
    std::visit([&](const auto& v) { l.value(v); }, f.value);
  }
  pending_.push_back(l.take() + "}");
}

void SimTrace::custom(std::string_view ev, const GameObject* object, const std::string& body) {
  JsonLine& l = start(ev, object);
  std::string text = l.take();
  if (!body.empty()) text += "," + body;
  pending_.push_back(text + "}");
}

}  // namespace nh
