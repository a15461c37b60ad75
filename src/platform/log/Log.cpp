#include "platform/log/Log.h"

#include <cstdio>

namespace ca {

// emscripten routes stderr to console.error, so one path serves both builds.
void DebugLog(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

}  // namespace ca
