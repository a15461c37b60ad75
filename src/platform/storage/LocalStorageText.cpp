/*
 * Cuts one line at a time off the front of the text and parses each as its own JSON document, so a
 * rejected line leaves the entries already gathered untouched.
 */
#include "platform/storage/LocalStorageText.h"

#include <cstdint>
#include <string>

#include "platform/data/Json.h"

namespace ca {

SettingsValues ParseLocalStorageText(std::string_view text) {
    SettingsValues values;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        Json entry;
        std::string error;
        if (!ParseJson(line, entry, error) || !entry.is_array() || entry.size() != 2) continue;
        const Json& key = entry[0];
        const Json& value = entry[1];
        if (!key.is_string() || !value.is_number_integer()) continue;
        // Unsigned numbers are compared as uint64_t before any signed read: 18446744073709551615
        // taken as int64_t would turn into -1 and pass the range test.
        if (value.is_number_unsigned()
                ? value.get<uint64_t>() > INT32_MAX
                : (value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX))
            continue;
        values[key.get<std::string>()] = static_cast<int>(value.get<int64_t>());
    }
    return values;
}

}  // namespace ca
