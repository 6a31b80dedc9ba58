#pragma once
// The persistent key-value store of integers, floats and strings.
//
// A key holds one value of one type; reading it as another type gives the default. Values
// set without an explicit save are written out at the latest when the game quits.
#include <string>
#include <string_view>

namespace nh {

class Store {
 public:
  virtual ~Store() = default;

  virtual int getInt(std::string_view key, int fallback = 0) const = 0;
  virtual float getFloat(std::string_view key, float fallback = 0.0f) const = 0;
  virtual std::string getString(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual void setInt(std::string_view key, int value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;
  // Writes every value out now.
  virtual void save() = 0;
};

}  // namespace nh
