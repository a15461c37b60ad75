/*
 * Looks up and changes the in-memory map; SetInt calls Persist() only for a new key or a different
 * value, so a first 0 still persists.
 */
#include "platform/storage/Settings.h"

namespace ca {

int Settings::GetInt(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Settings::Has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void Settings::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    Persist();
}

}  // namespace ca
