#pragma once
// Stored settings in the browser's localStorage (web build only). Each key is stored as
// PREFIX + key with its integer as decimal text; values that are not such text are left
// out on load, so a damaged entry reads as never stored. Where the page may not use
// storage (disabled, private mode, quota), the settings still work for the visit, and the
// player is told once, in a small notice, that progress is not being saved.
#include <map>
#include <string>

#include "platform/storage/Settings.h"

namespace ca {

class LocalStorageSettings final : public Settings {
public:
    // The prefix keeps this game's keys apart from other pages of the same origin.
    explicit LocalStorageSettings(std::string prefix = "crowd-arena/");
    // False when the last read or write was refused by the browser.
    bool Available() const { return available_; }

protected:
    void Persist() override;

private:
    void Refused(const char* why);

    std::string prefix_;
    // What localStorage holds, so that a change writes only the keys that changed.
    std::map<std::string, int, std::less<>> stored_;
    bool available_ = true;
    bool told_ = false;  // the player has seen the notice
};

}  // namespace ca
