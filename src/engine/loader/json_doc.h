#pragma once
// A JSON file parsed with the position of every value, so problems can name a line and column.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace nh {

// Keys keep the order of the file, so reports and dumps follow the file.
using Json = nlohmann::ordered_json;

struct TextPos {
  int line = 0;    // 1-based; 0 when unknown
  int column = 0;  // 1-based, in bytes
};

class JsonDoc {
 public:
  JsonDoc() = default;
  JsonDoc(const JsonDoc&) = delete;  // the places are addresses of this document's values
  JsonDoc& operator=(const JsonDoc&) = delete;

  // Parses `text`; on malformed JSON returns false and fills `error` and `errorAt`.
  bool parse(std::string file, std::string text);
  // Reads and parses a file; a missing file is reported like malformed JSON at line 0.
  bool load(const std::string& file);

  const std::string& file() const { return file_; }
  const Json& root() const { return root_; }
  const std::string& error() const { return error_; }
  TextPos errorAt() const { return errorAt_; }

  // Where a value of this document starts; {0,0} for values not from this document.
  TextPos where(const Json& value) const;
  // Where the key of an object member starts (the value's place for non-members).
  TextPos whereKey(const Json& value) const;
  // The JSON pointer of a value of this document ("/objects/0/name"), "" if not found.
  std::string pointer(const Json& value) const;
  bool owns(const Json& value) const { return places().count(&value) != 0; }

 private:
  struct Place {
    std::uint32_t value;
    std::uint32_t key;
    const Json* parent;
  };
  TextPos at(std::uint32_t offset) const;
  const std::unordered_map<const Json*, Place>& places() const;
  void index(const Json& v, const Json* parent, std::size_t& next, std::size_t& nextKey,
             std::uint32_t key) const;

  std::string file_;
  std::string text_;
  Json root_;
  std::vector<std::uint32_t> lineStarts_;
  std::vector<std::uint32_t> values_, keys_;  // offsets of values and keys, in document order
  mutable std::unordered_map<const Json*, Place> places_;
  mutable bool indexed_ = false;
  std::string error_;
  TextPos errorAt_;
};

// "a string \"bright\"", "the number 2.5", "an object", "an array of 3", "null", ...
std::string describe(const Json& value);

}  // namespace nh
