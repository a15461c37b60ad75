#include "platform/storage/FileSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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

void FileSettings::Load() {
    error_.clear();
    if (path_.empty()) {
        error_ = "no settings file: neither XDG_DATA_HOME nor HOME is an absolute path";
        return;
    }
    // Non-blocking, so that a pipe in place of the file cannot hang the game.
    int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file yet is the normal first run.
        if (errno != ENOENT) error_ = Failure("cannot read", path_, errno);
        return;
    }
    std::string text;
    bool whole = false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "cannot read " + path_ + ": not a regular file";
    } else {
        char buffer[4096];
        while (text.size() < kMaxFileBytes) {
            ssize_t n = read(fd, buffer, std::min(sizeof buffer, kMaxFileBytes - text.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error_ = Failure("cannot read", path_, errno);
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
        size_t end = text.rfind('\n');
        text.resize(end == std::string::npos ? 0 : end + 1);
    }
    values_ = ParseSettingsText(text);
}

bool FileSettings::Save() {
    if (path_.empty()) return false;  // Load already said why
    std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    std::string folder = parent.empty() ? "." : parent.string();
    MakeFolders(parent);

    // A temporary file of its own in the same folder, so the rename is atomic; the old
    // file is replaced only once the new one is complete on disk.
    std::string temp = path_ + ".tmp.XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        error_ = Failure("cannot write", path_, errno);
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
        return false;
    }
    SyncFolder(folder);
    error_.clear();
    return true;
}

}  // namespace ca
