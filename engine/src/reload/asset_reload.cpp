/*
 * A process-wide list ties each loaded object to an absolute path and a function that loads it
 * again. Loading code keeps the list current through Track, Move, Copy and Forget, and
 * Reloader::Poll matches the watcher's changed paths against it. One mutex guards the list, but it
 * is released while reload functions and decal updates run, since those may call back into this
 * code and the mutex is not recursive.
 */
#include "reload/asset_reload.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "quor/decal.h"
#include "quor/file_error.h"

namespace quor::reload {

namespace {

// nId is new for each listing, so a queued reload can tell its own entry from a later one made at
// the same address.
struct Entry {
    uint64_t nId;
    void* pOwner;
    std::string sFile;   // absolute
    std::string sFolder; // absolute
    ReloadFn fn;
    bool bBroken; // the last reload failed and was reported
};

// vFolders only grows. A Reloader compares nFolderChanges with the count it last saw to learn that
// there are folders to watch.
struct Registry {
    std::mutex lock;
    std::vector<Entry> vEntries;
    std::vector<Decal*> vDecals;
    uint64_t nNextId = 1;
    uint64_t nFolderChanges = 0; // counts entries with a folder not seen before
    std::vector<std::string> vFolders;
};

// Made on first use and never destroyed: static sprites and sounds of a
// program may be made before, and go after, the statics of this file.
Registry& Reg() {
    static auto* r = new Registry;
    return *r;
}

// Copies of the two list sizes, stored under the lock but read without it, so that calls with
// nothing to do can return without locking.
std::atomic<size_t> nListed{0};
std::atomic<size_t> nDecals{0};

// Files are matched by comparing path text, so "a/../b.png" and "b.png" must end up the same
// string. If the path cannot be made absolute it is kept as given.
std::string Absolute(const std::string& sFile) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(sFile, ec);
    if (ec) return sFile;
    return p.lexically_normal().string();
}

// The caller holds the lock. The folder is recorded before sFolder is moved into the entry.
void AddLocked(Registry& r, void* owner, std::string sFile, std::string sFolder, ReloadFn fn) {
    if (std::find(r.vFolders.begin(), r.vFolders.end(), sFolder) == r.vFolders.end()) {
        r.vFolders.push_back(sFolder);
        ++r.nFolderChanges;
    }
    r.vEntries.push_back({r.nNextId++, owner, std::move(sFile), std::move(sFolder), fn, false});
    nListed.store(r.vEntries.size());
}

void EraseLocked(Registry& r, const void* owner) {
    std::erase_if(r.vEntries, [owner](const Entry& e) { return e.pOwner == owner; });
    nListed.store(r.vEntries.size());
}

} // namespace

void Track(void* owner, const std::string& sFile, ReloadFn fn) {
    if (owner == nullptr) return;
    std::string sAbs = Absolute(sFile);
    std::string sFolder = std::filesystem::path(sAbs).parent_path().string();
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    // Erasing first keeps an owner to a single entry.
    EraseLocked(r, owner);
    AddLocked(r, owner, std::move(sAbs), std::move(sFolder), fn);
}

void Forget(const void* owner) {
    if (nListed.load() == 0) return;
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    EraseLocked(r, owner);
}

void Move(const void* from, void* to) {
    if (nListed.load() == 0 || from == to) return;
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    // Whatever to was listed for goes first, or it would end up with two entries.
    EraseLocked(r, to);
    for (Entry& e : r.vEntries)
        if (e.pOwner == from) e.pOwner = to;
}

bool Copy(const void* from, void* to, ReloadFn fn) {
    if (nListed.load() == 0 || from == to) return false;
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    // to loses its old listing even when from turns out not to be listed.
    EraseLocked(r, to);
    for (const Entry& e : r.vEntries)
        if (e.pOwner == from) {
            // The strings are copied because AddLocked may reallocate vEntries and leave e
            // dangling. Returning right after it also ends the loop before its iterators are used
            // again.
            std::string sFile = e.sFile, sFolder = e.sFolder;
            AddLocked(r, to, std::move(sFile), std::move(sFolder), fn);
            return true;
        }
    return false;
}

