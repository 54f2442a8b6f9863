#pragma once

#include <memory>
#include <string>
#include <vector>

#include "reload/file_watcher.h"

namespace quor {

// Windows: ReadDirectoryChangesW on each watched folder, overlapped, so that
// Poll only collects what has arrived and never waits.
class FileWatcher_Win32 : public FileWatcher {
public:
    FileWatcher_Win32();
    ~FileWatcher_Win32() override;
    FileWatcher_Win32(const FileWatcher_Win32&) = delete;
    FileWatcher_Win32& operator=(const FileWatcher_Win32&) = delete;

    bool WatchFolder(const std::string& sFolder) override;
    void Poll(std::vector<std::string>& vChanged) override;

private:
    struct Folder;
    std::vector<std::unique_ptr<Folder>> vFolders;
};

} // namespace quor
