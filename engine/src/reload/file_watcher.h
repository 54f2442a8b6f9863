#pragma once

// Tells which files changed on disk, for asset reload. A back end watches
// folders (editors often save by writing a new file and renaming it over the
// old, which a watch on the file itself would lose) and reports the paths of
// files in them that were written, moved in, moved away or deleted.

#include <memory>
#include <string>
#include <vector>

namespace quor {

class FileWatcher {
public:
    virtual ~FileWatcher() = default;
    // Starts watching a folder (an absolute path); watching it again changes
    // nothing. False when it cannot be watched.
    virtual bool WatchFolder(const std::string& sFolder) = 0;
    // Appends the absolute paths of the files changed since the last call,
    // without waiting; a file changed twice may be named twice.
    virtual void Poll(std::vector<std::string>& vChanged) = 0;
};

// Watches nothing: where no watcher exists (the browser) or none could start.
class FileWatcher_Null : public FileWatcher {
public:
    bool WatchFolder(const std::string&) override { return false; }
    void Poll(std::vector<std::string>&) override {}
};

} // namespace quor
