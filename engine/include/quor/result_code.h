#pragma once

namespace quor {

// Result of set-up operations and image loading. Callers compare with OK.
enum ResultCode { FAIL = 0, OK = 1, NO_FILE = -1 };

} // namespace quor
