#include "app/web/LaunchOptions.h"

#include <algorithm>

namespace ca {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding as the browser writes it: %XX escapes and '+' for a space. A broken escape
// stays as written, which then simply matches no scene.
std::string Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 &&
                   HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Plain decimal digits that fit 64 bits; no sign, no spaces, no exponent.
std::optional<uint64_t> ParseSeed(const std::string& s) {
    if (s.empty() || s.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (UINT64_MAX - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return v;
}

}  // namespace

LaunchOptions LaunchOptions::Parse(std::string_view query,
                                   const std::vector<std::string>& buildList) {
    LaunchOptions o;
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        size_t eq = pair.find('=');
        std::string key = Decode(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1));
        if (key == "scene") {
            // Only names of the build list: the value never reaches a path on its own.
            if (std::find(buildList.begin(), buildList.end(), value) != buildList.end()) {
                o.scene = value;
            } else {
                o.scene.clear();
                o.notes.push_back("scene '" + value + "' is not in the build list");
            }
        } else if (key == "level") {
            const std::optional<uint64_t> n = ParseSeed(value);
            if (n && *n >= 1 && *n <= 99)
                o.level = static_cast<int>(*n);
            else
                o.notes.push_back("level '" + value + "' is not a level number");
        } else if (key == "seed") {
            o.seed = ParseSeed(value);
            if (!o.seed) o.notes.push_back("seed '" + value + "' is not a whole number");
        }
    }
    return o;
}

}  // namespace ca
