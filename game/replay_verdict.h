#pragma once

// How wildroam-replay ends, on the desktop and in the browser page.

#include <string>

#include <quor/replay.h>
#include <quor/result_code.h>

struct ReplayVerdict {
    std::string sLine; // "wildroam-replay: ..." without a newline
    int nStatus;       // 0 all matched, 1 a difference, 3 all matched of an interrupted recording
};

// The verdict from what Start returned and the replay's result.
ReplayVerdict replayVerdict(quor::ResultCode started, const quor::ReplayResult& r);
