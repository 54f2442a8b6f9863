/*
 * Holds the engine's switch and callback for asset reload and, when the switch is on and no
 * session is present, runs one pass of the reloader.
 */
#include <iostream>

#include "backends/backends.h"
#include "quor/engine.h"
#include "reload/asset_reload.h"

namespace quor {

void Lumenforge::SetAssetReload(bool bReload) { bAssetReload = bReload; }

bool Lumenforge::IsAssetReloadOn() const { return bAssetReload; }

void Lumenforge::SetAssetReloadCallback(std::function<void(const std::string& sFile)> fnReloaded) {
    fnAssetReloaded = std::move(fnReloaded);
}

void Lumenforge::quor_ReloadAssets() {
    if (!bAssetReload) return;
    if (pSession) {
        // A replay must load what the recording loaded.
        if (!bAssetReloadRefused)
            std::cerr << "Lumenforge: asset reload is off while a session is recorded or replayed\n";
        bAssetReloadRefused = true;
        return;
    }
    // Made on first use, so an engine that leaves reload off creates no file watcher.
    if (!pReloader) pReloader = std::make_unique<reload::Reloader>(backends::MakeFileWatcher());
    pReloader->Poll(fnAssetReloaded);
}

} // namespace quor
