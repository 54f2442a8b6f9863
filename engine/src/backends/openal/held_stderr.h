#pragma once

#include <string>

namespace quor {

// Holds back what is written to the process's standard error while it lives.
// Opening the default output on a machine with no sound card makes the
// libraries under OpenAL print a dozen lines of their own; the engine says it
// in one. Release() hands the held text back to standard error (the device
// opened after all, so the lines may matter); Discard() drops it. Either way
// the original stream is restored. When OpenAL's own log was asked for
// (ALSOFT_LOGLEVEL set) nothing is held.
class HeldStderr {
public:
    HeldStderr();
    ~HeldStderr();
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    void Release();
    void Discard();

private:
    std::string Restore();
    int nSaved = -1;
    int nHold = -1;
};

} // namespace quor
