#include "engine/render/builtin_textures.h"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <string>

#include "engine/render/gpu.h"

namespace nh::render {
namespace {

struct Painted {
  std::mutex mutex;
  std::map<std::string, std::shared_future<std::vector<Image>>, std::less<>> jobs;
};

Painted& painted() {
  static Painted p;
  return p;
}

// The job painting `name`, started now (on a thread of its own, or deferred to the first that
// asks) when it was not started before.
std::shared_future<std::vector<Image>> job(std::string_view name, std::launch how) {
  Painted& p = painted();
  std::lock_guard lock(p.mutex);
  if (auto it = p.jobs.find(name); it != p.jobs.end()) return it->second;
  std::string key(name);
  auto f = std::async(how, [key] { return mipLevels(paintBuiltin(key), true); }).share();
  return p.jobs.emplace(key, f).first->second;
}

bool known(std::string_view name) {
  const auto& names = builtinTextureNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void paintBuiltinsAhead() {
#ifdef __EMSCRIPTEN__
  return;  // the browser build has no threads: each is painted when first asked for
#endif
  for (const std::string& name : builtinTextureNames()) job(name, std::launch::async);
}

const std::vector<Image>* builtinLevels(std::string_view name) {
  if (!known(name)) return nullptr;
  // The shared state lives in the map for the whole process, so the levels stay where they are.
  return &job(name, std::launch::deferred).get();
}

}  // namespace nh::render
