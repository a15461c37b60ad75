#pragma once
// The one JSON type the data code uses; member order is kept as written.
#include <nlohmann/json.hpp>

namespace ca {
using Json = nlohmann::ordered_json;

// Parses text without exceptions. On failure returns false and a message with the place.
// A NUL byte anywhere is an error (the parser would take it for the end of the text and
// ignore what follows), and so is anything but white space after the document, and
// nesting deeper than kMaxJsonDepth (copying or writing such a value recurses once a level,
// and a few megabytes of brackets ran out of stack).
constexpr int kMaxJsonDepth = 512;
bool ParseJson(const std::string& text, Json& out, std::string& error);
// The text of `j` (indented when indent >= 0). Bytes that are not UTF-8, which a damaged
// settings file may put in a key, are written as U+FFFD instead of throwing.
std::string DumpJson(const Json& j, int indent = -1);
// A JSON number as a float; false for anything else, and for a number outside float's range
// (converting one is undefined, and an infinity would poison every sum it enters).
bool ReadFloat(const Json& j, float& out);
// The most a scene, template or build list may hold: hundreds of times the largest the
// game ships, and low enough that a huge foreign file in its place is refused at once
// instead of filling memory. Input scripts and recordings of the longest run a command
// line allows take more, and have kMaxRunFileBytes.
constexpr size_t kMaxDataFileBytes = size_t{16} << 20;
constexpr size_t kMaxRunFileBytes = size_t{64} << 20;
// Reads a whole regular file of at most `maxBytes`; false if it cannot be opened.
bool ReadTextFile(const std::string& path, std::string& out, size_t maxBytes = kMaxDataFileBytes);
// The same, with the reason in `error`: "PATH: cannot be read (...)", "PATH: is not a
// regular file", "PATH: is larger than N bytes".
bool ReadTextFile(const std::string& path, std::string& out, std::string& error,
                  size_t maxBytes = kMaxDataFileBytes);
}  // namespace ca
