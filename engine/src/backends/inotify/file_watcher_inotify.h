#pragma once

#include <string>
#include <unordered_map>

#include "reload/file_watcher.h"

namespace quor {

// Linux: one inotify descriptor, read without blocking, one watch per folder.
class FileWatcher_Inotify : public FileWatcher {
public:
    FileWatcher_Inotify();
    ~FileWatcher_Inotify() override;
    FileWatcher_Inotify(const FileWatcher_Inotify&) = delete;
    FileWatcher_Inotify& operator=(const FileWatcher_Inotify&) = delete;

    // False when the kernel gave no descriptor (limits reached, no inotify).
    bool IsOpen() const { return fd >= 0; }
    bool WatchFolder(const std::string& sFolder) override;
    void Poll(std::vector<std::string>& vChanged) override;

private:
    int fd = -1;
    std::unordered_map<int, std::string> mapFolders; // watch descriptor -> folder
};

} // namespace quor
