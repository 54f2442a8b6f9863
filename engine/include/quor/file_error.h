#pragma once

#include <string>

namespace quor {

// Why the most recent failed load or save on the calling thread failed: one
// line that names the file and the cause, for instance
//   cannot load image "assets/tiles.png": no such file
// Set by every failed sprite, renderable, image and pack load or save (the
// result code still says that it failed; this says why). Successful calls
// leave it as it was, so read it right after a call that did not return OK or
// true. Empty until the first failure on the thread. May be called at any
// time, before or after the engine starts; the reference stays valid until the
// next failure on the same thread.
const std::string& GetLastFileError();

} // namespace quor
