/*
 * A component's fields() calls one visit overload for each field, and each of them looks its value
 * up through find. Plain values, string lists and the text of bindings are written at once, while
 * references, binding targets and hooks are queued in Pending with the document and base they came
 * from. Along the way find records the declared names, and finish uses that record to tell unknown
 * keys from known ones, so it has to run after the visits.
 */
#include "engine/loader/field_reader.h"

#include <fmt/format.h>

#include "engine/loader/suggest.h"
#include "engine/loader/values.h"
#include "engine/user_text.h"

namespace nh {
namespace {

// Keys of a component entry that are not settings.
bool reserved(std::string_view key, bool behaviour) {
  // Only the key that fits the kind of entry is reserved: "component" inside a behaviour's entry
  // is reported as an unknown setting.
  return key == (behaviour ? "behaviour" : "component") || key == "enabled" || key == "remove" ||
         key == "comment";
}

}  // namespace

FieldReader::FieldReader(Component& component, const ComponentPlan& plan, std::string object,
                         Problems& problems, Pending& pending, bool warnUnassigned)
    : component_(component), plan_(plan), object_(std::move(object)), problems_(problems),
      pending_(pending), warnUnassigned_(warnUnassigned) {}

const Json* FieldReader::find(const char* name, FieldUse use, const SettingsSource*& from) {
  // State fields are recorded as declared but kept out of settings_, so finish neither calls them
  // unknown nor offers them as settings. The insert test keeps a name visited twice from being
  // listed twice.
  if (fields_.insert(name).second && use != FieldUse::State) settings_.push_back(name);
  // Searched from the back so that the last entry wins: if one entry sets 2 and a later one sets
  // 5, the result is 5. `from` tells the caller which entry that was, for messages and for the
  // base of relative paths.
  for (auto it = plan_.sources.rbegin(); it != plan_.sources.rend(); ++it) {
    auto v = it->entry->find(name);
    if (v == it->entry->end()) continue;
    from = &*it;
    if (use == FieldUse::State) {
      problems_.errorAtKey(*it->doc, *v, object_,
                           fmt::format("{} '{}' is the behaviour's own state, not a setting",
                                       plan_.type, name));
      // Null makes the caller treat the key as absent, so the field keeps its value.
      return nullptr;
    }
    return &*v;
  }
  return nullptr;
}

void FieldReader::wrong(const SettingsSource& from, const Json& v, const char* name,
                        const std::string& expected) {
  problems_.error(*from.doc, v, object_,
                  fmt::format("{} '{}' expects {}, found {}", plan_.type, name, expected, describe(v)));
}

template <class T>
void FieldReader::plain(const char* name, T& v, FieldUse use) {
  const SettingsSource* from = nullptr;
  const Json* value = find(name, use, from);
  // A setting that no entry mentions keeps the value the component was constructed with.
  if (!value) return;
  const std::string expected = readValue(*value, v);
  if (!expected.empty()) wrong(*from, *value, name, expected);
}

void FieldReader::visit(const char* name, RefBase& v, const RefKind& kind, FieldUse use) {
  const SettingsSource* from = nullptr;
  const Json* value = find(name, use, from);
  const std::string field = fmt::format("{} '{}'", plan_.type, name);
  if (value && value->is_string()) {
    // Stores the address of the reference itself, so the component must not move before the
    // builder resolves it.
    pending_.refs.push_back({&v, &kind, {from->doc, value}, from->base, object_, field});
  } else if (value && !value->is_null()) {
    wrong(*from, *value, name,
          fmt::format("a path to {} (\"House/Kitchen/Drawer\") or null",
                      std::string_view(kind.name) == "GameObject" ? "an object"
                                                                  : "an object with a " +
                                                                        std::string(kind.name)));
  } else if (use == FieldUse::Required && warnUnassigned_) {
    // Reached when the value is missing or null. An explicit null is the place to point at;
    // without one, the last entry stands in for it.
    const SettingsSource& last = plan_.sources.back();
    const Json& at = value ? *value : *last.entry;
    problems_.warning(value ? *from->doc : *last.doc, at, object_,
                      fmt::format("{} is not assigned (it expects {})", field, kind.name));
  }
}

void FieldReader::visit(const char* name, std::vector<RefBase*>& list, const RefKind& kind,
                        FieldUse use, void (*resize)(void*, std::size_t, std::vector<RefBase*>&),
                        void* vec) {
  const SettingsSource* from = nullptr;
  const Json* value = find(name, use, from);
  if (!value) return;
  if (!value->is_array()) {
    wrong(*from, *value, name, fmt::format("a list of paths to objects with a {}", kind.name));
    return;
  }
  // Sizing comes first because the notes below keep the pointers in list. Resizing the vector
  // again before they are resolved would leave them dangling.
  resize(vec, value->size(), list);
  for (std::size_t i = 0; i < value->size(); ++i) {
    const Json& e = (*value)[i];
    const std::string field = fmt::format("{} '{}[{}]'", plan_.type, name, i);
    // A null element is accepted and queues nothing, but its slot remains, so positions match the
    // list in the scene.
    if (e.is_string())
      pending_.refs.push_back({list[i], &kind, {from->doc, &e}, from->base, object_, field});
    else if (!e.is_null())
      problems_.error(*from->doc, e, object_,
                      fmt::format("{} expects a path (\"House/Kitchen/Drawer\") or null, found {}",
                                  field, describe(e)));
  }
}

void FieldReader::visit(const char* name, std::vector<std::string>& v, FieldUse use) {
  const SettingsSource* from = nullptr;
  const Json* value = find(name, use, from);
  if (!value) return;
  // Collected aside so that the list is taken whole or not at all: one element that isn't a string
  // leaves v as it was.
  std::vector<std::string> out;
  bool ok = value->is_array();
  if (ok)
    for (const Json& e : *value) {
      if (e.is_string()) out.push_back(e.get<std::string>());
      else ok = false;
    }
  if (ok) v = std::move(out);
  else wrong(*from, *value, name, "a list of strings");
}

void FieldReader::visit(const char* name, std::vector<Binding>& v, FieldUse use) {
  const SettingsSource* from = nullptr;
  const Json* value = find(name, use, from);
  if (!value) return;
  if (!value->is_array()) {
    wrong(*from, *value, name,
          "a list of bindings ({\"target\": path, \"behaviour\": name, \"operation\": name})");
    return;
  }
  // All slots are made before any address is taken, since the queued notes point at elements of v
  // and growing it one by one could move them. An entry that is refused leaves an empty Binding in
  // its slot.
  v.assign(value->size(), Binding{});
  for (std::size_t i = 0; i < value->size(); ++i) {
    const Json& e = (*value)[i];
    const std::string field = fmt::format("{} '{}[{}]'", plan_.type, name, i);
    if (!e.is_object()) {
      problems_.error(*from->doc, e, object_,
                      fmt::format("{} expects a binding object, found {}", field, describe(e)));
      continue;
    }
    // Checking goes on after the first fault, so unknown keys and missing ones in the same entry
    // are all reported before it is skipped.
    bool ok = true;
    for (auto it = e.begin(); it != e.end(); ++it) {
      const std::string& k = it.key();
      if (k == "target" || k == "behaviour" || k == "operation" || k == "argument" ||
          k == "comment")
        continue;
      problems_.errorAtKey(*from->doc, *it, object_,
                           fmt::format("unknown key '{}' in binding {} (known: target, "
                                       "behaviour, operation, argument)", k, field));
      ok = false;
    }
    for (const char* k : {"target", "behaviour", "operation"}) {
      auto it = e.find(k);
      if (it == e.end() || !it->is_string()) {
        // A missing key has no place of its own, so the message points at the whole entry; a value
        // of the wrong type is pointed at directly.
        problems_.error(*from->doc, it == e.end() ? e : *it, object_,
                        fmt::format("binding {} needs \"{}\" as a string", field, k));
        ok = false;
      }
    }
    if (!ok) continue;
    Binding& b = v[i];
    b.behaviour = e["behaviour"].get<std::string>();
    b.operation = e["operation"].get<std::string>();
    if (auto a = e.find("argument"); a != e.end())
      b.argument = a->is_string() ? a->get<std::string>() : a->dump();
    pending_.bindings.push_back({&b, {from->doc, &e}, from->base, object_, field});
  }
}

void FieldReader::finish() {
  const std::vector<SettingHooks> hooks = settingHooks(plan_.type);
  // Goes from the last entry back, as find does. The first hit for a key enters it in fields_, and
  // that makes the earlier entries skip it; a key already visited as an ordinary field is skipped
  // the same way.
  for (auto it = plan_.sources.rbegin(); it != plan_.sources.rend(); ++it) {
    for (const SettingHooks& h : hooks) {
      if (fields_.count(h.key)) continue;
      auto v = it->entry->find(h.key);
      if (v == it->entry->end()) continue;
      fields_.insert(h.key);  // an earlier entry with the same key is overridden
      pending_.hooks.push_back({&component_, h, {it->doc, &*v}, it->base, object_});
    }
  }
  for (const SettingHooks& h : hooks)
    if (fields_.insert(h.key).second) settings_.push_back(h.key);
  // Goes through every entry and not just the winning ones, so a misspelt key is reported even in
  // an entry that later ones override.
  for (const SettingsSource& s : plan_.sources) {
    for (auto it = s.entry->begin(); it != s.entry->end(); ++it) {
      if (reserved(it.key(), plan_.behaviour) || fields_.count(it.key())) continue;
      std::string list;
      for (const std::string& f : settings_) list += (list.empty() ? "" : ", ") + f;
      problems_.errorAtKey(
          *s.doc, *it, object_,
          fmt::format("unknown setting '{}' for {}{} ({})", clipped(it.key()), plan_.type,
                      suggestion(it.key(), settings_),
                      list.empty() ? "it has no settings" : "settings: " + list));
    }
  }
}

}  // namespace nh
