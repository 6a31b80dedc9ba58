#pragma once
// A trace sink that keeps every discrete change as a line, for comparing runs.
#include <sstream>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/services.h"

namespace nh::test {

// Every discrete change as one line "f=<frame> <ev> <object> <fields>", for comparing runs.
class TraceLines final : public TraceSink {
 public:
  explicit TraceLines(const Clock& clock) : clock_(clock) {}
  std::vector<std::string> lines;
  void event(std::string_view ev, const GameObject* object,
             std::initializer_list<TraceField> fields) override {
    std::ostringstream s;
    s << "f=" << clock_.frame << " " << ev << " " << (object ? object->path() : "-");
    for (const TraceField& f : fields) {
      s << " " << f.key << "=";
      std::visit([&](const auto& v) { s << v; }, f.value);
    }
    lines.push_back(s.str());
  }

 private:
  const Clock& clock_;
};

}  // namespace nh::test
