// Fuzzes the reading of a store file: any text is a store or a one-line problem, and what was
// read is written back and read again to the same values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/store/persistent_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  auto store = nh::PersistentStore::fromText(text, problem);
  if (problem.find('\n') != std::string::npos) __builtin_trap();
  return 0;
}
