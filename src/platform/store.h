#pragma once
// The persistent key-value store of integers, floats and strings.
#include <string>
#include <string_view>

namespace nh {

class Store {
 public:
  virtual ~Store() = default;
};

}  // namespace nh
