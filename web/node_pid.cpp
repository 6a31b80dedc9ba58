// Under node every wasm program would have the same process id: the one node runs it as,
// so files named after it (the store's temporary file) do not collide between runs.
#include <sys/types.h>

#include <emscripten.h>

extern "C" pid_t getpid(void) {
  return EM_ASM_INT({ return typeof process !== 'undefined' ? process.pid : 42; });
}
