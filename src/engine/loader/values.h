#pragma once
// Plain values from JSON: each reader returns "" on success, or what was expected.
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/loader/json_doc.h"

namespace nh {

std::string readValue(const Json& v, bool& out);
std::string readValue(const Json& v, int& out);
std::string readValue(const Json& v, float& out);
std::string readValue(const Json& v, std::string& out);
std::string readValue(const Json& v, glm::vec2& out);
std::string readValue(const Json& v, glm::vec3& out);
std::string readValue(const Json& v, glm::vec4& out);  // [r, g, b] reads alpha 1

Json writeValue(bool v);
Json writeValue(int v);
Json writeValue(float v);
Json writeValue(const std::string& v);
Json writeValue(const glm::vec2& v);
Json writeValue(const glm::vec3& v);
Json writeValue(const glm::vec4& v);

}  // namespace nh
