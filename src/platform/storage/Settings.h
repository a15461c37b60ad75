#pragma once
// Stored settings: persistent integers by string key; a key never stored reads 0.
#include <map>
#include <string>
#include <string_view>

namespace ca {

// Stored values by key; std::less<> lets string_view keys find std::string ones.
using SettingsValues = std::map<std::string, int, std::less<>>;

class Settings {
public:
    virtual ~Settings() = default;
    int GetInt(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    bool Has(std::string_view key) const;
    const SettingsValues& All() const { return values_; }

protected:
    // Called after every change; a backend writes the values out here.
    virtual void Persist() {}
    SettingsValues values_;
};

// Settings that live only as long as the process: tests and runs without a file.
class MemorySettings final : public Settings {};

}  // namespace ca
