// Fuzzes the `sim` script parser: any text is a script or one ScriptError, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sim/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const nh::Script script = nh::parseScript(text, "fuzz.json");
    (void)script.lastTime();
  } catch (const nh::ScriptError& e) {
    // One line, always.
    if (std::string(e.what()).find('\n') != std::string::npos) __builtin_trap();
  }
  return 0;
}
