#include "platform/storage/LocalStorageSettings.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/data/Json.h"

// Keys and values cross into JavaScript only as string arguments of the storage API; no
// text from storage or from the game is ever evaluated as code.

// Every entry under `prefix` whose value is a 32-bit integer, as a JSON object text in a
// malloc'ed buffer (the caller frees it); 0 where storage is refused.
// clang-format off
EM_JS(char*, ca_local_storage_load, (const char* prefix), {
    try {
        const p = UTF8ToString(prefix);
        const out = {};
        for (let i = 0; i < localStorage.length; ++i) {
            const key = localStorage.key(i);
            if (key === null || !key.startsWith(p)) continue;
            const text = localStorage.getItem(key);
            if (text === null) continue;
            // Only the canonical decimal text of a 32-bit integer, as written below.
            const n = Number(text);
            if (!Number.isInteger(n) || String(n) !== text) continue;
            if (n >= -2147483648 && n <= 2147483647) out[key.substring(p.length)] = n;
        }
        const json = JSON.stringify(out);
        const size = lengthBytesUTF8(json) + 1;
        const buffer = _malloc(size);
        stringToUTF8(json, buffer, size);
        return buffer;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// 1 when stored, 0 where storage is refused.
// clang-format off
EM_JS(int, ca_local_storage_set, (const char* key, int value), {
    try {
        localStorage.setItem(UTF8ToString(key), String(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

namespace ca {

LocalStorageSettings::LocalStorageSettings(std::string prefix) : prefix_(std::move(prefix)) {
    char* text = ca_local_storage_load(prefix_.c_str());
    if (!text) {
        available_ = false;
        return;
    }
    Json doc;
    std::string error;
    if (ParseJson(text, doc, error) && doc.is_object())
        for (auto& [key, value] : doc.items())
            if (value.is_number_integer()) values_[key] = value.get<int>();
    std::free(text);
    stored_ = values_;
}

void LocalStorageSettings::Persist() {
    for (const auto& [key, value] : values_) {
        auto it = stored_.find(key);
        if (it != stored_.end() && it->second == value) continue;
        available_ = ca_local_storage_set((prefix_ + key).c_str(), value) != 0;
        // A refused write is tried again at the next change rather than lost for good.
        if (available_) stored_[key] = value;
    }
}

}  // namespace ca
