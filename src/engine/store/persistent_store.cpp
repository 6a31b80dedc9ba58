/*
 * Keeps typed values in a map in memory and mirrors them to one JSON file. open() fills values_
 * from the file, or starts empty when it is missing, unreadable or damaged. The setters and
 * deleteKey() change only the map and raise dirty_; save() and the destructor then call flush(),
 * which writes a temporary file and renames it over the old one. An empty file_ makes the store
 * memory-only, which is also how open() keeps a file it could not read from being overwritten.
 */
#include "engine/store/persistent_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/user_text.h"
#include "platform/services.h"

namespace nh {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// This key both marks a file as a store and carries its version: {"nighthouse-store": 1, "values":
// {...}}. read() refuses any other version, so raising kVersion makes open() treat existing files
// as damaged unless read() learns the old form.
constexpr const char* kFormat = "nighthouse-store";
constexpr int kVersion = 1;

// Temporary files are "<store>.<pid>.tmp"; one left by a writer that died is removed.
void removeStaleTemporaries(const fs::path& file) {
  std::error_code ec;
  const std::string prefix = file.filename().string() + ".";
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // The 4 is the length of ".tmp". The size test keeps the subtraction below from wrapping:
    // "store.json.tmp" has 14 characters, fewer than the 11 of "store.json." plus 4, because
    // prefix and suffix share a dot.
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // Only a purely numeric middle part counts as a process id, so store.json.12.tmp is a
    // candidate and store.json.old.tmp is left alone.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH means it is gone;
    // another error, such as EPERM for another user's process, means it may still be writing, so
    // its file stays. The test for pid > 0 matters because kill() gives zero and negative ids a
    // wider meaning than one process.
    if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      fs::remove(entry.path(), ec);
  }
}

// Finds the first free name, trying .corrupt, .corrupt.2, .corrupt.3 and so on, because a rename
// onto a taken name would destroy the damaged file kept earlier. Each try starts again from
// `file`, or the suffixes would pile up.
fs::path asideName(const fs::path& file) {
  fs::path aside = file;
  aside += ".corrupt";
  for (int n = 2; fs::exists(aside); ++n) {
    aside = file;
    aside += fmt::format(".corrupt.{}", n);
  }
  return aside;
}

// write() may take fewer bytes than asked, so the loop continues from where it stopped, and
// repeats a call that a signal interrupted. On false, errno still holds the cause for flush() to
// report.
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// One entry of "values": {"int": 3}, {"float": 0.5} or {"string": "a"}.
std::string readEntry(const std::string& key, const json& entry, PersistentStore::Values& out) {
  const std::string name = quote(key, 40);
  if (!entry.is_object() || entry.size() != 1)
    return fmt::format("the value {} is not one of {{\"int\": 1}}, {{\"float\": 1.5}} or "
                       "{{\"string\": \"a\"}}", name);
  const std::string& type = entry.begin().key();
  const json& value = entry.begin().value();
  if (type == "int") {
    if (!value.is_number_integer())
      return fmt::format("the value {} is an int but holds {}", name, clipped(value.dump(), 40));
    // The library keeps non-negative integers as unsigned, so each kind is compared in its own
    // 64-bit type before narrowing. 3000000000 is refused here instead of turning into some other
    // int.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                          : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) return fmt::format("the int value {} is {}, beyond the int range", name, value.dump());
    out[key] = value.get<int>();
  } else if (type == "float") {
    // Integers pass as well, so {"float": 2} reads as 2.0.
    if (!value.is_number())
      return fmt::format("the value {} is a float but holds {}", name, clipped(value.dump(), 40));
    const double d = value.get<double>();
    // The test is made on the double, before the cast: 1e39 is a valid double but lies above the
    // largest float, about 3.4e38. Written as a negated <=, it would refuse a NaN too.
    if (!(std::abs(d) <= std::numeric_limits<float>::max()))
      return fmt::format("the float value {} is {}, beyond the float range", name, value.dump());
    out[key] = static_cast<float>(d);
  } else if (type == "string") {
    if (!value.is_string())
      return fmt::format("the value {} is a string but holds {}", name, clipped(value.dump(), 40));
    out[key] = value.get<std::string>();
  } else {
    return fmt::format("the value {} has the unknown type {} (types: int, float, string)", name,
                       quote(type, 20));
  }
  return "";
}

}  // namespace

