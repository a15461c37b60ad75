#include "app/GameFiles.h"

#include <filesystem>
#include <system_error>

namespace ca {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFontName = "DejaVuSans-Bold.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The folder of the running binary, or empty where the system does not say (the web build,
// whose files are packaged at fixed paths of its own).
fs::path BinaryFolder() {
#ifdef __linux__
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path();
#endif
    return {};
}

}  // namespace

GameFiles LocateGameFiles(const std::string& dataOption) {
    GameFiles files;
    fs::path share;
    fs::path bin = BinaryFolder();
    std::string looked;
    if (!bin.empty()) {
        for (const fs::path& up : {bin.parent_path(), bin.parent_path().parent_path()}) {
            if (!looked.empty() && up == bin.parent_path()) break;  // the root has no parent
            fs::path candidate = up / "share" / "crowd-arena";
            looked += (looked.empty() ? "" : ", ") + (candidate / "data").string();
            if (IsFile(candidate / "data" / "build.json")) {
                share = candidate;
                break;
            }
        }
    }
    if (!dataOption.empty()) {
        files.dataDir = dataOption;
    } else if (!share.empty()) {
        files.dataDir = (share / "data").string();
    } else if (bin.empty()) {
        files.dataDir = "data";  // beside where the game is started
    } else {
        files.error = "no data folder found (looked in " + looked + "); give one with --data DIR";
    }
    if (!share.empty() && IsFile(share / "fonts" / kFontName))
        files.fontFile = (share / "fonts" / kFontName).string();
    else
        files.fontFile = kSystemFont;
    return files;
}

}  // namespace ca
