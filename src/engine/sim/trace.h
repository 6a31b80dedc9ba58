#pragma once
// The `sim` trace: one JSON object a line for every discrete change of the game,
//   {"t":1.5,"st":1.5,"f":90,"ev":"active","obj":"Room/glass","value":true}
// `t` is unscaled seconds since the run began (frame x delta), `st` the scaled game time of
// that frame, `f` the frame number. Every line of a frame carries that frame's final `st`
// (a script action may change the time scale at the start of a frame, and the frame's time
// with it), so lines are written when their frame ends.
#include <functional>
#include <string>
#include <vector>

#include "engine/sim/json_line.h"
#include "platform/services.h"

namespace nh {

class SimTrace final : public TraceSink {
 public:
  using Out = std::function<void(const std::string& line)>;
  SimTrace(const Services& services, Out out) : services_(services), out_(std::move(out)) {}

  void beginFrame(long long frame, double t);
  void endFrame();

  void event(std::string_view ev, const GameObject* object,
             std::initializer_list<TraceField> fields) override;
  // A line built by the caller: `body` holds the members after "ev" (without braces).
  void custom(std::string_view ev, const GameObject* object, const std::string& body);
  bool wantsContinuous() const override { return continuous_; }
  void setContinuous(bool on) { continuous_ = on; }
  std::size_t lines() const { return lines_; }

 private:
  JsonLine& start(std::string_view ev, const GameObject* object);

  const Services& services_;
  Out out_;
  bool continuous_ = false;
  long long frame_ = 0;
  double t_ = 0;
  JsonLine line_;
  std::vector<std::string> pending_;  // members after t, st, f of this frame's lines
  std::size_t lines_ = 0;
};

}  // namespace nh
