#pragma once

namespace quor {

/// Result of set-up calls and of loading and saving files. NO_FILE is
/// negative and therefore true in a boolean context, so `if (!result)` takes a
/// missing file for success: always compare with OK, as in
/// `if (sprite.LoadFromFile(path) != quor::OK)`.
enum ResultCode {
    FAIL = 0,    ///< Failed: a bad argument, no window, a damaged or unreadable image, ...
    OK = 1,      ///< Succeeded.
    NO_FILE = -1 ///< A file to be read could not be opened (missing or not readable).
};

} // namespace quor