std::string FileOf(const void* owner) {
    if (nListed.load() == 0) return {};
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    for (const Entry& e : r.vEntries)
        if (e.pOwner == owner) return e.sFile;
    return {};
}

void TrackDecal(Decal* decal) {
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    r.vDecals.push_back(decal);
    nDecals.store(r.vDecals.size());
}

void ForgetDecal(Decal* decal) {
    if (nDecals.load() == 0) return;
    Registry& r = Reg();
    std::lock_guard<std::mutex> g(r.lock);
    std::erase(r.vDecals, decal);
    nDecals.store(r.vDecals.size());
}

void UpdateDecalsOf(const Sprite* sprite) {
    // The matches are gathered under the lock and updated after it is released, so Update may use
    // the decal list itself.
    std::vector<Decal*> mirrors;
    {
        Registry& r = Reg();
        std::lock_guard<std::mutex> g(r.lock);
        for (Decal* d : r.vDecals)
            if (d->sprite == sprite) mirrors.push_back(d);
    }
    for (Decal* d : mirrors) d->Update();
}

Reloader::Reloader(std::unique_ptr<FileWatcher> watcher) : pWatcher(std::move(watcher)) {
    if (!pWatcher) pWatcher = std::make_unique<FileWatcher_Null>();
}

void Reloader::Poll(const std::function<void(const std::string&)>& fnReloaded) {
    Registry& r = Reg();
    std::vector<std::string> vNewFolders;
    {
        std::lock_guard<std::mutex> g(r.lock);
        if (r.nFolderChanges != nFoldersSeen) {
            nFoldersSeen = r.nFolderChanges;
            // The whole list is taken, not just the new part, because watching a folder again
            // changes nothing.
            vNewFolders = r.vFolders;
        }
    }
    for (const std::string& f : vNewFolders) pWatcher->WatchFolder(f);

    vChanged.clear();
    pWatcher->Poll(vChanged);
    if (vChanged.empty()) return;
    // The watcher may name a file twice, and the binary search below needs sorted paths.
    std::sort(vChanged.begin(), vChanged.end());
    vChanged.erase(std::unique(vChanged.begin(), vChanged.end()), vChanged.end());

    struct Job {
        uint64_t nId;
        void* pOwner;
        std::string sFile;
        ReloadFn fn;
    };
    // Jobs are copies because a reload function may add or remove entries while they run.
    std::vector<Job> jobs;
    {
        std::lock_guard<std::mutex> g(r.lock);
        for (const Entry& e : r.vEntries)
            if (std::binary_search(vChanged.begin(), vChanged.end(), e.sFile))
                jobs.push_back({e.nId, e.pOwner, e.sFile, e.fn});
    }
    std::vector<std::string> vReloaded, vReported;
    for (const Job& job : jobs) {
        {
            // An earlier reload (a map's) may have let this owner go.
            std::lock_guard<std::mutex> g(r.lock);
            if (std::none_of(r.vEntries.begin(), r.vEntries.end(), [&](const Entry& e) { return e.nId == job.nId; }))
                continue;
        }
        const ResultCode result = job.fn(job.pOwner, job.sFile);
        bool bReport = false;
        {
            std::lock_guard<std::mutex> g(r.lock);
            for (Entry& e : r.vEntries) {
                if (e.nId != job.nId) continue;
                // Only the first failure in a row is reported, and a success clears the mark. If
                // the entry went away during the reload, nothing matches and nothing is reported.
                bReport = result != OK && !e.bBroken;
                e.bBroken = result != OK;
            }
        }
        // Several owners of one file can fail in the same pass; the file still gets one line.
        if (bReport && std::find(vReported.begin(), vReported.end(), job.sFile) == vReported.end()) {
            vReported.push_back(job.sFile);
            std::cerr << "Lumenforge: " << GetLastFileError() << "; keeping what was loaded before\n";
        }
        if (result == OK && std::find(vReloaded.begin(), vReloaded.end(), job.sFile) == vReloaded.end())
            vReloaded.push_back(job.sFile);
    }
    // The callback runs after the last job, once per file however many owners loaded it.
    if (fnReloaded)
        for (const std::string& f : vReloaded) fnReloaded(f);
}

} // namespace quor::reload
