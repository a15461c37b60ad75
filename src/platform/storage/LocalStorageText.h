#pragma once
// The text in which the web build's stored settings cross from the browser's localStorage
// into the game: one entry a line, each line the JSON array [key, value]. A line stands
// alone, so one entry that does not parse (a key of a lone UTF-16 surrogate, a value that
// is not a 32-bit integer) costs that entry alone. Pure and total, so that a fuzz target
// and the native tests reach it.
#include <string_view>

#include "platform/storage/Settings.h"

namespace ca {

// Every line of `text` that is [string, 32-bit integer]; any other line is skipped. A later
// line wins over an earlier one.
SettingsValues ParseLocalStorageText(std::string_view text);

}  // namespace ca
