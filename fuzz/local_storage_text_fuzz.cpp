// Fuzzes the text in which the web build's stored settings come in from localStorage: any
// bytes parse, one entry a line, and each entry that parses is a line of its own: written
// back as [key, value], it reads as itself, alone.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/data/Json.h"
#include "platform/storage/LocalStorageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ca::SettingsValues values = ca::ParseLocalStorageText(text);
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (values.size() > lines) std::abort();
    for (const auto& [key, value] : values) {
        const std::string line = ca::DumpJson(ca::Json::array({key, value}));
        if (ca::ParseLocalStorageText(line) != ca::SettingsValues{{key, value}}) std::abort();
    }
    return 0;
}
