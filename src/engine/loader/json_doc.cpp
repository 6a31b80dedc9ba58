#include "engine/loader/json_doc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "engine/user_text.h"

namespace nh {
namespace {

// Walks the text for the parser and remembers how far it has read, so the SAX events below
// know where each token ends.
struct CountingIterator {
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* at = nullptr;
  std::size_t* read = nullptr;
  const char* begin = nullptr;

  reference operator*() const { return *at; }
  CountingIterator& operator++() {
    ++at;
    *read = static_cast<std::size_t>(at - begin);
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const CountingIterator& o) const { return at == o.at; }
  bool operator!=(const CountingIterator& o) const { return at != o.at; }
};

// Builds the document and records where each value and key starts. A token starts at the
// first character after the previous event that is not blank, ',' or ':' (numbers are read
// one character too far, but that character can only be one of those or a closing bracket).
class Builder {
 public:
  Builder(const std::string& text, const std::size_t& read, Json& root)
      : text_(text), read_(read), root_(root) {}

  std::vector<std::uint32_t> values, keys;
  std::string error;
  std::size_t errorOffset = 0;

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return put(Json(v)); }
  bool string(std::string& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return put(Json()); }
  bool start_object(std::size_t) {
    if (tooDeep()) return false;
    Json* slot = place(Json::object());
    stack_.push_back(slot);
    return slot != nullptr;
  }
  bool end_object() {
    stack_.pop_back();
    mark();
    return true;
  }
  bool start_array(std::size_t) {
    if (tooDeep()) return false;
    Json* slot = place(Json::array());
    stack_.push_back(slot);
    return slot != nullptr;
  }
  bool end_array() {
    stack_.pop_back();
    mark();
    return true;
  }
  bool key(std::string& k) {
    const std::size_t start = tokenStart();
    mark();
    // The slot stays valid until the next key of this object: its value comes first.
    auto [it, added] = stack_.back()->emplace(k, nullptr);
    if (!added) {
      error = fmt::format("duplicate key {} in one object", quote(k));
      errorOffset = start;
      return false;
    }
    keys.push_back(static_cast<std::uint32_t>(start));
    slot_ = &*it;
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
    std::string what = e.what();
    if (e.id == 406) {
      error = "the number " + clipped(token, 40) + " is too large to read (numbers must be finite)";
    } else {
      const std::size_t colon = what.find(": ");
      const std::size_t bracket = what.find("] ");
      error = colon != std::string::npos   ? what.substr(colon + 2)
              : bracket != std::string::npos ? what.substr(bracket + 2)
                                             : what;
    }
    errorOffset = tokenStart();  // the start of the token that could not be read
    return false;
  }

 private:
  // No scene nests this deep; a file that does is broken, and is refused before it can
  // exhaust the stack of anything that walks it.
  bool tooDeep() {
    if (stack_.size() < kMaxDepth) return false;
    error = fmt::format("values nested more than {} deep", kMaxDepth);
    errorOffset = tokenStart();
    return true;
  }
  static constexpr std::size_t kMaxDepth = 200;

  std::size_t tokenStart() const {
    std::size_t i = last_;
    while (i < text_.size() && (std::isspace(static_cast<unsigned char>(text_[i])) ||
                                text_[i] == ',' || text_[i] == ':'))
      ++i;
    return i;
  }
  void mark() { last_ = read_; }
  bool put(Json v) { return place(std::move(v)) != nullptr; }
  Json* place(Json v) {
    values.push_back(static_cast<std::uint32_t>(tokenStart()));
    mark();
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }

  const std::string& text_;
  const std::size_t& read_;
  Json& root_;
  std::vector<Json*> stack_;
  Json* slot_ = nullptr;  // where the value of the last key goes
  std::size_t last_ = 0;
};

}  // namespace

bool JsonDoc::parse(std::string file, std::string text) {
  file_ = std::move(file);
  text_ = std::move(text);
  root_ = Json();
  places_.clear();
  indexed_ = false;
  error_.clear();
  lineStarts_.assign(1, 0);
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n') lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));

  std::size_t read = 0;
  Builder builder(text_, read, root_);
  const char* b = text_.data();
  CountingIterator first{b, &read, b}, last{b + text_.size(), &read, b};
  Json::sax_parse(first, last, &builder);
  if (!builder.error.empty()) {
    error_ = builder.error;
    errorAt_ = at(static_cast<std::uint32_t>(std::min(builder.errorOffset, text_.size())));
    root_ = Json();
    return false;
  }
  values_ = std::move(builder.values);
  keys_ = std::move(builder.keys);
  return true;
}

bool JsonDoc::load(const std::string& file) {
  std::string text, why;
  if (!readFileText(file, text, why)) {
    file_ = file;
    error_ = "cannot read the file: " + why;
    errorAt_ = {};
    return false;
  }
  return parse(file, std::move(text));
}

// Values and keys were recorded in document order; a walk in the same order pairs them
// with the values. Done on the first question only: a scene without problems never asks.
const std::unordered_map<const Json*, JsonDoc::Place>& JsonDoc::places() const {
  if (indexed_) return places_;
  indexed_ = true;
  places_.reserve(values_.size());
  std::size_t next = 0, nextKey = 0;
  index(root_, nullptr, next, nextKey, 0);
  return places_;
}

void JsonDoc::index(const Json& v, const Json* parent, std::size_t& next, std::size_t& nextKey,
                    std::uint32_t key) const {
  const std::uint32_t offset = next < values_.size() ? values_[next] : 0;
  ++next;
  places_[&v] = {offset, parent && parent->is_object() ? key : offset, parent};
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::uint32_t k = nextKey < keys_.size() ? keys_[nextKey] : 0;
      ++nextKey;
      index(*it, &v, next, nextKey, k);
    }
  } else if (v.is_array()) {
    for (const Json& e : v) index(e, &v, next, nextKey, 0);
  }
}

TextPos JsonDoc::at(std::uint32_t offset) const {
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  const std::size_t line = static_cast<std::size_t>(it - lineStarts_.begin());
  return {static_cast<int>(line), static_cast<int>(offset - lineStarts_[line - 1] + 1)};
}

TextPos JsonDoc::where(const Json& value) const {
  auto it = places().find(&value);
  return it == places().end() ? TextPos{} : at(it->second.value);
}

TextPos JsonDoc::whereKey(const Json& value) const {
  auto it = places().find(&value);
  return it == places().end() ? TextPos{} : at(it->second.key);
}

std::string JsonDoc::pointer(const Json& value) const {
  std::string out;
  const Json* v = &value;
  while (true) {
    auto it = places().find(v);
    if (it == places().end()) return "";
    const Json* parent = it->second.parent;
    if (!parent) break;
    std::string step;
    if (parent->is_array()) {
      for (std::size_t i = 0; i < parent->size(); ++i)
        if (&(*parent)[i] == v) step = std::to_string(i);
    } else {
      for (auto m = parent->begin(); m != parent->end(); ++m)
        if (&*m == v) step = m.key();
    }
    out = "/" + step + out;
    v = parent;
  }
  return out.empty() ? "/" : out;
}

std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      return "the string " + quote(v.get<std::string>(), 40);
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return fmt::format("the number {}", v.dump());
    case Json::value_t::number_float: {
      const double d = v.get<double>();
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "an infinite number" : "a negative infinite number";
      return fmt::format("the number {}", v.dump());
    }
    case Json::value_t::object: return "an object";
    case Json::value_t::array:
      return v.empty() ? "an empty list" : fmt::format("a list of {}", v.size());
    default: return "an unreadable value";
  }
}

}  // namespace nh
