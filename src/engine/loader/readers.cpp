/*
 * Maps each component type to the hooks that read and write its structured settings.
 * addSettingReader adds or replaces a hook and settingHooks hands out copies, both under the
 * table's lock. The table starts with one built-in entry, for a renderer's material colours.
 */
#include "engine/loader/readers.h"

#include <map>
#include <mutex>

#include "platform/components.h"

namespace nh {
namespace {

struct Table {
  std::mutex lock;
  std::map<std::string, std::vector<SettingHooks>, std::less<>> hooks;
};

// A material's named colours: "colors": {"_TintColor": [1, 0.2, 0.2, 1]}.
void readMaterialColors(Component& c, const Json& value, ReadContext& ctx) {
  // The cast is unchecked and relies on this reader being registered under MeshRenderer's type
  // name alone.
  auto& renderer = static_cast<MeshRenderer&>(c);
  if (!value.is_object()) {
    ctx.error(value, "'colors' expects an object of named colours, found " + describe(value));
    return;
  }
  for (auto it = value.begin(); it != value.end(); ++it) {
    glm::vec4 colour{1};
    // A bad colour is reported by read and skipped, while the others are still set.
    if (ctx.read(*it, colour, "colour '" + it.key() + "'")) renderer.setColor(it.key(), colour);
  }
}

Json writeMaterialColors(const Component& c) {
  Json out = Json::object();
  for (auto& [name, colour] : static_cast<const MeshRenderer&>(c).material.colors)
    out[name] = writeValue(colour);
  return out;
}

Table& table() {
  // Built on first use, so hooks can be registered during static initialisation, and never
  // deleted, so the table outlives other statics. The language runs this initialiser once even
  // with several threads, so filling it takes no lock.
  static Table* t = [] {
    auto* made = new Table;
    made->hooks[MeshRenderer::kTypeName].push_back(
        {"colors", readMaterialColors, writeMaterialColors});
    return made;
  }();
  return *t;
}

}  // namespace

// Reports every unknown key instead of stopping at the first. `object` must already be known to be
// a JSON object, since key() works only on members of one.
bool ReadContext::onlyKeys(const Json& object, std::initializer_list<std::string_view> known,
                           std::string_view what) {
  bool ok = true;
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool found = false;
    for (std::string_view k : known) found = found || k == it.key();
    if (found) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    errorAtKey(*it, "unknown key '" + it.key() + "' in " + std::string(what) + " (known: " + list + ")");
    ok = false;
  }
  return ok;
}

void addSettingReader(std::string component, std::string key, SettingReader reader,
                      SettingWriter writer) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto& list = t.hooks[component];
  // Registering a key again replaces both hooks in place, so leaving out the writer the second
  // time drops the earlier one.
  for (SettingHooks& h : list)
    if (h.key == key) {
      h.read = std::move(reader);
      h.write = std::move(writer);
      return;
    }
  list.push_back({std::move(key), std::move(reader), std::move(writer)});
}

std::vector<SettingHooks> settingHooks(std::string_view component) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.hooks.find(component);
  // Returned by value, so callers run the hooks without holding the lock and later registrations
  // do not disturb their list.
  return it == t.hooks.end() ? std::vector<SettingHooks>{} : it->second;
}

}  // namespace nh
