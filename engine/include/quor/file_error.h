#pragma once

/// \file
/// Why the last failed load or save failed.

#include <string>

namespace quor {

/// Why the most recent failed load or save on the calling thread failed: one
/// line that names the file and the cause, for instance
/// `cannot load image "assets/tiles.png": no such file`. The causes are: no
/// such file, a directory, unreadable, not a PNG, truncated, corrupt, too
/// large, not in the resource pack, damaged pack or wrong key, unwritable, and
/// no space left on device.
///
/// Set by every failed sprite, renderable, image and pack load or save (the
/// result code or flag still says that it failed; this says why). Successful
/// calls leave it as it was, so read it right after a call that did not return
/// `quor::OK` or true:
/// \code
/// if (sheet.LoadFromFile("assets/tiles.png") != quor::OK)
///     std::cerr << quor::GetLastFileError() << '\n';
/// \endcode
/// Empty until the first failure on the thread. May be called at any time,
/// before or after the engine starts; the reference stays valid until the next
/// failure on the same thread.
const std::string& GetLastFileError();

} // namespace quor
