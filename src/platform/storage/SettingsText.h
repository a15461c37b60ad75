#pragma once
// The text form of stored settings: one `key=value` line per entry, pure and total, so the
// file backend and a fuzz target share it. In keys, `\`, `=`, `#` and control bytes are
// written as `\xHH`; every other byte (UTF-8 included) stands for itself.
#include <string>
#include <string_view>

#include "platform/storage/Settings.h"

namespace ca {

// Every entry of `text` that parses; any other line (damaged, truncated, foreign, a value
// outside int) is skipped. Accepts any byte string. A later line wins over an earlier one.
// `damagedLine`, when given, is set to the number (from 1) of the first line that is not
// blank, a comment or an entry, or to 0 when there is none.
SettingsValues ParseSettingsText(std::string_view text, size_t* damagedLine = nullptr);

// The text for `values`; ParseSettingsText gives back exactly `values`.
std::string FormatSettingsText(const SettingsValues& values);

}  // namespace ca
