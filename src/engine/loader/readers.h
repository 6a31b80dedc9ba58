#pragma once
// Settings that plain fields cannot express (an animation controller's states and tracks, a
// material's named colours) are read by a reader that the component type registers here.
//
//   addSettingReader("Animator", "controller",
//       [](Component& c, const Json& value, ReadContext& ctx) { ... },
//       [](const Component& c) -> Json { ... });   // optional: writes it back (dumps, tools)
//
// The loader calls the reader when a scene or prefab gives that key for that component,
// after every object and component of the scene exists, so paths can be resolved. A reader
// reports problems through the context and leaves the component as it can; the load fails
// as a whole when any problem was reported. Register readers before loading (from the
// function that registers the component's backend); the table is process-wide.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/loader/json_doc.h"
#include "platform/fields.h"
#include "platform/object.h"

namespace nh {

class ReadContext {
 public:
  virtual ~ReadContext() = default;
  // A problem with `at` (a value inside the reader's JSON): file, line and column are added.
  virtual void error(const Json& at, std::string message) = 0;
  // The same, pointing at the key of the member `at` (for unknown or misspelt keys).
  virtual void errorAtKey(const Json& at, std::string message) = 0;
  virtual void warning(const Json& at, std::string message) = 0;
  // The object on which the component sits.
  virtual GameObject& owner() = 0;
  // The object named by a path string, read like a reference field's path; null (and an
  // error reported) when it names nothing.
  virtual GameObject* object(const Json& path) = 0;
  // The target of `kind` on the object named by `path`; null (and an error) when missing.
  virtual Object* target(const Json& path, const RefKind& kind) = 0;

  // Plain values, read like fields; false (and an error naming `what`) when wrong.
  template <class T>
  bool read(const Json& v, T& out, std::string_view what);
  // Rejects keys of `object` not in `known`; false when there was one.
  bool onlyKeys(const Json& object, std::initializer_list<std::string_view> known,
                std::string_view what);
};

using SettingReader = std::function<void(Component& component, const Json& value, ReadContext&)>;
using SettingWriter = std::function<Json(const Component& component)>;

void addSettingReader(std::string component, std::string key, SettingReader reader,
                      SettingWriter writer = {});

struct SettingHooks {
  std::string key;
  SettingReader read;
  SettingWriter write;
};
// The structured settings registered for a component type (empty if none).
std::vector<SettingHooks> settingHooks(std::string_view component);

}  // namespace nh

#include "engine/loader/values.h"

namespace nh {

template <class T>
bool ReadContext::read(const Json& v, T& out, std::string_view what) {
  std::string expected = readValue(v, out);
  if (expected.empty()) return true;
  error(v, std::string(what) + " expects " + expected + ", found " + describe(v));
  return false;
}

}  // namespace nh
