#pragma once
// The game's debug line: standard error on the desktop, the console in the browser.
#include <string_view>

namespace ca {

void DebugLog(std::string_view line);

}  // namespace ca
