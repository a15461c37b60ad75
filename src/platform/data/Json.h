#pragma once
// The one JSON type the data code uses; member order is kept as written.
#include <nlohmann/json.hpp>

namespace ca {
using Json = nlohmann::ordered_json;

// Parses text without exceptions. On failure returns false and a message with the place.
bool ParseJson(const std::string& text, Json& out, std::string& error);
// The text of `j` (indented when indent >= 0). Bytes that are not UTF-8, which a damaged
// settings file may put in a key, are written as U+FFFD instead of throwing.
std::string DumpJson(const Json& j, int indent = -1);
// A JSON number as a float; false for anything else, and for a number outside float's range
// (converting one is undefined, and an infinity would poison every sum it enters).
bool ReadFloat(const Json& j, float& out);
// Reads a whole file; false if it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out);
}  // namespace ca