// Checks from the outside in and stops at the first problem: syntax, format key, version, the
// "values" object, then the entries. A bad entry empties `out` again, so the caller gets all the
// values or none.
std::string PersistentStore::read(const std::string& text, Values& out) {
  out.clear();
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return fmt::format("it is not valid JSON (at byte {})", e.byte);
  } catch (const json::exception&) {
    // A literal such as 1e999 does not fit a double; the library throws out_of_range for it, which
    // is not a parse_error.
    return "it holds a number too large to read";
  }
  if (!doc.is_object() || !doc.contains(kFormat))
    return fmt::format("it is not a Night House store (no \"{}\" format version)", kFormat);
  const json& version = doc[kFormat];
  if (!version.is_number_integer())
    return fmt::format("its format version {} is not a whole number", clipped(version.dump(), 20));
  // Compared at full width, because narrowing first could make a foreign version look right:
  // 4294967297 cut to 32 bits is 1.
  if (version.is_number_unsigned() ? version.get<std::uint64_t>() != kVersion
                                   : version.get<std::int64_t>() != kVersion)
    return fmt::format("it is format version {}; this game reads version {}", version.dump(),
                       kVersion);
  auto values = doc.find("values");
  if (values == doc.end() || !values->is_object()) return "it has no \"values\" object";
  for (const auto& [key, entry] : values->items())
    if (std::string problem = readEntry(key, entry, out); !problem.empty()) {
      out.clear();
      return problem;
    }
  return "";
}

std::unique_ptr<PersistentStore> PersistentStore::fromText(const std::string& text,
                                                           std::string& problem) {
  // file_ stays empty and dirty_ false, so this store has nothing to write, even when it is
  // destroyed.
  auto store = std::make_unique<PersistentStore>();
  problem = read(text, store->values_);
  return store;
}

std::unique_ptr<PersistentStore> PersistentStore::open(const fs::path& file, Warn warn) {
  auto store = std::make_unique<PersistentStore>();
  store->warn_ = std::move(warn);
  store->file_ = file;
  std::error_code ec;
  // No file is the normal first run: the store is empty but keeps its path, so the first flush()
  // with changes creates the file.
  if (!fs::exists(file, ec)) {
    removeStaleTemporaries(file);
    return store;
  }
  std::string text, problem;
  // Only a regular file is asked for its size; anything else counts as 0 here and is left to
  // readFileText(). Testing the size first decides the outcome: an oversized file is handled as
  // damaged and moved aside, while a failure in readFileText() leaves the file where it is.
  const auto bytes = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
  if (!ec && bytes > kMaxInputFileBytes) {
    problem = fmt::format("it is larger than {} MiB", kMaxInputFileBytes >> 20);
  } else if (!readFileText(file.string(), text, problem)) {
    // Unreadable is not corrupt: keep the file untouched and do not write over it.
    store->report(
        fmt::format("cannot read the saved data in {} ({}); playing with defaults "
                    "and saving nothing this time",
                    file.string(), problem));
    store->file_.clear();
    return store;
  } else {
    problem = read(text, store->values_);
  }
  if (!problem.empty()) {
    store->values_.clear();
    const fs::path aside = asideName(file);
    fs::rename(file, aside, ec);
    store->report(
        fmt::format("the saved data in {} is damaged ({}); starting with defaults, "
                    "the old file is kept as {}",
                    file.string(), problem, ec ? "(could not be moved)" : aside.string()));
  }
  removeStaleTemporaries(file);
  return store;
}

PersistentStore::~PersistentStore() {
  if (dirty_) flush();  // the game is quitting: unsaved values are written now
}

void PersistentStore::report(const std::string& message) const {
  if (warn_)
    warn_(message);
  else
    std::fprintf(stderr, "nighthouse: %s\n", message.c_str());
}

// get_if yields null when the key holds another type, so a value stored as a float gives the
// fallback here and is not converted. getFloat() and getString() work the same way.
int PersistentStore::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float PersistentStore::getFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string PersistentStore::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

// Looks at the key alone, so it can be true while a getter for another type returns its fallback.
bool PersistentStore::hasKey(std::string_view key) const {
  return values_.count(key) != 0;
}

