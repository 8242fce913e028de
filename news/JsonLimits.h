// JSON from the network, read within bounds: a size and nesting limit, and
// typed look-ups that answer "absent" rather than throw.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace jsonlimits {

constexpr size_t kMaxBytes = 4u << 20;
constexpr int kMaxDepth = 64;

// The document, or nothing when text is larger than kMaxBytes, nests arrays
// and objects deeper than kMaxDepth, or is not JSON.
std::optional<nlohmann::json> Parse(const std::string& text);

// The member key of an object, null when value is no object or lacks it.
const nlohmann::json* Member(const nlohmann::json& value, const char* key);
// The first of two members that is present.
const nlohmann::json* Member(const nlohmann::json& value, const char* key, const char* otherKey);

// A finite number, nothing for any other value.
std::optional<double> Number(const nlohmann::json* value);
// A whole number from low to high (1.0 counts as 1), nothing otherwise.
std::optional<int> WholeNumber(const nlohmann::json* value, int low, int high);
// A string, nothing for any other value.
const std::string* String(const nlohmann::json* value);

}  // namespace jsonlimits
