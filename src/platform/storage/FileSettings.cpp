#include "platform/storage/FileSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/storage/SettingsText.h"

namespace ca {

namespace {

// Our file is a few hundred bytes; reading stops here so that a huge foreign file in its
// place cannot exhaust memory.
constexpr size_t kMaxFileBytes = size_t{1} << 20;

std::string Failure(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

// Best effort: a folder that cannot be made shows up as the error of creating the file.
// The base directory rules ask for folders private to the user.
void MakeFolders(const std::filesystem::path& folder) {
    struct stat info;
    if (folder.empty() || stat(folder.c_str(), &info) == 0) return;
    if (folder.parent_path() != folder) MakeFolders(folder.parent_path());
    mkdir(folder.c_str(), 0700);
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself survive a power loss. Some file systems refuse fsync on a
// folder; the new file is in place either way, so a refusal is not a failed save.
void SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

FileSettings::FileSettings() : FileSettings(DefaultPath()) {}

FileSettings::FileSettings(std::string path) : path_(std::move(path)) {
    Load();
}

std::string FileSettings::DefaultPath() {
    // The base directory rules say to ignore a relative path in these variables.
    auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base;
    if (absolute(data)) {
        base = data;
    } else if (absolute(home)) {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return base + "/crowd-arena/settings.txt";
}

void FileSettings::RemoveLeftoverTemporaries() const {
    // Save() makes NAME.tmp.XXXXXX (mkstemp's six letters) and renames it into place; one
    // still here is from a save that was killed, and was never the settings.
    const std::filesystem::path file(path_);
    const std::string prefix = file.filename().string() + ".tmp.";
    std::error_code ec;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (!std::all_of(name.begin() + prefix.size(), name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        std::error_code kind;
        if (it->is_symlink(kind) || it->is_regular_file(kind)) unlink(it->path().c_str());
    }
}

void FileSettings::Load() {
    error_.clear();
    damage_.clear();
    movable_ = true;
    if (path_.empty()) {
        error_ = "no settings file: neither XDG_DATA_HOME nor HOME is an absolute path";
        return;
    }
    RemoveLeftoverTemporaries();
    // Non-blocking, so that a pipe in place of the file cannot hang the game.
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file yet is the normal first run; no folder on the way is no file either.
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            error_ = Failure("cannot read", path_, error);
            damage_ = std::string("it cannot be read (") + std::strerror(error) + ")";
            struct stat info;
            movable_ = lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        }
        return;
    }
    std::string text;
    bool whole = false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "cannot read " + path_ + ": not a regular file";
        damage_ = "it is not a regular file";
        movable_ = false;  // a device, pipe or folder is no file of ours to move
    } else {
        char buffer[4096];
        while (text.size() < kMaxFileBytes) {
            ssize_t n = read(fd, buffer, std::min(sizeof buffer, kMaxFileBytes - text.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                const int error = errno;
                error_ = Failure("cannot read", path_, error);
                damage_ = std::string("it cannot be read (") + std::strerror(error) + ")";
                break;
            }
            if (n == 0) {
                whole = true;
                break;
            }
            text.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    // A read that stopped early ends inside a line, which could parse as a wrong value.
    if (!whole) {
        if (damage_.empty() && S_ISREG(info.st_mode))
            damage_ = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        size_t end = text.rfind('\n');
        text.resize(end == std::string::npos ? 0 : end + 1);
    }
    size_t damagedLine = 0;
    values_ = ParseSettingsText(text, &damagedLine);
    if (damage_.empty() && damagedLine != 0)
        damage_ = "its line " + std::to_string(damagedLine) + " is damaged";
}

void FileSettings::Say(const std::string& text) {
    if (said_) return;
    said_ = true;
    std::fprintf(stderr, "crowd-arena: settings: %s\n", text.c_str());
}

bool FileSettings::MoveDamagedAside() {
    if (!movable_) {
        error_ = "cannot write " + path_ + ": " + damage_;
        Say(path_ + ": " + damage_ +
            ": it is left as it is, and progress of this session "
            "will not be saved");
        return false;
    }
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    // Never over an earlier copy: a second damaged file in the same second gets a number.
    std::string aside = path_ + ".damaged-" + stamp;
    struct stat info;
    for (int n = 2; lstat(aside.c_str(), &info) == 0; ++n)
        aside = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    if (rename(path_.c_str(), aside.c_str()) != 0) {
        int error = errno;
        if (error == ENOENT) {  // gone meanwhile: nothing left to keep
            damage_.clear();
            return true;
        }
        error_ = Failure("cannot move aside", path_, error) + "; " + damage_;
        Say(path_ + ": " + damage_ + ", and it cannot be moved aside (" + std::strerror(error) +
            "): it is kept as it is, and progress of this session will not be saved");
        return false;
    }
    Say(path_ + ": " + damage_ + "; it is kept as " + aside +
        ", and a fresh file holds the settings from now on");
    movedAside_ = aside;
    damage_.clear();
    return true;
}

bool FileSettings::Save() {
    if (path_.empty()) return false;  // Load already said why
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    std::string folder = parent.empty() ? "." : parent.string();
    MakeFolders(parent);
    // The file as it stands could not be read whole: it is moved aside, not written over.
    if (!damage_.empty() && !MoveDamagedAside()) return false;

    // A temporary file of its own in the same folder, so the rename is atomic; the old
    // file is replaced only once the new one is complete on disk.
    std::string temp = path_ + ".tmp.XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error_ = Failure("cannot write", path_, errno);
        Say(error_ + "; progress of this session will not be saved");
        return false;
    }
    bool written = WriteAll(fd, FormatSettingsText(values_)) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(temp.c_str(), path_.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        unlink(temp.c_str());
        error_ = Failure("cannot write", path_, error);
        Say(error_ + "; progress of this session will not be saved");
        return false;
    }
    SyncFolder(folder);
    error_.clear();
    return true;
}

}  // namespace ca
