#pragma once
// The persistent store: values in memory, written to one JSON file.
//
// Saving writes a temporary file next to the store, flushes it to the disk and renames it
// over the old one, so the file on disk is always a whole old or a whole new version, even
// when the game is killed mid-save. A file that cannot be read as a store is moved aside
// (store.json.corrupt, .corrupt.2, ...) and the game starts with defaults, saying so once.
// Unsaved values are written when the store is closed (the game quits).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "platform/store.h"

namespace nh {

class TraceSink;

class PersistentStore final : public Store {
 public:
  using Warn = std::function<void(const std::string&)>;  // stderr when unset

  // A store that lives in memory only: nothing is read or written.
  PersistentStore() = default;
  // The store kept in `file` (created with its folder on the first save).
  static std::unique_ptr<PersistentStore> open(const std::filesystem::path& file, Warn warn = {});
  // A store in memory holding what the text of a store file holds; when the text is not a
  // whole, readable store, it holds nothing and `problem` says what is wrong, else "".
  static std::unique_ptr<PersistentStore> fromText(const std::string& text, std::string& problem);
  ~PersistentStore() override;

  int getInt(std::string_view key, int fallback = 0) const override;
  float getFloat(std::string_view key, float fallback = 0.0f) const override;
  std::string getString(std::string_view key, std::string_view fallback = {}) const override;
  void setInt(std::string_view key, int value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  void save() override;

  // Writes the file if anything changed since the last save; false (with the reason) when
  // the disk refused, in which case the values stay unsaved and the next save tries again.
  bool flush(std::string* error = nullptr);
  // Every write is traced as "store" here (set, delete, save).
  void setTrace(TraceSink* trace) { trace_ = trace; }
  const std::filesystem::path& file() const { return file_; }
  bool unsaved() const { return dirty_; }

  using Value = std::variant<int, float, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

 private:
  // Fills `out` from a store file's text; "" or the first thing wrong, in a few words.
  static std::string read(const std::string& text, Values& out);
  void set(std::string_view key, Value value);
  void report(const std::string& message) const;

  std::filesystem::path file_;  // empty: memory only
  Values values_;
  bool dirty_ = false;
  bool saveWarned_ = false;
  TraceSink* trace_ = nullptr;
  Warn warn_;
};

// The folder the store lives in: `override` when given (--store DIR), else $NIGHTHOUSE_DATA,
// else SDL's per-user data folder, else $XDG_DATA_HOME/nighthouse or
// ~/.local/share/nighthouse.
std::filesystem::path storeFolder(const std::string& override = {});
// The store file inside a folder.
inline std::filesystem::path storeFile(const std::filesystem::path& folder) {
  return folder / "store.json";
}

}  // namespace nh
