#pragma once

// Inputs reach the engine as files that live in memory: a memfd reopened
// through /proc/self/fd, so the loaders take their own file path without
// touching the disk.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lffuzz {

class MemoryFile {
public:
    explicit MemoryFile(const char* name) : fd(memfd_create(name, 0)) {
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path = "/proc/self/fd/" + std::to_string(fd);
    }

    void Write(const uint8_t* data, size_t size) {
        if (ftruncate(fd, 0) != 0) std::abort();
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
            if (n <= 0) std::abort();
            done += size_t(n);
        }
    }

    const std::string& Path() const { return path; }

private:
    int fd;
    std::string path;
};

// A finding: libFuzzer reports the input that led here.
#define LF_FUZZ_CHECK(cond)                                                                \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

} // namespace lffuzz
