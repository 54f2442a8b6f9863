#pragma once

// One ordered record of the calls made to both recording fakes. Start makes
// platform calls on the starting thread while the engine thread works, so
// appending is locked.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lftest {

class CallJournal {
public:
    void Add(std::string entry) {
        std::lock_guard<std::mutex> lock(mtx);
        entries.push_back(std::move(entry));
    }

    // Read once every thread that records has finished.
    std::vector<std::string> Entries() const {
        std::lock_guard<std::mutex> lock(mtx);
        return entries;
    }

private:
    mutable std::mutex mtx;
    std::vector<std::string> entries;
};

} // namespace lftest
