#pragma once
// Stored settings in a small text file (the desktop's), rewritten whole and atomically after
// every change, so a kill at any moment leaves either the old or the new file.
//
// A file that exists but cannot be read whole and parsed (no permission, not a regular
// file, over the size cap, a damaged line) is never overwritten: the game plays on with
// what it could read, and the first save moves the old file aside, byte for byte, to
// NAME.damaged-YYYYMMDDTHHMMSSZ before it writes a fresh one; so a bad line costs only its
// own key, and nothing the player had is destroyed. Where the old file cannot be moved,
// or is no regular file (a device, a pipe, a folder), nothing is written and the settings
// live in memory for the session. Either is said once on standard error. Temporary files
// that a killed save left beside the file go at load.
#include <string>

#include "platform/storage/Settings.h"

namespace ca {

class FileSettings final : public Settings {
public:
    // Loads DefaultPath().
    FileSettings();
    // Loads `path`. A missing file reads empty; a damaged one gives the entries it can.
    explicit FileSettings(std::string path);

    // $XDG_DATA_HOME/crowd-arena/settings.txt, else $HOME/.local/share/crowd-arena/...;
    // empty when neither variable holds an absolute path.
    static std::string DefaultPath();

    const std::string& path() const { return path_; }
    // Writes every value now, creating the folder if needed. On failure the values stay in
    // memory, the old file stays as it was, and lastError() says why.
    bool Save();
    // Why the last load or save failed; empty after a success.
    const std::string& lastError() const { return error_; }
    // Why the file as it stands may not be overwritten; empty when it may.
    const std::string& damage() const { return damage_; }
    // Where the last save moved the damaged file; empty when it moved none.
    const std::string& movedAside() const { return movedAside_; }

private:
    void Persist() override { Save(); }
    void Load();
    void RemoveLeftoverTemporaries() const;
    bool MoveDamagedAside();
    void Say(const std::string& text);

    std::string path_;
    std::string error_;
    std::string damage_;
    std::string movedAside_;
    bool movable_ = true;  // a damaged file is a regular one, which may be moved aside
    bool said_ = false;
};

}  // namespace ca
