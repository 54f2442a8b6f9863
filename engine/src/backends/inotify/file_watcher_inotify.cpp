/*
 * Reports changed files by turning inotify events into paths. WatchFolder records each watch
 * descriptor with its folder, and Poll drains the queue, looks the folder up and appends to the
 * caller's list without clearing it or removing duplicates.
 */
#include "backends/inotify/file_watcher_inotify.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace quor {

FileWatcher_Inotify::FileWatcher_Inotify() { fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }

FileWatcher_Inotify::~FileWatcher_Inotify() {
    if (fd >= 0) close(fd);
}

bool FileWatcher_Inotify::WatchFolder(const std::string& sFolder) {
    if (fd < 0) return false;
    for (const auto& [wd, folder] : mapFolders)
        if (folder == sFolder) return true;
    // Written and closed, renamed in or away, deleted: the moments a file is
    // whole or gone. A bare modification may be half a write.
    const int wd =
        inotify_add_watch(fd, sFolder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR);
    if (wd < 0) return false;
    mapFolders[wd] = sFolder;
    return true;
}

void FileWatcher_Inotify::Poll(std::vector<std::string>& vChanged) {
    if (fd < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return; // EAGAIN: nothing more for now
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            inotify_event ev;
            std::memcpy(&ev, buffer + at, sizeof ev);
            const char* name = buffer + at + sizeof(inotify_event);
            // Moves on before any continue below. With a 16-byte header and ev.len 16, the next
            // record starts 32 bytes later.
            at += ssize_t(sizeof(inotify_event) + ev.len);
            // The kernel has dropped this watch, for example because the folder was deleted;
            // forgetting it lets WatchFolder add the folder again.
            if (ev.mask & IN_IGNORED) {
                mapFolders.erase(ev.wd);
                continue;
            }
            if (ev.len == 0) continue;
            auto it = mapFolders.find(ev.wd);
            if (it == mapFolders.end()) continue;
            // The name is padded with zero bytes up to ev.len, so strnlen finds its real end.
            vChanged.push_back(it->second + "/" + std::string(name, strnlen(name, ev.len)));
        }
    }
}

} // namespace quor