// Traces before storing, because the value is moved into the map afterwards. The store becomes
// dirty even when the new value equals the old one.
void PersistentStore::set(std::string_view key, Value value) {
  if (trace_) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>)
            trace_->event(
                "store", nullptr,
                {{"op", "set"}, {"key", std::string(key)}, {"type", "int"}, {"value", v}});
          else if constexpr (std::is_same_v<T, float>)
            trace_->event("store", nullptr,
                          {{"op", "set"},
                           {"key", std::string(key)},
                           {"type", "float"},
                           {"value", double(v)}});
          else
            trace_->event(
                "store", nullptr,
                {{"op", "set"}, {"key", std::string(key)}, {"type", "string"}, {"value", v}});
        },
        value);
  }
  // Replaces the type together with the value: setInt() on a key that held a string leaves an int
  // there.
  values_.insert_or_assign(std::string(key), std::move(value));
  dirty_ = true;
}

void PersistentStore::setInt(std::string_view key, int value) {
  set(key, value);
}
void PersistentStore::setFloat(std::string_view key, float value) {
  set(key, value);
}
void PersistentStore::setString(std::string_view key, std::string_view value) {
  set(key, std::string(value));
}

void PersistentStore::deleteKey(std::string_view key) {
  if (trace_) trace_->event("store", nullptr, {{"op", "delete"}, {"key", std::string(key)}});
  auto it = values_.find(key);
  // The request has been traced by now, but a missing key changes nothing, so it must not cause a
  // write.
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PersistentStore::save() {
  if (trace_) trace_->event("store", nullptr, {{"op", "save"}});
  std::string error;
  // flush() also returns true when there was nothing to write. saveWarned_ is not reset by a later
  // success, so one store warns of failed saves at most once.
  if (flush(&error) || saveWarned_) return;
  saveWarned_ = true;  // once: a full disk would otherwise repeat it every save
  report(fmt::format("cannot save to {}: {}; will try again", file_.string(), error));
}

bool PersistentStore::flush(std::string* error) {
  if (!dirty_ || file_.empty()) {
    // A memory-only store has nowhere to write, so it drops the flag; otherwise unsaved() would
    // stay true for good.
    dirty_ = dirty_ && !file_.empty();
    return true;
  }
  // Reads errno when called, so a cleanup call between the failure and this one must not be
  // allowed to change it.
  auto fail = [&](const std::string& what) {
    if (error) *error = fmt::format("{} ({})", what, std::strerror(errno));
    return false;
  };
  json values = json::object();
  // Each value is wrapped in its type name, as in {"int": 3}, because a bare JSON number would not
  // say whether an int or a float was stored.
  for (const auto& [key, value] : values_) {
    json& slot = values[key];
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>)
            slot = {{"int", v}};
          else if constexpr (std::is_same_v<T, float>)
            slot = {{"float", v}};
          else
            slot = {{"string", v}};
        },
        value);
  }
  const json doc = {{kFormat, kVersion}, {"values", values}};
  const std::string text = doc.dump(2) + "\n";

  std::error_code ec;
  const fs::path folder = file_.parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  fs::path temp = file_;
  // The file sits next to the store because rename() cannot cross file systems. The process id
  // keeps two running games from sharing a temporary and tells removeStaleTemporaries() whose it
  // was.
  temp += fmt::format(".{}.tmp", ::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create " + temp.string());
  // The data must reach the disk before the rename, or a power cut could leave the store's name on
  // an incomplete file.
  if (!writeAll(fd, text) || ::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot write " + temp.string());
  }
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail("cannot write " + temp.string());
  }
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot replace " + file_.string());
  }
  // The rename itself must reach the disk too.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failing to open the folder is not an error: the new file is already in place under its name.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
#ifdef __EMSCRIPTEN__
  // In the browser the folder is a copy in memory of one kept in IndexedDB: the page copies the
  // renamed file over in one transaction, so what is kept is the old file or the new, whole.
  EM_ASM({ if (Module.nhStoreSaved) Module.nhStoreSaved(); });
#endif
  // Reached only after the rename; the failing returns above leave the flag set, so the next save
  // tries again.
  dirty_ = false;
  return true;
}

}  // namespace nh
