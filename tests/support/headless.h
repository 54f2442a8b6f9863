#pragma once

// Swap the engine's back ends for recording fakes. Call after constructing
// the engine object (its constructor installs the real ones).

#include <memory>

#include "backends/backends.h"
#include "recording_platform.h"
#include "recording_renderer.h"

namespace lftest {

struct Fakes {
    RecordingPlatform* platform = nullptr;
    RecordingRenderer* renderer = nullptr;
};

inline Fakes InstallFakes() {
    auto p = std::make_unique<RecordingPlatform>();
    auto r = std::make_unique<RecordingRenderer>();
    Fakes f{p.get(), r.get()};
    quor::backends::Install(quor::Platform::ptrLMF, std::move(p), std::move(r));
    return f;
}

} // namespace lftest
