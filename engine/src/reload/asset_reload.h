#pragma once

// Asset reload: which loaded objects came from which files, and the work of
// loading them again when a file changes. Sprites, sounds and maps put
// themselves on the list when they load from a file on disk and take
// themselves off when they go; the engine's reloader reads a FileWatcher at
// the start of a frame and loads each changed file again into its owners.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quor/result_code.h"
#include "reload/file_watcher.h"

namespace quor {

class Decal;
class Sprite;

namespace reload {

// Loads sFile afresh into owner. On any failure owner is left exactly as it
// was and GetLastFileError() says why.
using ReloadFn = ResultCode (*)(void* owner, const std::string& sFile);

// Puts owner on the list for sFile (a path as given to the load; kept
// absolute), replacing what it was listed for. A reload loads into a fresh
// object and takes its contents; that object goes off the list as it goes.
void Track(void* owner, const std::string& sFile, ReloadFn fn);
// Takes owner off the list; cheap when the list is empty.
void Forget(const void* owner);
// The list entry of from now names to (a moved object); nothing when from is
// not listed.
void Move(const void* from, void* to);
// to is listed for the file from is listed for (a copied object); false when
// from is not listed.
bool Copy(const void* from, void* to, ReloadFn fn);
// The file owner is listed for, absolute; empty when it is not listed.
std::string FileOf(const void* owner);

// Decals that mirror a sprite: a sprite that reloads updates them.
void TrackDecal(Decal* decal);
void ForgetDecal(Decal* decal);
void UpdateDecalsOf(const Sprite* sprite);

// Runs the reloads. One per engine; engine thread only.
class Reloader {
public:
    explicit Reloader(std::unique_ptr<FileWatcher> watcher);
    // Watches the folders of newly listed files, reads what changed and loads
    // each changed file again into every owner listed for it. A file that does
    // not load keeps its owners as they were, with one line on stderr until it
    // loads again. fnReloaded is called with each file reloaded.
    void Poll(const std::function<void(const std::string&)>& fnReloaded);

private:
    std::unique_ptr<FileWatcher> pWatcher;
    uint64_t nFoldersSeen = 0;
    std::vector<std::string> vChanged;
};

} // namespace reload
} // namespace quor
