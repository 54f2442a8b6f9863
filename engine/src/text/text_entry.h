#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "quor/key.h"

namespace quor::text {

// What each key types for text entry, without and with Shift. The layout is
// fixed rather than read from the X keyboard mapping; quor_ConstructFontSheet
// puts it in vKeyboardMap.
std::vector<std::tuple<Key, std::string, std::string>> KeyboardLayout();

} // namespace quor::text
