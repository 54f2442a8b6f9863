/*
 * Points the standard error descriptor at an unnamed temporary file and later back again, which
 * also catches text that C libraries write. While nSaved is -1 nothing is held, so a second
 * restore returns an empty string.
 */
#include "backends/openal/held_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace quor {

HeldStderr::HeldStderr() {
#ifdef __EMSCRIPTEN__
    // The page's console has nothing underneath to hold back.
    return;
#endif
    if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) return;
    // A file, not a pipe: a pipe would block the writer once full.
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return;
    // The duplicate keeps the file's contents alive after fclose, until nHold is closed.
    nHold = dup(fileno(f));
    std::fclose(f);
    if (nHold < 0) return;
    std::fflush(stderr);
    nSaved = dup(STDERR_FILENO);
    if (nSaved < 0 || dup2(nHold, STDERR_FILENO) < 0) {
        if (nSaved >= 0) close(nSaved);
        close(nHold);
        nSaved = nHold = -1;
    }
}

HeldStderr::~HeldStderr() { Release(); }

std::string HeldStderr::Restore() {
    std::string held;
    if (nSaved < 0) return held;
    std::fflush(stderr);
    dup2(nSaved, STDERR_FILENO);
    close(nSaved);
    nSaved = -1;
    char buf[4096];
    ssize_t n;
    off_t at = 0;
    // Standard error shared nHold's file offset and left it at the end, so the read gives its own
    // position, starting from 0.
    while ((n = pread(nHold, buf, sizeof buf, at)) > 0) {
        held.append(buf, size_t(n));
        at += n;
    }
    close(nHold);
    nHold = -1;
    return held;
}

void HeldStderr::Release() {
    const std::string held = Restore();
    if (!held.empty()) std::fwrite(held.data(), 1, held.size(), stderr);
}

void HeldStderr::Discard() { (void)Restore(); }

} // namespace quor
