#include "platform/storage/LocalStorageSettings.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/storage/LocalStorageText.h"

// Keys and values cross into JavaScript only as string arguments of the storage API; no
// text from storage or from the game is ever evaluated as code.

// Every entry under `prefix` whose value is a 32-bit integer, one [key, value] JSON line
// each (LocalStorageText.h), in a malloc'ed buffer (the caller frees it); 0 where storage is
// refused. A key that is not well-formed UTF-16 (a lone surrogate) cannot become UTF-8 and
// is left out on its own.
// clang-format off
EM_JS(char*, ca_local_storage_load, (const char* prefix), {
    try {
        const p = UTF8ToString(prefix);
        const wellFormed = (s) => {
            for (let i = 0; i < s.length; ++i) {
                const c = s.charCodeAt(i);
                if (c >= 0xDC00 && c <= 0xDFFF) return false;
                if (c < 0xD800 || c > 0xDBFF) continue;
                const d = s.charCodeAt(++i);
                if (!(d >= 0xDC00 && d <= 0xDFFF)) return false;
            }
            return true;
        };
        const lines = [];
        for (let i = 0; i < localStorage.length; ++i) {
            const key = localStorage.key(i);
            if (key === null || !key.startsWith(p)) continue;
            const name = key.substring(p.length);
            if (!wellFormed(name)) continue;
            const text = localStorage.getItem(key);
            if (text === null) continue;
            // Only the canonical decimal text of a 32-bit integer, as written below.
            const n = Number(text);
            if (!Number.isInteger(n) || String(n) !== text) continue;
            if (n >= -2147483648 && n <= 2147483647) lines.push(JSON.stringify([name, n]));
        }
        const text = lines.join("\n");
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        return buffer;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// 1 when stored, 0 where storage is refused or full.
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

// Tells the player, in a small notice over the page, that progress is not being kept.
// The text is ours and goes in as text, never as markup.
// clang-format off
EM_JS(void, ca_storage_notice, (const char* text), {
    try {
        const notice = document.createElement("div");
        notice.id = "storage-notice";
        notice.setAttribute("role", "status");
        notice.textContent = UTF8ToString(text);
        notice.style.cssText = "position:fixed;left:50%;bottom:12px;transform:translateX(-50%);" +
            "max-width:90vw;padding:6px 12px;border-radius:6px;background:rgba(0,0,0,0.75);" +
            "color:#fff;font:14px sans-serif;text-align:center;z-index:10;pointer-events:none";
        document.body.appendChild(notice);
        setTimeout(() => notice.remove(), 8000);
    } catch (e) {
    }
    console.warn(UTF8ToString(text));
});
// clang-format on

namespace ca {

LocalStorageSettings::LocalStorageSettings(std::string prefix) : prefix_(std::move(prefix)) {
    char* text = ca_local_storage_load(prefix_.c_str());
    if (!text) {
        available_ = false;
        Refused("this browser does not let the game store its progress");
        return;
    }
    values_ = ParseLocalStorageText(text);
    std::free(text);
    stored_ = values_;
}

void LocalStorageSettings::Refused(const char* why) {
    if (told_) return;
    told_ = true;
    ca_storage_notice((std::string("Progress is not being saved: ") + why + ".").c_str());
}

void LocalStorageSettings::Persist() {
    for (const auto& [key, value] : values_) {
        auto it = stored_.find(key);
        if (it != stored_.end() && it->second == value) continue;
        available_ = ca_local_storage_set((prefix_ + key).c_str(), value) != 0;
        // A refused write is tried again at the next change rather than lost for good.
        if (available_) {
            stored_[key] = value;
        } else {
            Refused("the browser's storage is full or refused");
        }
    }
}

}  // namespace ca
