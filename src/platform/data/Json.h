#pragma once
// The one JSON type the data code uses; member order is kept as written.
#include <nlohmann/json.hpp>

namespace ca {
using Json = nlohmann::ordered_json;

// Parses text without exceptions. On failure returns false and a message with the place.
bool ParseJson(const std::string& text, Json& out, std::string& error);
// Reads a whole file; false if it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);
}  // namespace ca
