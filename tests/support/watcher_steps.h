#pragma once

// What an editor does to a file, played against a folder watcher: the file
// written in place, a new one renamed over it, then the file deleted. Each
// step must name the file, in the spelling the caller gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "reload/file_watcher.h"

namespace lftest {

// Polls until the watcher names path; changes come from the system a little
// after the call that made them, so a slow machine gets a few seconds.
inline bool PollUntilNamed(quor::FileWatcher& w, const std::string& path) {
    std::vector<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        w.Poll(seen);
        if (std::find(seen.begin(), seen.end(), path) != seen.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// folder/a.png written, renamed over and deleted; target is how the watcher
// should name it. One step may be reported as several changes: the rest are
// let go before the next step, so that each is seen for itself.
inline void ExpectSaveStepsNamed(quor::FileWatcher& w, const std::filesystem::path& folder, const std::string& target) {
    auto write = [](const std::filesystem::path& p, const char* text) { std::ofstream(p, std::ios::binary) << text; };
    auto drain = [&] {
        std::vector<std::string> rest;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        w.Poll(rest);
    };
    write(folder / "a.png", "one");
    EXPECT_TRUE(PollUntilNamed(w, target)) << "written in place";
    drain();
    write(folder / "a.png.tmp", "two");
    std::filesystem::rename(folder / "a.png.tmp", folder / "a.png");
    EXPECT_TRUE(PollUntilNamed(w, target)) << "renamed over";
    drain();
    std::filesystem::remove(folder / "a.png");
    EXPECT_TRUE(PollUntilNamed(w, target)) << "deleted";
}

} // namespace lftest
