#include <cstdlib>

#include <SDL.h>

#include "engine/store/persistent_store.h"

namespace nh {

std::filesystem::path storeFolder(const std::string& override) {
  if (!override.empty()) return override;
  if (const char* env = std::getenv("NIGHTHOUSE_DATA"); env && *env) return env;
  // SDL's folder for per-user data: ~/.local/share/nighthouse/ here, the app's files folder
  // on a phone. It needs no SDL_Init.
  if (char* pref = SDL_GetPrefPath("", "nighthouse")) {
    std::filesystem::path folder = pref;
    SDL_free(pref);
    return folder;
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "nighthouse";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/nighthouse";
}

}  // namespace nh
