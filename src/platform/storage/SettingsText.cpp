/*
 * Converts settings to and from key=value lines. FormatSettingsText writes each key through
 * AppendKey, and ParseSettingsText cuts a line at its first `=` and undoes the escapes with
 * ReadKey. Both sides depend on the same set of escaped bytes: a raw `=` in a written key would
 * move the cut.
 */
#include "platform/storage/SettingsText.h"

#include <charconv>
#include <optional>

namespace ca {

namespace {

// `=` separates key from value and `#` starts a comment line; escaping them (and line
// breaks) keeps every key on one line and the first `=` the separator.
bool NeedsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '\\' || c == '=' || c == '#';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendKey(std::string& out, std::string_view key) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char c : key) {
        // Unsigned, because a negative char would count as below 0x20 and give a wrong index into
        // kHex; UTF-8 bytes from 0x80 up pass through unescaped.
        auto byte = static_cast<unsigned char>(c);
        if (!NeedsEscape(byte)) {
            out += c;
            continue;
        }
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
}

// The key a line's text stands for; none when an escape is malformed.
std::optional<std::string> ReadKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            key += text[i];
            continue;
        }
        // An escape is four characters long; testing the length first keeps the three reads after
        // the backslash in range.
        if (text.size() - i < 4 || text[i + 1] != 'x') return std::nullopt;
        int high = HexDigit(text[i + 2]);
        int low = HexDigit(text[i + 3]);
        if (high < 0 || low < 0) return std::nullopt;
        key += static_cast<char>(high * 16 + low);
        // With the loop's own ++i this steps over the whole escape: \x3d adds the single byte 3 *
        // 16 + 13 = 61, which is `=`.
        i += 3;
    }
    return key;
}

}  // namespace

SettingsValues ParseSettingsText(std::string_view text, size_t* damagedLine) {
    SettingsValues values;
    size_t lineNumber = 0;
    auto damaged = [&] {
        // Zero means no bad line so far, as numbering starts at 1, so later bad lines leave the
        // first one's number in place.
        if (damagedLine && *damagedLine == 0) *damagedLine = lineNumber;
    };
    if (damagedLine) *damagedLine = 0;
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Keys never hold a raw carriage return, so one here is a CRLF line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        size_t separator = line.find('=');
        if (separator == std::string_view::npos) {
            damaged();
            continue;
        }
        std::string_view number = line.substr(separator + 1);
        const char* last = number.data() + number.size();
        int value = 0;
        auto [stop, error] = std::from_chars(number.data(), last, value);
        // from_chars stops without an error at the x of 12x, so the number must also reach the end
        // of the line; a value outside int sets error.
        if (error != std::errc() || stop != last) {
            damaged();
            continue;
        }
        if (auto key = ReadKey(line.substr(0, separator))) {
            values[std::move(*key)] = value;
        } else {
            damaged();
        }
    }
    return values;
}

std::string FormatSettingsText(const SettingsValues& values) {
    std::string out = "# crowd-arena settings\n";
    for (const auto& [key, value] : values) {
        AppendKey(out, key);
        out += '=';
        out += std::to_string(value);
        out += '\n';
    }
    return out;
}

}  // namespace ca
