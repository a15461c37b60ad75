#pragma once
// Stored settings in a small text file (the desktop's), rewritten whole and atomically after
// every change, so a kill at any moment leaves either the old or the new file.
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

private:
    void Persist() override { Save(); }
    void Load();

    std::string path_;
    std::string error_;
};

}  // namespace ca
